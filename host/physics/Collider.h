#pragma once
// Base of the shapes that take part in physics. The game is planar: shapes
// live in the x-y plane of their object (x right, y up); z is carried, not
// simulated. The transform's scale applies to the shape.
//
// A collider belongs to the nearest enabled Rigidbody on its own object or a
// parent and moves with it; without one it follows its transform at every
// physics step and pushes the bodies it meets (doors, hazards, triggers). The
// component's enabled flag is the collider's: a disabled collider takes part
// in nothing and raises nothing. Contact and trigger calls go to the
// components of the objects involved (see PhysicsWorld).
//
// The Box2D fixture (and the body of a collider that follows its transform)
// live in the world's table; the component holds only its handle there
// (PhysicsHandle.h), from its enable call to its disable call.

#include <cstdint>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/physics/Bounds.h"
#include "host/physics/Contact.h"
#include "host/physics/PhysicsHandle.h"

namespace host {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

// A collider's shape in its transform's frame, with the transform's scale applied.
struct PlanarShape {
    enum class Kind : uint8_t { Box, Circle };
    Kind kind = Kind::Box;
    Vector3 center;       // offset from the transform's origin (z carried)
    Vector3 halfExtents;  // half size on each axis; for a circle, the radius on x and y
    float radius = 0;     // circles only
    bool operator==(const PlanarShape&) const = default;
};

class Collider : public Component {
public:
    // Sizes and radii are never smaller than this after scale (bad values are clamped).
    static constexpr float kMinSize = 0.01f;

    bool IsTrigger() const { return m_isTrigger; }
    // A trigger reports entries and exits and pushes nothing.
    void SetTrigger(bool trigger) { m_isTrigger = trigger; }
    // The body this collider moves with; nullptr when it follows its transform
    // (or is not in a world yet: bodies are bound at the next physics step).
    Rigidbody* AttachedRigidbody() const;
    // The shape at the transform's current scale, in the transform's frame.
    PlanarShape Shape() const;
    // The shape for a given lossy scale of the transform.
    virtual PlanarShape ShapeAtScale(Vector3 lossyScale) const = 0;
    // Axis-aligned world box around the shape at the transform's current pose.
    Bounds WorldBounds() const;
    // Its entry in its engine's world while enabled there; none otherwise.
    ColliderHandle Handle() const { return m_handle; }

    static void Reflect(TypeBuilder<Collider>& type);

protected:
    Collider() = default;
    // Checks the fields read from data (sizes, radii), clamping and logging bad ones.
    void OnCreate() override { ValidateShape(); }
    void OnEnable() override;
    void OnDisable() override;
    // Clamps non-positive sizes of the derived shape, logging them with the object's path.
    virtual void ValidateShape() = 0;
    // `value` if positive; otherwise logs `what` (e.g. "BoxCollider size.x") with
    // the object's path and returns kMinSize.
    float CheckedSize(float value, const char* what) const;
    // Registers the fields every collider has on a derived type.
    template <class T>
    static void ReflectCollider(TypeBuilder<T>& type);

private:
    // The world that gave out m_handle, while it exists.
    PhysicsWorld* JoinedWorld() const;

    bool m_isTrigger = false;
    ColliderHandle m_handle;  // everything else lives in the world's slot
};

}  // namespace host
