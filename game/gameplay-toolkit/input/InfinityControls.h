#pragma once
// Pushes its object's physics body in the direction of a drag on the screen:
// while the primary pointer is held, the push points from where it went
// down to where it is now (screen right is world x, screen up world z), and
// each physics step adds that push to the body. Optionally the object turns
// towards the push. Scenes carry it; the jump loop does not use it.
//
// The push is a force of direction x m_speed x m_direction x the step length,
// applied over one step: the body's velocity changes by that over its mass
// times the step length.

#include <cstdint>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class Camera;
class Rigidbody;
template <class T>
class TypeBuilder;
}  // namespace host

class InfinityControls : public host::Component {
public:
    enum class Direction : int32_t { NON_INVERT = 1, INVERT = -1 };

    static void Reflect(host::TypeBuilder<InfinityControls>& type);

    // The current push direction (zero while the pointer is not held).
    host::Vector3 GetMoveDirecrtion() const { return m_directionVec; }
    float GetSpeed() const { return m_speed; }

    // ---- settings normally made in the editor
    void SetSpeed(float speed) { m_speed = speed; }
    void SetRotationLerp(float fraction) { m_rotationLerp = fraction; }
    void SetDirection(Direction direction) { m_direction = direction; }
    void SetLookAt(bool on) { m_setLookAt = on; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    // The pointer in the main camera's viewport (fractions of its rectangle).
    host::Vector3 ViewportPointer() const;

    float m_speed = 10;
    float m_rotationLerp = 0.5f;
    Direction m_direction = Direction::NON_INVERT;
    bool m_setLookAt = false;
    host::Ref<host::Rigidbody> m_body;
    host::Ref<host::Camera> m_camera;
    host::Vector3 m_initialMousePress;
    host::Vector3 m_directionVec;
};
