#pragma once
// The physics world of an Engine: Box2D underneath, in the x-y plane.
//
// The engine builds its world when its config asks for physics
// (EngineConfig::physics, on by default), before any object exists, and
// destroys it after every object; Rigidbody and Collider components join
// their own object's engine's world when enabled. At every fixed step of the
// engine, after the components' physics-step calls, it:
//   1. creates the bodies and fixtures of components enabled since the last
//      step, and reshapes colliders whose size, scale or trigger flag changed;
//   2. moves colliders without a body to their transforms' poses (with the
//      velocity of that move, so what they meet is pushed or stopped) and
//      teleports bodies whose transforms were moved by script;
//   3. steps the simulation by the fixed step;
//   4. writes the poses of moving bodies back to their transforms, stopping
//      any body that left the sane range (logged);
//   5. delivers the contact and trigger calls queued during the step.
//
// Calls: when two solid colliders start touching, each side gets
// OnContactBegin(ContactInfo); when one of them is a trigger, each side gets
// OnTriggerEnter(other collider). The receivers are the enabled components
// of the collider's object and, when the collider sits on a child of its
// body, of the body's object too. A pair that stays in touch raises nothing
// more; a pair that parts raises OnContactEnd / OnTriggerExit and, touching
// again, begins again. A call is skipped when either collider has been
// destroyed or disabled by an earlier call, so receivers may destroy objects
// or switch colliders freely.
//
// Contacts need a dynamic body on one side: colliders without a body never
// meet each other, nor kinematic bodies.
//
// Tables: the world keeps one slot per registered Rigidbody and Collider,
// holding the Box2D body, fixture and joint and the world's bookkeeping.
// A component holds only the handle of its slot (PhysicsHandle.h), taken in
// its enable call and given back in its disable call, and reaches its state
// through the world's calls on that handle. A handle given back goes stale
// and resolves to none; the fixtures carry their collider's handle, not a
// pointer.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsConfig.h"
#include "host/physics/PhysicsHandle.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;

namespace host {

class Rigidbody;

class PhysicsWorld final : public EngineHook {
public:
    // The gravity of the game's project settings.
    static constexpr Vector3 kDefaultGravity = PhysicsConfig{}.gravity;

    // Releases every body; a component still alive keeps a handle that nothing
    // resolves any more (its engine has no world from then on).
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& GetEngine() const { return m_engine; }
    Vector3 Gravity() const { return m_gravity; }
    // Sets the acceleration of every body that uses gravity (z ignored); a
    // value that is not finite is logged and ignored.
    void SetGravity(Vector3 gravity);

    // Runs one world step of `dt` seconds (the five stages above). The engine
    // calls it at every fixed step; a call from inside a step or a contact
    // call is a programmer error (checked, and refused).
    void Step(float dt);

    // Registered components, for tools and tests.
    int BodyCount() const { return static_cast<int>(m_bodies.size()); }
    int ColliderCount() const { return static_cast<int>(m_colliders.size()); }
    // The component a handle names; nullptr for no handle or a stale one (its
    // component has left the world since). A handle of another world is a
    // programmer error (checked; nullptr).
    Rigidbody* Find(BodyHandle handle) const;
    Collider* Find(ColliderHandle handle) const;

    void OnFixedStep() override;

    // ---- the calls of Rigidbody and Collider on their own handles
    // Only they can make the key, so only they reach their slots, and only
    // through these calls. A stale handle does nothing and reads as none.
    class ComponentKey {
        friend class Collider;
        friend class Rigidbody;
        ComponentKey() = default;
    };
    // Joining (enable) and leaving (disable); joining twice, or leaving a
    // world the component is not in, is a programmer error (checked).
    BodyHandle AddBody(ComponentKey, Rigidbody& body);
    void RemoveBody(ComponentKey, BodyHandle handle);
    ColliderHandle AddCollider(ComponentKey, Collider& collider);
    void RemoveCollider(ComponentKey, ColliderHandle handle);
    // What a Rigidbody setter changed, for the world to carry to its body
    // (once created; the body is created from the component's settings).
    enum class BodyChange : uint8_t {
        Kind,
        Gravity,
        Mass,
        FreezePosition,
        FreezeRotation,
        Continuous
    };
    void ApplyChange(ComponentKey, BodyHandle handle, BodyChange change);
    // The live velocities; false while the body waits to be created.
    bool ReadVelocity(ComponentKey, BodyHandle handle, Vector3& linear,
                      float& degreesPerSecond) const;
    void WriteVelocity(ComponentKey, BodyHandle handle, Vector3 linear);
    void WriteAngularVelocity(ComponentKey, BodyHandle handle, float degreesPerSecond);
    // Stops the body as out of the sane range (logged with `what` and `value`).
    void HaltBody(ComponentKey, BodyHandle handle, const char* what, Vector3 value);
    bool IsHalted(ComponentKey, BodyHandle handle) const;
    const std::vector<Collider*>& AttachedColliders(ComponentKey, BodyHandle handle) const;
    Rigidbody* AttachedRigidbody(ComponentKey, ColliderHandle handle) const;

private:
    friend class Engine;
    // Creates the world and hooks it into `engine`'s fixed step. A gravity
    // that is not finite is logged and replaced by kDefaultGravity.
    PhysicsWorld(Engine& engine, const PhysicsConfig& config);

    class ContactQueue;
    struct PendingCall;

    // A registered Rigidbody: its Box2D body (once created) and the world's
    // bookkeeping of it. Free while `component` is nullptr.
    struct BodySlot {
        Rigidbody* component = nullptr;
        uint32_t index = 0;  // its own place in m_bodySlots
        uint32_t generation = 1;
        size_t dense = 0;  // position in m_bodies
        b2Body* body = nullptr;
        b2Joint* constraint = nullptr;  // holds the frozen axes inside the solver
        std::vector<Collider*> attached;
        bool pending = false;       // waits to be created at the next step
        size_t pendingAt = 0;       // its entry in m_pendingBodies while pending
        bool massDirty = false;     // its shapes changed since the mass was set
        bool halted = false;        // stopped for leaving the sane range
        bool flightOffset = false;  // velocity holds the half-step gravity offset
        Vector3 syncedPosition;     // transform pose last read or written by the world
        Quaternion syncedRotation;
        Vector2 syncedBodyPosition;  // body position matching syncedPosition
        float syncedAngle = 0;       // body angle matching syncedRotation
        Vector2 heldPosition;        // position the frozen axes hold through a step
    };
    // A registered Collider: its fixture (once bound) and what it was built from.
    struct ColliderSlot {
        Collider* component = nullptr;
        uint32_t index = 0;  // its own place in m_colliderSlots
        uint32_t generation = 1;
        size_t dense = 0;  // position in m_colliders
        b2Fixture* fixture = nullptr;
        b2Body* anchor = nullptr;  // own body while it follows its transform
        BodyHandle owner;          // the body it is attached to, otherwise
        bool pending = false;      // waits to be bound at the next step
        size_t pendingAt = 0;      // its entry in m_pendingColliders while pending
        bool rangeLogged = false;  // its transform left the sane range (logged once)
        PlanarShape builtShape;    // what the fixture was built from
        Vector2 builtOffset;       // origin of the transform in the owner body's frame
        float builtAngle = 0;      // angle of the transform in the owner body's frame
        bool builtTrigger = false;
        Vector3 followPosition;  // transform pose an anchor was last moved to
        float followAngle = 0;
    };

    // ---- handles
    BodySlot* Resolve(BodyHandle handle);
    const BodySlot* Resolve(BodyHandle handle) const;
    ColliderSlot* Resolve(ColliderHandle handle);
    const ColliderSlot* Resolve(ColliderHandle handle) const;
    BodyHandle HandleOf(const BodySlot& slot) const;
    ColliderHandle HandleOf(const ColliderSlot& slot) const;
    // The collider a fixture was built for (its user data holds the handle).
    Collider* ColliderOf(b2Fixture& fixture) const;
    // The body a collider is attached to; nullptr when it follows its transform.
    Rigidbody* OwnerOf(ColliderHandle handle) const;
    void Halt(BodySlot& slot, const char* why, Vector3 value);

    // ---- stages of a step
    void MarkPending(ColliderSlot& slot);
    void BindPending();
    void CreateBody(BodySlot& slot);
    void Bind(ColliderSlot& slot);
    void ReleaseFixture(ColliderSlot& slot);
    void ReleaseBody(BodySlot& slot);
    BodySlot* FindOwner(const Collider& collider);
    void ApplyMass(BodySlot& slot);
    void SyncColliders(float dt);
    void Reshape(ColliderSlot& slot);
    void FollowTransform(ColliderSlot& slot, float dt);
    void SyncBodiesBeforeStep(float dt);
    void SyncBodiesAfterStep(float dt);
    void UpdateConstraint(BodySlot& slot);
    void DeliverCalls();
    void DeliverSide(const PendingCall& call, Collider& self, Collider& other, Vector2 normal);
    // Still taking part: alive, enabled, and in this world.
    bool IsLive(const Collider* collider) const;

    Engine& m_engine;
    const uint32_t m_id;  // stamped into the handles it hands out
    Vector3 m_gravity;
    std::unique_ptr<b2World> m_world;
    b2Body* m_ground = nullptr;  // static anchor of the frozen-axis joints
    std::unique_ptr<ContactQueue> m_queue;
    // The tables; a deque keeps each slot in place while others are added.
    std::deque<BodySlot> m_bodySlots;
    std::deque<ColliderSlot> m_colliderSlots;
    std::vector<uint32_t> m_freeBodySlots;
    std::vector<uint32_t> m_freeColliderSlots;
    // Slots in use, in the order the step visits them (registration order,
    // the last one moved into a leaver's place).
    std::vector<uint32_t> m_bodies;
    std::vector<uint32_t> m_colliders;
    // Slots waiting for the next step, in the order they were queued; a slot
    // that leaves meanwhile leaves kNoSlot in its entry (no search, same order).
    std::vector<uint32_t> m_pendingBodies;
    std::vector<uint32_t> m_pendingColliders;
    std::vector<Ref<Component>> m_receivers;  // scratch list of a delivery
    bool m_stepping = false;
};

}  // namespace host
