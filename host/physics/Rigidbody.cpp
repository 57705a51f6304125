#include "host/physics/Rigidbody.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cmath>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/physics/PhysicsInternal.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

using physics_internal::FormatNumber;
using physics_internal::ObjectLabel;

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = GetGameObject().GetEngine().Physics()) {
        world->Add(*this);
    } else {
        physics_internal::WarnNoWorld(*this);
    }
}

void Rigidbody::OnDisable() {
    if (m_world)
        m_world->Remove(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == m_isKinematic)
        return;
    m_isKinematic = kinematic;
    m_velocity = {};
    m_angularVelocity = 0;
    if (!m_body)
        return;
    m_flightOffset = false;
    m_body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    m_body->SetLinearVelocity({0.0f, 0.0f});
    m_body->SetAngularVelocity(0.0f);
    ApplyMass();
}

Vector3 Rigidbody::Velocity() const {
    if (!m_body)
        return m_velocity;
    const b2Vec2 v = m_body->GetLinearVelocity();
    return {v.x, v.y, 0.0f};
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!physics_internal::IsFinitePlanar(velocity)) {
        if (m_world) {
            m_world->Halt(*this, "velocity", velocity);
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
    if (m_body && !m_halted)
        m_body->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody::AngularVelocity() const {
    return m_body ? m_body->GetAngularVelocity() * Mathf::RAD2DEG : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond) || m_freezeRotation)
        return;
    m_angularVelocity = degreesPerSecond;
    if (m_body && !m_halted)
        m_body->SetAngularVelocity(degreesPerSecond * Mathf::DEG2RAD);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    if (!m_body)
        return;
    m_body->SetGravityScale(useGravity ? 1.0f : 0.0f);
    if (!m_halted)
        m_body->SetAwake(true);
}

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody mass of " + ObjectLabel(GetGameObject()) + " is " +
                       FormatNumber(mass) + ", not positive; clamped to " + FormatNumber(kMinMass),
                   &GetGameObject());
        mass = kMinMass;
    }
    m_mass = mass;
    if (m_body)
        ApplyMass();
}

void Rigidbody::SetFreezePositionX(bool freeze) {
    m_freezePositionX = freeze;
    if (freeze)
        SetVelocity({0.0f, Velocity().y, 0.0f});
    if (m_world && m_body)
        m_world->UpdateConstraint(*this);
}

void Rigidbody::SetFreezePositionY(bool freeze) {
    m_freezePositionY = freeze;
    if (freeze)
        SetVelocity({Velocity().x, 0.0f, 0.0f});
    if (m_world && m_body)
        m_world->UpdateConstraint(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    if (freeze)
        m_angularVelocity = 0;
    if (!m_body)
        return;
    m_body->SetFixedRotation(freeze);  // recomputes the mass from the shapes
    ApplyMass();
}

void Rigidbody::SetContinuous(bool continuous) {
    m_continuous = continuous;
    if (m_body)
        m_body->SetBullet(continuous);
}

void Rigidbody::ApplyMass() {
    m_massDirty = false;
    if (!m_body || m_body->GetType() != b2_dynamicBody)
        return;
    // Box2D derives mass from the shapes' areas (solid shapes have density 1,
    // triggers 0); scale that to the mass field, keeping the centre of mass
    // and the shape of the inertia.
    m_body->ResetMassData();
    float shapesMass = 0;
    for (const b2Fixture* f = m_body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() > 0.0f) {
            b2MassData md;
            f->GetMassData(&md);
            shapesMass += md.mass;
        }
    }
    b2MassData data;
    m_body->GetMassData(&data);
    if (shapesMass > 0.0f) {
        const float ratio = m_mass / shapesMass;
        data.mass = m_mass;
        data.I *= ratio;
    } else {
        // No solid shape: the body still has its mass, but nothing to turn.
        data.mass = m_mass;
        data.center.SetZero();
        data.I = 0;
    }
    m_body->SetMassData(&data);
}

}  // namespace host
