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

#include <cstddef>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"

class b2Body;
class b2Joint;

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
    bool IsHalted() const { return m_halted; }
    // The colliders that make up the body (bound at physics steps).
    const std::vector<Collider*>& AttachedColliders() const { return m_attached; }

    static constexpr float kMinMass = 1e-3f;
    static void Reflect(TypeBuilder<Rigidbody>& type);

protected:
    void OnCreate() override { SetMass(m_mass); }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void ApplyMass();

    bool m_isKinematic = false;
    bool m_useGravity = true;
    float m_mass = 1.0f;
    bool m_freezePositionX = false;
    bool m_freezePositionY = false;
    bool m_freezeRotation = false;
    bool m_continuous = false;
    Vector3 m_velocity;           // kept until the body exists
    float m_angularVelocity = 0;  // degrees per second, idem

    // Bookkeeping of the world this body is registered with.
    PhysicsWorld* m_world = nullptr;
    size_t m_worldIndex = 0;
    b2Body* m_body = nullptr;
    b2Joint* m_constraint = nullptr;  // holds the frozen axes inside the solver
    std::vector<Collider*> m_attached;
    bool m_pending = false;    // waits to be created at the next step
    bool m_massDirty = false;  // its shapes changed since the mass was set
    bool m_halted = false;
    bool m_flightOffset = false;  // velocity holds the half-step gravity offset
    Vector3 m_syncedPosition;     // transform pose last read or written by the world
    Quaternion m_syncedRotation;
    Vector2 m_syncedBodyPosition;  // body position matching m_syncedPosition
    float m_syncedAngle = 0;       // body angle matching m_syncedRotation
    Vector2 m_heldPosition;        // position the frozen axes hold through a step
};

}  // namespace host
