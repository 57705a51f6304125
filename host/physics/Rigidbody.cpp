/*
 * Each setter stores its value in the component first and then, if the component has joined a
 * world, passes the change on through its handle, so a setting made while disabled is still there
 * when the body is built. Velocity reads go the other way: the world's live value wins, and the
 * kept fields answer only when the world has none to give. Enabling takes the handle and disabling
 * drops it, which is what switches every other call between the two modes.
 */
#include "host/physics/Rigidbody.h"

#include <cmath>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/physics/PhysicsInternal.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

using physics_internal::FormatNumber;
using physics_internal::ObjectLabel;

// The body's state lives in the slot of the world that gave out m_handle;
// every call below reaches it through that handle (the `{}` before it is
// the world's ComponentKey), and does nothing more than keep the setting
// while the component is not in a world.

PhysicsWorld* Rigidbody::JoinedWorld() const {
    return m_handle.IsNone() ? nullptr : GetGameObject().GetEngine().Physics();
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = GetGameObject().GetEngine().Physics()) {
        m_handle = world->AddBody({}, *this);
    } else {
        physics_internal::WarnNoWorld(*this);
    }
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = JoinedWorld())
        world->RemoveBody({}, m_handle);
    // Cleared even when no world was found, so later setters only keep their values and the next
    // enable starts from a fresh handle.
    m_handle = {};
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same kind again must not stop a moving body, so the velocity reset below is
    // skipped.
    if (kinematic == m_isKinematic)
        return;
    m_isKinematic = kinematic;
    m_velocity = {};
    m_angularVelocity = 0;
    if (PhysicsWorld* world = JoinedWorld())
        world->ApplyChange({}, m_handle, PhysicsWorld::BodyChange::Kind);
}

// m_velocity holds the last value set, not the simulated one, so it is returned only when
// ReadVelocity reports no live body.
Vector3 Rigidbody::Velocity() const {
    Vector3 linear;
    float angular = 0;
    if (PhysicsWorld* world = JoinedWorld();
        world && world->ReadVelocity({}, m_handle, linear, angular))
        return linear;
    return m_velocity;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    PhysicsWorld* world = JoinedWorld();
    // Tested before anything is stored, so a NaN or infinity never reaches m_velocity. With a live
    // slot the world halts the body; otherwise the call is only logged and the old velocity stays.
    if (!physics_internal::IsFinitePlanar(velocity)) {
        if (world && world->Find(m_handle)) {
            world->HaltBody({}, m_handle, "velocity", velocity);
        } else {
            Log::Error("Rigidbody of " + ObjectLabel(GetGameObject()) +
                           ": velocity is not finite; ignored",
                       &GetGameObject());
        }
        return;
    }
    if (m_freezePositionX)
        velocity.x = 0;
    if (m_freezePositionY)
        velocity.y = 0;
    m_velocity = {velocity.x, velocity.y, 0.0f};
    if (world)
        world->WriteVelocity({}, m_handle, m_velocity);
}

float Rigidbody::AngularVelocity() const {
    Vector3 linear;
    float angular = 0;
    if (PhysicsWorld* world = JoinedWorld();
        world && world->ReadVelocity({}, m_handle, linear, angular))
        return angular;
    return m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond) || m_freezeRotation)
        return;
    m_angularVelocity = degreesPerSecond;
    if (PhysicsWorld* world = JoinedWorld())
        world->WriteAngularVelocity({}, m_handle, degreesPerSecond);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    if (PhysicsWorld* world = JoinedWorld())
        world->ApplyChange({}, m_handle, PhysicsWorld::BodyChange::Gravity);
}

void Rigidbody::SetMass(float mass) {
    // The negated comparison also catches NaN, which fails every comparison; infinity passes it
    // and needs the second test. A tiny positive mass such as 0.00001 is kept, although it is
    // below kMinMass.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody mass of " + ObjectLabel(GetGameObject()) + " is " +
                       FormatNumber(mass) + ", not positive; clamped to " + FormatNumber(kMinMass),
                   &GetGameObject());
        mass = kMinMass;
    }
    m_mass = mass;
    if (PhysicsWorld* world = JoinedWorld())
        world->ApplyChange({}, m_handle, PhysicsWorld::BodyChange::Mass);
}

void Rigidbody::SetFreezePositionX(bool freeze) {
    m_freezePositionX = freeze;
    // Starts from the live velocity so the other axis keeps its motion: (3, -2) becomes (0, -2).
    if (freeze)
        SetVelocity({0.0f, Velocity().y, 0.0f});
    if (PhysicsWorld* world = JoinedWorld())
        world->ApplyChange({}, m_handle, PhysicsWorld::BodyChange::FreezePosition);
}

void Rigidbody::SetFreezePositionY(bool freeze) {
    m_freezePositionY = freeze;
    if (freeze)
        SetVelocity({Velocity().x, 0.0f, 0.0f});
    if (PhysicsWorld* world = JoinedWorld())
        world->ApplyChange({}, m_handle, PhysicsWorld::BodyChange::FreezePosition);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    // SetAngularVelocity cannot be used for this, since it returns early once m_freezeRotation is
    // set.
    if (freeze)
        m_angularVelocity = 0;
    if (PhysicsWorld* world = JoinedWorld())
        world->ApplyChange({}, m_handle, PhysicsWorld::BodyChange::FreezeRotation);
}

void Rigidbody::SetContinuous(bool continuous) {
    m_continuous = continuous;
    if (PhysicsWorld* world = JoinedWorld())
        world->ApplyChange({}, m_handle, PhysicsWorld::BodyChange::Continuous);
}

bool Rigidbody::IsHalted() const {
    PhysicsWorld* world = JoinedWorld();
    return world && world->IsHalted({}, m_handle);
}

const std::vector<Collider*>& Rigidbody::AttachedColliders() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<Collider*> kNone;
    PhysicsWorld* world = JoinedWorld();
    return world ? world->AttachedColliders({}, m_handle) : kNone;
}

}  // namespace host
