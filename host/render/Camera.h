#pragma once
// A camera: what part of the world is drawn and where on the screen. It
// looks along its object's forward axis (+z), with perspective (vertical
// field of view) or orthographic projection (half the view's height), and
// draws into its viewport rectangle (fractions of the screen, origin bottom
// left), cleared to its background colour first. Cameras draw in order of
// depth, lowest first. The main camera is the first active one tagged
// "MainCamera", or else the first active camera.
//
// Two things change only the picture, never the object: the background may
// run as a gentle vertical gradient about its colour, and a view offset
// (screen shake) moves what is drawn while the transform, and so play and
// anything that reads positions, stay where they are.

#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

template <class T>
class TypeBuilder;

// The colours at the top and at the bottom of a background of colour `middle`
// with a gradient of `amount` (0 to 1): `middle` moved that far towards white
// at the top and towards black at the bottom; alpha is kept.
void BackgroundGradientColours(Color middle, float amount, Color& top, Color& bottom);

enum class CameraClearFlags { SolidColor, Nothing };

// A camera's maths for one screen size: world to view space (x right, y up,
// z forward), view space to screen pixels (SDL's: origin top left).
struct CameraView {
    Vector3 eye;
    Quaternion inverseRotation;
    bool orthographic = false;
    float tanHalfFov = 0.577f;  // perspective: tan of half the vertical field of view
    float orthoHalfHeight = 5;
    float aspect = 1;  // viewport width / height in pixels
    float nearClip = 0.3f, farClip = 1000;
    Rect pixels;  // the viewport in screen pixels, y from the top

    Vector3 ToView(Vector3 world) const { return inverseRotation * (world - eye); }
    // Screen position of a view-space point in front of the near plane (inline: the
    // world renderer calls it for every vertex).
    Vector2 ToScreen(Vector3 view) const {
        float nx, ny;
        if (orthographic) {
            nx = view.x / (orthoHalfHeight * aspect);
            ny = view.y / orthoHalfHeight;
        } else {
            const float z = view.z < 1e-6f ? 1e-6f : view.z;  // as std::max(view.z, 1e-6f)
            nx = view.x / (z * tanHalfFov * aspect);
            ny = view.y / (z * tanHalfFov);
        }
        return {pixels.x + (nx * 0.5f + 0.5f) * pixels.width,
                pixels.y + (0.5f - ny * 0.5f) * pixels.height};
    }
    // False when a sphere (view-space centre) lies wholly outside the view volume.
    bool SphereVisible(Vector3 viewCentre, float radius) const;
    // Unit vector from a view-space point toward the eye (constant when orthographic).
    Vector3 ToEye(Vector3 view) const;
};

class Camera : public Component {
public:
    static Camera* Main();
    // Enabled cameras of every engine, oldest first.
    static const std::vector<Camera*>& AllEnabled();

    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool ortho) { m_orthographic = ortho; }
    // Vertical field of view in degrees (perspective).
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    // Half the view's height in world units (orthographic).
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    float NearClipPlane() const { return m_nearClipPlane; }
    void SetNearClipPlane(float d) { m_nearClipPlane = d; }
    float FarClipPlane() const { return m_farClipPlane; }
    void SetFarClipPlane(float d) { m_farClipPlane = d; }
    // The background's colour at the middle of the viewport.
    Color BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color colour) { m_backgroundColor = colour; }
    // How far the background's top runs towards white and its bottom towards
    // black, from 0 (one plain colour) to 1; see BackgroundGradientColours.
    float BackgroundGradient() const { return m_backgroundGradient; }
    void SetBackgroundGradient(float amount) { m_backgroundGradient = Mathf::Clamp01(amount); }
    // A shift of the view along the camera's own axes, applied only when
    // drawing (and so to WorldToScreenPoint); the transform does not move.
    Vector3 ViewOffset() const { return m_viewOffset; }
    void SetViewOffset(Vector3 offset) { m_viewOffset = offset; }
    CameraClearFlags ClearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    // The viewport in fractions of the screen, origin bottom left.
    Rect GetRect() const { return m_rect; }
    void SetRect(Rect rect) { m_rect = rect; }
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }

    // The maths for drawing on a screen of `width` x `height` pixels.
    CameraView ViewFor(int width, int height) const;
    // Screen pixels (origin bottom left) of a world point on the device
    // screen (host/ui/DeviceScreen.h), with z its distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;

    static void Reflect(TypeBuilder<Camera>& type);

    ~Camera() override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_orthographic = false;
    float m_fieldOfView = 60;
    float m_orthographicSize = 5;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000;
    Color m_backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float m_backgroundGradient = 0;
    Vector3 m_viewOffset;
    CameraClearFlags m_clearFlags = CameraClearFlags::SolidColor;
    Rect m_rect{0, 0, 1, 1};
    float m_depth = 0;
};

}  // namespace host
