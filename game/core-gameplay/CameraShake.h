#pragma once
// A short shake of the game camera when the animal dies, so the hit is felt.
// It moves only the picture (host::Camera::SetViewOffset): the camera's
// transform, and so play, the camera climb and every recorded position, stay
// as they are. Players who asked for reduced motion (the device bucket's
// REDUCED_MOTION set to 1) get no shake; the switch is read at each death.
//
// It watches the game flow's death count rather than a hub event, so it adds
// no listener to the jump loop and nothing in play waits on it.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class Camera;
template <class T>
class TypeBuilder;
}  // namespace host

class CameraShake : public host::Component {
public:
    static constexpr float DURATION_SECONDS = 0.35f;
    // Largest sideways offset, in world units (a fifth of an animal).
    static constexpr float AMPLITUDE = 0.2f;

    static void Reflect(host::TypeBuilder<CameraShake>& type);

    // Starts a shake now unless the player asked for reduced motion; a
    // running shake starts again.
    void Shake();
    bool Shaking() const { return m_remaining > 0; }
    // The offset `elapsed` seconds into a shake: a fast, decaying wobble,
    // the same for every shake (no random numbers, so runs stay reproducible).
    static host::Vector3 OffsetAt(float elapsed);
    // True when the saved settings ask for reduced motion.
    static bool ReducedMotion();

protected:
    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void Apply(host::Vector3 offset);

    host::Ref<host::Camera> m_camera;
    int32_t m_deathsSeen = -1;  // -1: no game flow seen yet
    float m_remaining = 0;
};
