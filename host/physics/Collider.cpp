/*
 * Computes collider geometry from the transform and ties the component to its engine's physics
 * world. OnEnable stores the handle the world returns, JoinedWorld uses it to decide whether there
 * is a world to ask, and OnDisable gives the entry back. In an engine without a world the handle
 * stays none, so the later calls do nothing.
 */
#include "host/physics/Collider.h"

#include <cmath>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/physics/PhysicsInternal.h"
#include "host/physics/PhysicsWorld.h"

namespace host {

using physics_internal::FormatNumber;
using physics_internal::ObjectLabel;
using physics_internal::PlanarAngle;
using physics_internal::ReadWorldPose;

PlanarShape Collider::Shape() const {
    return ShapeAtScale(GetTransform().LossyScale());
}

Bounds Collider::WorldBounds() const {
    const auto pose = ReadWorldPose(GetTransform());
    const PlanarShape shape = ShapeAtScale(pose.scale);
    const float angle = PlanarAngle(pose.rotation);
    const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
    const Vector3 h = shape.halfExtents;
    Bounds bounds;
    bounds.center = pose.position + pose.rotation * shape.center;
    // A turned box needs the absolute sine and cosine shares of both half sizes: half extents 2 by
    // 1 turned by 90 degrees cover 1 by 2. A circle's extents don't depend on the angle.
    bounds.extents = shape.kind == PlanarShape::Kind::Circle
                         ? h
                         : Vector3{c * h.x + s * h.y, s * h.x + c * h.y, h.z};
    return bounds;
}

// The fixture lives in the slot of the world that gave out m_handle; the
// calls below reach it through that handle (the `{}` before it is the
// world's ComponentKey).

PhysicsWorld* Collider::JoinedWorld() const {
    return m_handle.IsNone() ? nullptr : GetGameObject().GetEngine().Physics();
}

Rigidbody* Collider::AttachedRigidbody() const {
    PhysicsWorld* world = JoinedWorld();
    return world ? world->AttachedRigidbody({}, m_handle) : nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = GetGameObject().GetEngine().Physics()) {
        m_handle = world->AddCollider({}, *this);
    } else {
        physics_internal::WarnNoWorld(*this);
    }
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = JoinedWorld())
        world->RemoveCollider({}, m_handle);
    // Cleared even when the world is already gone, so Handle() reports none while disabled.
    m_handle = {};
}

float Collider::CheckedSize(float value, const char* what) const {
    // NaN fails the comparison, and positive infinity is caught by the second test.
    if (value > 0.0f && std::isfinite(value))
        return value;
    Log::Error(std::string(what) + " of " + ObjectLabel(GetGameObject()) + " is " +
                   FormatNumber(value) + ", not a positive size; clamped to " +
                   FormatNumber(kMinSize),
               &GetGameObject());
    return kMinSize;
}

}  // namespace host
