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

#include <memory>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsConfig.h"

class b2World;
class b2Body;
class b2Fixture;

namespace host {

class Rigidbody;

class PhysicsWorld final : public EngineHook {
public:
    // The gravity of the game's project settings.
    static constexpr Vector3 kDefaultGravity = PhysicsConfig{}.gravity;

    // Releases every body; components still alive stay inert.
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& GetEngine() const { return m_engine; }
    Vector3 Gravity() const { return m_gravity; }
    // Sets the acceleration of every body that uses gravity (z ignored); a
    // value that is not finite is logged and ignored.
    void SetGravity(Vector3 gravity);

    // Runs one world step of `dt` seconds (the five stages above). The engine
    // calls it at every fixed step; refused (logged) from inside a contact call.
    void Step(float dt);

    // Registered components, for tools and tests.
    int BodyCount() const { return static_cast<int>(m_bodies.size()); }
    int ColliderCount() const { return static_cast<int>(m_colliders.size()); }

    void OnFixedStep() override;

private:
    friend class Engine;
    friend class Collider;
    friend class Rigidbody;
    // Creates the world and hooks it into `engine`'s fixed step. A gravity
    // that is not finite is logged and replaced by kDefaultGravity.
    PhysicsWorld(Engine& engine, const PhysicsConfig& config);

    class ContactQueue;
    struct PendingCall;

    // ---- registration (from the components' enable and disable calls)
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void MarkPending(Collider& collider);

    // ---- stages of a step
    void BindPending();
    void CreateBody(Rigidbody& body);
    void Bind(Collider& collider);
    void ReleaseFixture(Collider& collider);
    void ReleaseBody(Rigidbody& body);
    Rigidbody* FindOwner(const Collider& collider) const;
    void SyncColliders(float dt);
    void Reshape(Collider& collider);
    void FollowTransform(Collider& collider, float dt);
    void SyncBodiesBeforeStep(float dt);
    void SyncBodiesAfterStep(float dt);
    void Halt(Rigidbody& body, const char* why, Vector3 value);
    void UpdateConstraint(Rigidbody& body);
    void DeliverCalls();
    void DeliverSide(const PendingCall& call, Collider& self, Collider& other, Vector2 normal);
    bool IsLive(const Collider* collider) const;

    Engine& m_engine;
    Vector3 m_gravity;
    std::unique_ptr<b2World> m_world;
    b2Body* m_ground = nullptr;  // static anchor of the frozen-axis joints
    std::unique_ptr<ContactQueue> m_queue;
    std::vector<Rigidbody*> m_bodies;
    std::vector<Collider*> m_colliders;
    std::vector<Rigidbody*> m_pendingBodies;
    std::vector<Collider*> m_pendingColliders;
    std::vector<Ref<Component>> m_receivers;  // scratch list of a delivery
    bool m_stepping = false;
};

}  // namespace host
