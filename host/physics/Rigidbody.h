#pragma once
// A body simulated by the PhysicsWorld: dynamic (moved by gravity, velocity
// and contacts) or kinematic (moved only by its velocity or by its transform,
// pushing dynamic bodies and never pushed). After each step a moving body
// writes its pose back to its transform; a transform moved by script
// teleports the body at the next step.
//
// The body's shape is made of the colliders on its object and on children
// that have no nearer Rigidbody. Its mass is the mass field, whatever the
// shapes' sizes. Bodies are created at the first physics step after the
// component is enabled; until then velocity and settings are kept and applied
// then.
//
// The Box2D body and the world's bookkeeping live in the world's table; the
// component holds only its handle there (PhysicsHandle.h), from its enable
// call to its disable call.

#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/physics/PhysicsHandle.h"

namespace host {

class Collider;
class PhysicsWorld;
template <class T>
class TypeBuilder;

class Rigidbody final : public Component {
public:
    bool IsKinematic() const { return m_isKinematic; }
    // Switches at once; either way the body stops where it is (velocity zero).
    void SetKinematic(bool kinematic);

    // World velocity in units per second (z is always 0).
    Vector3 Velocity() const;
    // Replaces the velocity (z ignored; frozen axes stay 0). A value that is
    // not finite is logged and stops the body (see IsHalted).
    void SetVelocity(Vector3 velocity);
    // Degrees per second about z, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);
    float Mass() const { return m_mass; }
    // A non-positive or non-finite mass is logged and clamped to kMinMass.
    void SetMass(float mass);

    bool FreezePositionX() const { return m_freezePositionX; }
    // The body keeps its x (or y) through steps; contacts cannot move it on that axis.
    void SetFreezePositionX(bool freeze);
    bool FreezePositionY() const { return m_freezePositionY; }
    void SetFreezePositionY(bool freeze);
    bool FreezeRotation() const { return m_freezeRotation; }
    // The body never turns.
    void SetFreezeRotation(bool freeze);
    bool IsContinuous() const { return m_continuous; }
    // Continuous collision also against other dynamic bodies. Against colliders
    // that follow their transform and kinematic bodies it is always on.
    void SetContinuous(bool continuous);

    // True once the world stopped the body for leaving the sane range (a
    // coordinate or velocity not finite, or beyond 1e6). It stays stopped until
    // the component is disabled and enabled again.
    bool IsHalted() const;
    // The colliders that make up the body (bound at physics steps); empty
    // while it is not in a world. The list belongs to the world: read it
    // anew rather than keep it.
    const std::vector<Collider*>& AttachedColliders() const;
    // Its entry in its engine's world while enabled there; none otherwise.
    BodyHandle Handle() const { return m_handle; }

    static constexpr float kMinMass = 1e-3f;
    static void Reflect(TypeBuilder<Rigidbody>& type);

protected:
    void OnCreate() override { SetMass(m_mass); }
    void OnEnable() override;
    void OnDisable() override;

private:
    // The world reads the velocities kept for a body not yet created, and
    // forgets them when it halts the body; it touches nothing else here.
    friend class PhysicsWorld;
    Vector3 KeptVelocity() const { return m_velocity; }
    float KeptAngularVelocity() const { return m_angularVelocity; }
    void ForgetVelocity() {
        m_velocity = {};
        m_angularVelocity = 0;
    }
    // The world that gave out m_handle, while it exists.
    PhysicsWorld* JoinedWorld() const;

    bool m_isKinematic = false;
    bool m_useGravity = true;
    float m_mass = 1.0f;
    bool m_freezePositionX = false;
    bool m_freezePositionY = false;
    bool m_freezeRotation = false;
    bool m_continuous = false;
    Vector3 m_velocity;           // kept until the body exists
    float m_angularVelocity = 0;  // degrees per second, idem
    BodyHandle m_handle;          // everything else lives in the world's slot
};

}  // namespace host
