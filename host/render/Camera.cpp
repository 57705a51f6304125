/*
 * Turns a camera's settings and its object's transform into the numbers that place world points on
 * the screen, and keeps the shared list of enabled cameras. OnEnable and OnDisable maintain that
 * list in instance ID order, and Main walks it for the current engine's camera. ViewFor takes a
 * snapshot for one screen size, so later changes to the camera need a new view. OnCreate repairs
 * bad values once; ViewFor guards the lens values again, since their setters store whatever they
 * are given.
 */
#include "host/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/ui/DeviceScreen.h"

namespace host {

bool CameraView::SphereVisible(Vector3 c, float r) const {
    if (c.z + r < nearClip || c.z - r > farClip)
        return false;
    if (orthographic) {
        return std::fabs(c.x) - r <= orthoHalfHeight * aspect &&
               std::fabs(c.y) - r <= orthoHalfHeight;
    }
    // Side planes through the eye: inside when x * cos - ... >= -r, with unit normals.
    auto outside = [&](float coord, float tanHalf) {
        // Dividing by the plane normal's length gives a true distance to compare with the radius.
        // With tanHalf 1, z 10 and x 12 it is (10 - 12) * 0.707 = -1.41: radius 1 is outside,
        // radius 2 is not.
        float inv = 1.0f / std::sqrt(1.0f + tanHalf * tanHalf);
        return (c.z * tanHalf - std::fabs(coord)) * inv < -r;
    };
    return !outside(c.x, tanHalfFov * aspect) && !outside(c.y, tanHalfFov);
}

Vector3 CameraView::ToEye(Vector3 v) const {
    if (orthographic)
        return {0, 0, -1};
    return (Vector3::Zero() - v).Normalized();
}

void BackgroundGradientColours(Color middle, float amount, Color& top, Color& bottom) {
    const float k = Mathf::Clamp01(amount);
    // With amount 0.2, a channel of 0.5 becomes 0.6 at the top and 0.4 at the bottom.
    top = {middle.r + (1 - middle.r) * k, middle.g + (1 - middle.g) * k,
           middle.b + (1 - middle.b) * k, middle.a};
    bottom = {middle.r * (1 - k), middle.g * (1 - k), middle.b * (1 - k), middle.a};
}

namespace {

// Enabled cameras of every engine, oldest first. Main is asked for many times
// a frame; a scan of all components for it cost more than the rest of the frame.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Forget(Camera* camera) {
    std::erase(EnabledCameras(), camera);
}

}  // namespace

Camera::~Camera() {
    // A camera destroyed while still listed would leave a dangling pointer; erasing an absent one
    // does nothing.
    Forget(this);
}

void Camera::OnEnable() {
    auto& cameras = EnabledCameras();
    if (std::find(cameras.begin(), cameras.end(), this) != cameras.end())
        return;
    // Placing by ID instead of appending returns a re-enabled camera to its old place, so toggling
    // one does not change which Main prefers.
    auto at = std::upper_bound(
        cameras.begin(), cameras.end(), this,
        [](const Camera* a, const Camera* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    cameras.insert(at, this);
}

void Camera::OnDisable() {
    Forget(this);
}

const std::vector<Camera*>& Camera::AllEnabled() {
    return EnabledCameras();
}

Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    if (!engine)
        return nullptr;
    Camera* first = nullptr;
    for (Camera* c : EnabledCameras()) {
        if (&c->GetGameObject().GetEngine() != engine || !c->IsAlive() ||
            !c->IsActiveAndEnabled() || !c->GetGameObject().GetScene())
            continue;
        if (c->GetGameObject().CompareTag("MainCamera"))
            return c;
        // Only a fallback: the scan goes on, as a tagged camera may come later.
        if (!first)
            first = c;
    }
    return first;
}

void Camera::OnCreate() {
    // Repair values no projection can use, so a bad scene still draws.
    if (!(m_fieldOfView > 0.1f && m_fieldOfView < 179.0f)) {
        Log::Error("Camera: fieldOfView " + std::to_string(m_fieldOfView) +
                       " is outside (0.1, 179) degrees; 60 used",
                   this);
        m_fieldOfView = 60;
    }
    // The negated comparisons also catch NaN. Both planes are replaced together, even if only one
    // is bad.
    if (!(m_nearClipPlane > 0) || !(m_farClipPlane > m_nearClipPlane)) {
        Log::Error("Camera: expected 0 < nearClipPlane < farClipPlane; 0.3 and 1000 used", this);
        m_nearClipPlane = 0.3f;
        m_farClipPlane = 1000;
    }
    if (!(m_orthographicSize > 0)) {
        Log::Error("Camera: orthographicSize must be positive; 5 used", this);
        m_orthographicSize = 5;
    }
    if (!(m_backgroundGradient >= 0 && m_backgroundGradient <= 1)) {
        Log::Error("Camera: backgroundGradient must be between 0 and 1; 0 used", this);
        m_backgroundGradient = 0;
    }
}

CameraView Camera::ViewFor(int width, int height) const {
    CameraView v;
    const Transform& t = GetTransform();
    // Rotating the offset makes it a shift along the camera's own axes.
    v.eye = t.Position() + t.Rotation() * m_viewOffset;
    v.inverseRotation = t.Rotation().Inverse();
    v.orthographic = m_orthographic;
    v.tanHalfFov = std::tan(Mathf::Clamp(m_fieldOfView, 0.1f, 179.0f) * 0.5f * Mathf::DEG2RAD);
    v.orthoHalfHeight = m_orthographicSize > 0 ? m_orthographicSize : 5;
    v.nearClip = m_nearClipPlane > 0 ? m_nearClipPlane : 0.3f;
    v.farClip = m_farClipPlane > v.nearClip ? m_farClipPlane : v.nearClip + 1000;
    // The viewport is clipped to the screen, as fractions.
    float x0 = Mathf::Clamp01(m_rect.x), y0 = Mathf::Clamp01(m_rect.y);
    // Edges are clamped, not the size: x -0.5 with width 1 leaves 0 to 0.5.
    float x1 = Mathf::Clamp01(m_rect.x + m_rect.width),
          y1 = Mathf::Clamp01(m_rect.y + m_rect.height);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // The y axis flips here: on a height of 800, y from 0 to 0.25 gives top 600 and height 200.
    v.pixels = {x0 * w, (1.0f - y1) * h, (x1 - x0) * w, (y1 - y0) * h};
    v.aspect = v.pixels.height > 0 ? v.pixels.width / v.pixels.height : 1.0f;
    return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    CameraView v = ViewFor(DeviceScreen::Width(), DeviceScreen::Height());
    Vector3 view = v.ToView(world);
    Vector2 s = v.ToScreen(view);
    // Flips y back to a bottom-left origin; z is negative behind the camera.
    return {s.x, static_cast<float>(DeviceScreen::Height()) - s.y, view.z};
}

}  // namespace host
