#include "host/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/physics/Box2DShapes.h"
#include "host/physics/PhysicsInternal.h"
#include "host/physics/Rigidbody.h"

namespace host {

using namespace physics_internal;

namespace {

// True for a gravity with finite x and y; otherwise logs it as a bad setting.
bool IsUsableGravity(Vector3 gravity) {
    if (IsFinitePlanar(gravity))
        return true;
    Log::Error("physics gravity (" + FormatNumber(gravity.x) + ", " + FormatNumber(gravity.y) +
               ") is not finite; the world keeps its current gravity");
    return false;
}

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kFriction = 0.2f;
// A collider whose transform jumps further than this in one step is placed
// there at once rather than swept (Box2D caps a step's travel at
// b2_maxTranslation, and a jump is a placement, not a push).
constexpr float kTeleportDistance = 0.5f * b2_maxTranslation;
constexpr float kTeleportAngle = 0.25f * b2_pi;

b2Vec2 ToB2(Vector3 v) {
    return {v.x, v.y};
}
Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

Collider* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

float WrapAngle(float a) {
    return std::remainder(a, 2.0f * b2_pi);
}

// Touching a solid shape: the body is supported or pressed, not in free flight.
bool TouchingSolid(const b2Body& body) {
    for (const b2ContactEdge* e = body.GetContactList(); e; e = e->next) {
        const b2Contact* c = e->contact;
        if (c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor())
            return true;
    }
    return false;
}

// Where a collider's shape sits in the frame of the body it is built on.
struct Placement {
    PlanarShape shape;
    ShapePlacement where;
    bool operator==(const Placement& o) const {
        return shape == o.shape && where.offset == o.where.offset && where.angle == o.where.angle;
    }
};

// The placement of an attached collider, from local values only, so that it
// stays bit-identical while the hierarchy moves as a whole.
Placement AttachedPlacement(const Collider& collider, const Rigidbody& owner) {
    const Transform& t = collider.GetTransform();
    Placement p{collider.ShapeAtScale(t.LossyScale()), {}};
    if (&owner.GetGameObject() == &collider.GetGameObject())
        return p;
    const Transform* body = &owner.GetTransform();
    Vector3 origin = t.LocalPosition();
    Quaternion rotation = t.LocalRotation();
    for (const Transform* a = t.Parent(); a && a != body; a = a->Parent()) {
        origin = a->LocalRotation() * Vector3::Scale(a->LocalScale(), origin) + a->LocalPosition();
        rotation = a->LocalRotation() * rotation;
    }
    // The body frame is unscaled: the body object's scale applies to its children.
    origin = Vector3::Scale(body->LossyScale(), origin);
    p.where.offset = ToB2(origin);
    p.where.angle = PlanarAngle(rotation);
    return p;
}

std::string Vec2Text(Vector3 v) {
    return "(" + FormatNumber(v.x) + ", " + FormatNumber(v.y) + ")";
}

}  // namespace

// ---------------------------------------------------------------- contact queue

struct PhysicsWorld::PendingCall {
    enum class Kind : uint8_t { ContactBegin, ContactEnd, TriggerEnter, TriggerExit };
    Kind kind = Kind::ContactBegin;
    Ref<Collider> a, b;
    Vector2 normal;  // unit, from a towards b
    Vector2 points[2];
    int pointCount = 0;
};

// Box2D calls these while its world is locked (and while bodies and fixtures
// are destroyed): they only record, the world delivers after the step.
class PhysicsWorld::ContactQueue final : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override { Push(*contact, true); }
    void EndContact(b2Contact* contact) override { Push(*contact, false); }

    std::vector<PendingCall> calls;

private:
    void Push(b2Contact& contact, bool begin) {
        b2Fixture* fa = contact.GetFixtureA();
        b2Fixture* fb = contact.GetFixtureB();
        Collider* a = ColliderOf(fa);
        Collider* b = ColliderOf(fb);
        if (!a || !b)
            return;
        const bool trigger = fa->IsSensor() || fb->IsSensor();
        PendingCall call;
        using Kind = PendingCall::Kind;
        call.kind = trigger ? (begin ? Kind::TriggerEnter : Kind::TriggerExit)
                            : (begin ? Kind::ContactBegin : Kind::ContactEnd);
        call.a = a;
        call.b = b;
        if (begin && !trigger) {
            b2WorldManifold manifold;
            contact.GetWorldManifold(&manifold);
            call.normal = {manifold.normal.x, manifold.normal.y};
            call.pointCount = std::min(contact.GetManifold()->pointCount, 2);
            for (int i = 0; i < call.pointCount; ++i)
                call.points[i] = {manifold.points[i].x, manifold.points[i].y};
        }
        calls.push_back(std::move(call));
    }
};

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsConfig& config)
    : m_engine(engine),
      m_gravity(kDefaultGravity),
      m_world(std::make_unique<b2World>(ToB2(kDefaultGravity))),
      m_queue(std::make_unique<ContactQueue>()) {
    SetGravity(config.gravity);
    b2BodyDef ground;
    m_ground = m_world->CreateBody(&ground);
    m_world->SetContactListener(m_queue.get());
    m_engine.AddHook(this);
}

PhysicsWorld::~PhysicsWorld() {
    m_engine.RemoveHook(this);
    m_world->SetContactListener(nullptr);
    // Components that outlive the world keep no pointer into it.
    for (Collider* c : m_colliders) {
        c->m_world = nullptr;
        c->m_fixture = nullptr;
        c->m_anchor = nullptr;
        c->m_owner = nullptr;
        c->m_pending = false;
    }
    for (Rigidbody* b : m_bodies) {
        b->m_world = nullptr;
        b->m_body = nullptr;
        b->m_constraint = nullptr;
        b->m_attached.clear();
        b->m_pending = false;
    }
    m_world.reset();
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    if (!IsUsableGravity(gravity))
        return;
    m_gravity = {gravity.x, gravity.y, 0.0f};
    m_world->SetGravity(ToB2(gravity));
    for (Rigidbody* b : m_bodies) {
        if (b->m_body && !b->m_halted && b->m_useGravity)
            b->m_body->SetAwake(true);
    }
}

void PhysicsWorld::OnFixedStep() {
    Step(m_engine.GetTime().fixedDeltaTime);
}

void PhysicsWorld::Step(float dt) {
    if (m_stepping) {
        Log::Error("PhysicsWorld::Step was called from inside a step or a contact call; refused");
        return;
    }
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    m_stepping = true;
    BindPending();
    SyncColliders(dt);
    for (Rigidbody* b : m_bodies) {
        if (b->m_massDirty)
            b->ApplyMass();
    }
    SyncBodiesBeforeStep(dt);
    m_world->Step(dt, kVelocityIterations, kPositionIterations);
    SyncBodiesAfterStep(dt);
    DeliverCalls();
    m_stepping = false;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Collider& collider) {
    collider.m_world = this;
    collider.m_worldIndex = m_colliders.size();
    collider.m_rangeLogged = false;
    m_colliders.push_back(&collider);
    MarkPending(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    ReleaseFixture(collider);
    if (collider.m_pending) {
        std::erase(m_pendingColliders, &collider);
        collider.m_pending = false;
    }
    Collider* last = m_colliders.back();
    m_colliders[collider.m_worldIndex] = last;
    last->m_worldIndex = collider.m_worldIndex;
    m_colliders.pop_back();
    collider.m_world = nullptr;
}

void PhysicsWorld::Add(Rigidbody& body) {
    body.m_world = this;
    body.m_worldIndex = m_bodies.size();
    body.m_halted = false;
    m_bodies.push_back(&body);
    body.m_pending = true;
    m_pendingBodies.push_back(&body);
    // Colliders below may belong to this body now rather than where they are.
    std::vector<Collider*> below;
    body.GetGameObject().GetComponentsInChildren(below);
    for (Collider* c : below) {
        if (c->m_world == this)
            MarkPending(*c);
    }
}

void PhysicsWorld::Remove(Rigidbody& body) {
    ReleaseBody(body);
    if (body.m_pending) {
        std::erase(m_pendingBodies, &body);
        body.m_pending = false;
    }
    Rigidbody* last = m_bodies.back();
    m_bodies[body.m_worldIndex] = last;
    last->m_worldIndex = body.m_worldIndex;
    m_bodies.pop_back();
    body.m_world = nullptr;
    body.m_halted = false;
}

void PhysicsWorld::MarkPending(Collider& collider) {
    ReleaseFixture(collider);
    if (!collider.m_pending) {
        collider.m_pending = true;
        m_pendingColliders.push_back(&collider);
    }
}

// ---------------------------------------------------------------- binding

void PhysicsWorld::BindPending() {
    if (!m_pendingBodies.empty()) {
        std::vector<Rigidbody*> bodies;
        bodies.swap(m_pendingBodies);
        for (Rigidbody* b : bodies) {
            b->m_pending = false;
            CreateBody(*b);
        }
    }
    if (!m_pendingColliders.empty()) {
        std::vector<Collider*> colliders;
        colliders.swap(m_pendingColliders);
        for (Collider* c : colliders) {
            c->m_pending = false;
            Bind(*c);  // may queue it again
        }
    }
}

void PhysicsWorld::CreateBody(Rigidbody& body) {
    const WorldPose pose = ReadWorldPose(body.GetTransform());
    const float angle = PlanarAngle(pose.rotation);
    const bool sane = IsSanePlanar(pose.position) && std::isfinite(angle);

    b2BodyDef def;
    def.type = body.m_isKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (sane) {
        def.position = ToB2(pose.position);
        def.angle = angle;
    }
    def.linearVelocity = ToB2(body.m_velocity);
    def.angularVelocity = body.m_angularVelocity * Mathf::DEG2RAD;
    def.fixedRotation = body.m_freezeRotation;
    def.bullet = body.m_continuous;
    def.gravityScale = body.m_useGravity ? 1.0f : 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&body);
    body.m_body = m_world->CreateBody(&def);
    body.m_syncedPosition = pose.position;
    body.m_syncedRotation = pose.rotation;
    body.m_syncedAngle = def.angle;
    body.m_syncedBodyPosition = FromB2(def.position);
    body.m_flightOffset = false;
    body.m_massDirty = true;
    if (!sane) {
        Halt(body, "position", pose.position);
    } else if (body.m_halted) {
        body.m_body->SetEnabled(false);  // stopped before it had a body
    } else {
        UpdateConstraint(body);
    }
}

void PhysicsWorld::UpdateConstraint(Rigidbody& body) {
    // Frozen axes are held twice: a joint to the static ground makes the
    // solver carry the forces along them (so a body on a slope rests rather
    // than creeping down it), and the step's end puts the frozen coordinates
    // back exactly. One frozen axis is a line the body slides along; both
    // frozen, a pin. Either leaves turning to the freeze-rotation flag.
    if (body.m_constraint) {
        m_world->DestroyJoint(body.m_constraint);
        body.m_constraint = nullptr;
    }
    if (!body.m_body || body.m_halted || (!body.m_freezePositionX && !body.m_freezePositionY))
        return;
    const b2Vec2 anchor = body.m_body->GetPosition();
    if (body.m_freezePositionX && body.m_freezePositionY) {
        b2RevoluteJointDef def;
        def.Initialize(m_ground, body.m_body, anchor);
        body.m_constraint = m_world->CreateJoint(&def);
        return;
    }
    b2WheelJointDef def;
    const b2Vec2 freeAxis = body.m_freezePositionX ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f);
    def.Initialize(m_ground, body.m_body, anchor, freeAxis);
    body.m_constraint = m_world->CreateJoint(&def);
}

Rigidbody* PhysicsWorld::FindOwner(const Collider& collider) const {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        Rigidbody* b = t->GetGameObject().GetComponent<Rigidbody>();
        if (b && b->m_world == this && b->m_body && b->IsActiveAndEnabled())
            return b;
    }
    return nullptr;
}

void PhysicsWorld::Bind(Collider& collider) {
    Placement placement;
    b2Body* body = nullptr;
    Rigidbody* owner = FindOwner(collider);
    if (owner) {
        placement = AttachedPlacement(collider, *owner);
        body = owner->m_body;
    } else {
        const WorldPose pose = ReadWorldPose(collider.GetTransform());
        const float angle = PlanarAngle(pose.rotation);
        if (!IsSanePlanar(pose.position) || !std::isfinite(angle)) {
            if (!collider.m_rangeLogged) {
                collider.m_rangeLogged = true;
                Log::Error("collider of " + ObjectLabel(collider.GetGameObject()) +
                               " is out of the sane range at " + Vec2Text(pose.position) +
                               "; it waits for a sane position",
                           &collider.GetGameObject());
            }
            collider.m_pending = true;
            m_pendingColliders.push_back(&collider);
            return;
        }
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position = ToB2(pose.position);
        def.angle = angle;
        collider.m_anchor = m_world->CreateBody(&def);
        collider.m_followPosition = pose.position;
        collider.m_followAngle = angle;
        placement.shape = collider.ShapeAtScale(pose.scale);
        body = collider.m_anchor;
    }

    B2ShapeStorage storage;
    b2FixtureDef def;
    def.shape = &MakeB2Shape(placement.shape, placement.where, true, storage);
    def.isSensor = collider.m_isTrigger;
    def.density = collider.m_isTrigger ? 0.0f : 1.0f;  // triggers add no mass
    def.friction = kFriction;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider.m_fixture = body->CreateFixture(&def);
    collider.m_builtShape = placement.shape;
    collider.m_builtOffset = {placement.where.offset.x, placement.where.offset.y};
    collider.m_builtAngle = placement.where.angle;
    collider.m_builtTrigger = collider.m_isTrigger;
    if (owner) {
        collider.m_owner = owner;
        owner->m_attached.push_back(&collider);
        owner->m_massDirty = true;
    }
}

void PhysicsWorld::ReleaseFixture(Collider& collider) {
    if (Rigidbody* owner = collider.m_owner) {
        std::erase(owner->m_attached, &collider);
        if (owner->m_body && collider.m_fixture)
            owner->m_body->DestroyFixture(collider.m_fixture);
        owner->m_massDirty = true;
        collider.m_owner = nullptr;
    }
    if (collider.m_anchor) {
        m_world->DestroyBody(collider.m_anchor);
        collider.m_anchor = nullptr;
    }
    collider.m_fixture = nullptr;
}

void PhysicsWorld::ReleaseBody(Rigidbody& body) {
    if (!body.m_body)
        return;
    std::vector<Collider*> attached;
    attached.swap(body.m_attached);
    for (Collider* c : attached) {
        c->m_fixture = nullptr;  // destroyed with the body
        c->m_owner = nullptr;
    }
    m_world->DestroyBody(body.m_body);  // destroys its joint too
    body.m_body = nullptr;
    body.m_constraint = nullptr;
    // They go to a body further up, or follow their transforms.
    for (Collider* c : attached)
        MarkPending(*c);
}

// ---------------------------------------------------------------- before the step

void PhysicsWorld::SyncColliders(float dt) {
    for (Collider* c : m_colliders) {
        if (!c->m_fixture)
            continue;
        if (c->m_anchor) {
            FollowTransform(*c, dt);
        } else if (c->m_owner) {
            const Placement p = AttachedPlacement(*c, *c->m_owner);
            if (p.shape != c->m_builtShape || c->m_isTrigger != c->m_builtTrigger ||
                p.where.offset.x != c->m_builtOffset.x || p.where.offset.y != c->m_builtOffset.y ||
                p.where.angle != c->m_builtAngle) {
                c->m_builtShape = p.shape;
                c->m_builtOffset = {p.where.offset.x, p.where.offset.y};
                c->m_builtAngle = p.where.angle;
                Reshape(*c);
            }
        }
    }
}

void PhysicsWorld::Reshape(Collider& collider) {
    b2Body* body = collider.m_fixture->GetBody();
    const ShapePlacement where{{collider.m_builtOffset.x, collider.m_builtOffset.y},
                               collider.m_builtAngle};
    if (collider.m_isTrigger != collider.m_builtTrigger) {
        // A new fixture, so that what it overlaps begins again as the new kind.
        Rigidbody* owner = collider.m_owner;
        body->DestroyFixture(collider.m_fixture);
        B2ShapeStorage storage;
        b2FixtureDef def;
        def.shape = &MakeB2Shape(collider.m_builtShape, where, true, storage);
        def.isSensor = collider.m_isTrigger;
        def.density = collider.m_isTrigger ? 0.0f : 1.0f;
        def.friction = kFriction;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
        collider.m_fixture = body->CreateFixture(&def);
        collider.m_builtTrigger = collider.m_isTrigger;
        if (owner)
            owner->m_massDirty = true;
        return;
    }
    // Same kind: change the shape in place, keeping its contacts.
    WriteB2Shape(collider.m_builtShape, where, true, *collider.m_fixture->GetShape());
    body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes its bounds
    body->SetAwake(true);
    if (collider.m_owner)
        collider.m_owner->m_massDirty = true;
}

void PhysicsWorld::FollowTransform(Collider& collider, float dt) {
    const WorldPose pose = ReadWorldPose(collider.GetTransform());
    const PlanarShape shape = collider.ShapeAtScale(pose.scale);
    if (shape != collider.m_builtShape || collider.m_isTrigger != collider.m_builtTrigger) {
        collider.m_builtShape = shape;
        Reshape(collider);
    }
    b2Body* body = collider.m_anchor;
    const float angle = PlanarAngle(pose.rotation);
    if (pose.position == collider.m_followPosition && angle == collider.m_followAngle) {
        // Arrived last step: stand still.
        if (body->GetLinearVelocity() != b2Vec2(0.0f, 0.0f) || body->GetAngularVelocity() != 0) {
            body->SetLinearVelocity({0.0f, 0.0f});
            body->SetAngularVelocity(0.0f);
        }
        return;
    }
    if (!IsSanePlanar(pose.position) || !std::isfinite(angle)) {
        if (!collider.m_rangeLogged) {
            collider.m_rangeLogged = true;
            Log::Error("collider of " + ObjectLabel(collider.GetGameObject()) +
                           " was moved out of the sane range to " + Vec2Text(pose.position) +
                           "; it stays where it was",
                       &collider.GetGameObject());
        }
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
        return;
    }
    collider.m_rangeLogged = false;
    collider.m_followPosition = pose.position;
    collider.m_followAngle = angle;
    // Move over the step with the velocity of the move, so that Box2D pushes
    // or stops what the collider meets; Box2D does not carry what stands on a
    // body that is merely placed.
    const b2Vec2 delta = ToB2(pose.position) - body->GetPosition();
    const float turn = WrapAngle(angle - body->GetAngle());
    if (delta.Length() > kTeleportDistance || std::fabs(turn) > kTeleportAngle) {
        body->SetTransform(ToB2(pose.position), angle);
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    } else {
        body->SetLinearVelocity((1.0f / dt) * delta);
        body->SetAngularVelocity(turn / dt);
    }
    body->SetAwake(true);  // a sleeping kinematic body is not woken by being moved
}

void PhysicsWorld::SyncBodiesBeforeStep(float dt) {
    // Box2D integrates velocity before position (semi-implicit Euler), so free
    // flight under constant gravity falls short by half a step of velocity:
    // a 34 units/s launch would peak 3% low. Holding the velocity half a
    // step's gravity back during the step makes the flight exact; it is put
    // back after the step if the body is still in flight.
    const b2Vec2 halfStepGravity = (0.5f * dt) * ToB2(m_gravity);
    for (Rigidbody* rb : m_bodies) {
        b2Body* body = rb->m_body;
        if (!body || rb->m_halted)
            continue;
        rb->m_flightOffset = false;
        const WorldPose pose = ReadWorldPose(rb->GetTransform());
        if (pose.position != rb->m_syncedPosition || pose.rotation != rb->m_syncedRotation) {
            // Moved by script: teleport.
            const float angle = rb->m_freezeRotation && pose.rotation == rb->m_syncedRotation
                                    ? rb->m_syncedAngle
                                    : PlanarAngle(pose.rotation);
            if (!IsSanePlanar(pose.position) || !std::isfinite(angle)) {
                Halt(*rb, "position", pose.position);
                continue;
            }
            body->SetTransform(ToB2(pose.position), angle);
            body->SetAwake(true);
            if (rb->m_constraint)
                UpdateConstraint(*rb);  // hold the frozen axes at the new place
            rb->m_syncedPosition = pose.position;
            rb->m_syncedRotation = pose.rotation;
            rb->m_syncedAngle = angle;
            rb->m_syncedBodyPosition = {pose.position.x, pose.position.y};
        }
        if (body->GetType() != b2_dynamicBody || !body->IsAwake())
            continue;
        rb->m_heldPosition = FromB2(body->GetPosition());
        b2Vec2 v = body->GetLinearVelocity();
        if (rb->m_useGravity && !TouchingSolid(*body)) {
            v -= halfStepGravity;
            rb->m_flightOffset = true;
        }
        if (rb->m_freezePositionX)
            v.x = 0;
        if (rb->m_freezePositionY)
            v.y = 0;
        body->SetLinearVelocity(v);
    }
}

// ---------------------------------------------------------------- after the step

void PhysicsWorld::SyncBodiesAfterStep(float dt) {
    const b2Vec2 halfStepGravity = (0.5f * dt) * ToB2(m_gravity);
    for (Rigidbody* rb : m_bodies) {
        b2Body* body = rb->m_body;
        if (!body || rb->m_halted)
            continue;
        b2Vec2 position = body->GetPosition();
        const float angle = body->GetAngle();
        const b2Vec2 v = body->GetLinearVelocity();
        if (!IsSanePlanar({position.x, position.y}) || !std::isfinite(angle) ||
            !IsFinitePlanar({v.x, v.y})) {
            Halt(*rb, "position", {position.x, position.y});
            continue;
        }
        if (body->GetType() == b2_dynamicBody) {
            b2Vec2 velocity = v;
            if (rb->m_flightOffset && !TouchingSolid(*body))
                velocity += halfStepGravity;
            rb->m_flightOffset = false;
            bool held = false;
            if (rb->m_freezePositionX) {
                velocity.x = 0;
                held |= position.x != rb->m_heldPosition.x;
                position.x = rb->m_heldPosition.x;
            }
            if (rb->m_freezePositionY) {
                velocity.y = 0;
                held |= position.y != rb->m_heldPosition.y;
                position.y = rb->m_heldPosition.y;
            }
            if (held)
                body->SetTransform(position, angle);
            if (velocity != v)
                body->SetLinearVelocity(velocity);
        }
        const bool turned = !rb->m_freezeRotation && angle != rb->m_syncedAngle;
        if (FromB2(position) == rb->m_syncedBodyPosition && !turned)
            continue;
        Transform& t = rb->GetTransform();
        t.SetPosition({position.x, position.y, rb->m_syncedPosition.z});
        if (turned) {
            const float degrees = (angle - rb->m_syncedAngle) * Mathf::RAD2DEG;
            t.SetRotation(Quaternion::AngleAxis(degrees, Vector3::Forward()) *
                          rb->m_syncedRotation);
        }
        const WorldPose pose = ReadWorldPose(t);
        rb->m_syncedPosition = pose.position;
        rb->m_syncedRotation = pose.rotation;
        rb->m_syncedAngle = angle;
        rb->m_syncedBodyPosition = FromB2(position);
    }
}

void PhysicsWorld::Halt(Rigidbody& body, const char* what, Vector3 value) {
    if (body.m_halted)
        return;
    body.m_halted = true;
    body.m_velocity = {};
    body.m_angularVelocity = 0;
    Log::Error("Rigidbody of " + ObjectLabel(body.GetGameObject()) + ": " + what + " " +
                   Vec2Text(value) + " left the sane range; the body is stopped",
               &body.GetGameObject());
    if (!body.m_body)
        return;
    body.m_body->SetLinearVelocity({0.0f, 0.0f});
    body.m_body->SetAngularVelocity(0.0f);
    body.m_body->SetEnabled(false);
    body.m_flightOffset = false;
    // Leave the object where it last was sane.
    Transform& t = body.GetTransform();
    if (!IsSanePlanar(ReadWorldPose(t).position) && IsSanePlanar(body.m_syncedPosition))
        t.SetPosition(body.m_syncedPosition);
}

// ---------------------------------------------------------------- delivery

bool PhysicsWorld::IsLive(const Collider* collider) const {
    return collider && collider->IsAlive() && collider->m_world == this &&
           collider->IsActiveAndEnabled();
}

void PhysicsWorld::DeliverCalls() {
    if (m_queue->calls.empty())
        return;
    // Calls may destroy or switch colliders, which queues more: those wait
    // for the next step.
    std::vector<PendingCall> calls;
    calls.swap(m_queue->calls);
    for (const PendingCall& call : calls) {
        if (!IsLive(call.a.Get()) || !IsLive(call.b.Get()))
            continue;
        DeliverSide(call, *call.a.Get(), *call.b.Get(), {-call.normal.x, -call.normal.y});
        if (!IsLive(call.a.Get()) || !IsLive(call.b.Get()))
            continue;
        DeliverSide(call, *call.b.Get(), *call.a.Get(), call.normal);
    }
    if (m_queue->calls.empty()) {
        calls.clear();
        calls.swap(m_queue->calls);  // keep the capacity
    }
}

void PhysicsWorld::DeliverSide(const PendingCall& call, Collider& self, Collider& other,
                               Vector2 normal) {
    Ref<Collider> selfRef(&self), otherRef(&other);
    Ref<GameObject> objects[2] = {&self.GetGameObject(), nullptr};
    if (Rigidbody* owner = self.m_owner; owner && &owner->GetGameObject() != &self.GetGameObject())
        objects[1] = &owner->GetGameObject();

    ContactInfo info;
    info.thisCollider = &self;
    info.other = &other;
    info.otherObject = &other.GetGameObject();
    info.otherBody = other.m_owner;
    info.normal = {normal.x, normal.y, 0.0f};
    info.pointCount = call.pointCount;
    for (int i = 0; i < call.pointCount; ++i)
        info.points[i] = {call.points[i].x, call.points[i].y, 0.0f};

    for (const Ref<GameObject>& objectRef : objects) {
        GameObject* object = objectRef.Get();
        if (!object)
            continue;
        m_receivers.clear();
        for (const auto& c : object->Components())
            m_receivers.emplace_back(c.get());
        for (const Ref<Component>& ref : m_receivers) {
            if (!IsLive(selfRef.Get()) || !IsLive(otherRef.Get()))
                return;
            Component* receiver = ref.Get();
            if (!receiver || !receiver->HasCreated() || !receiver->IsActiveAndEnabled())
                continue;
            switch (call.kind) {
                case PendingCall::Kind::ContactBegin:
                    receiver->OnContactBegin(info);
                    break;
                case PendingCall::Kind::ContactEnd:
                    receiver->OnContactEnd(info);
                    break;
                case PendingCall::Kind::TriggerEnter:
                    receiver->OnTriggerEnter(other);
                    break;
                case PendingCall::Kind::TriggerExit:
                    receiver->OnTriggerExit(other);
                    break;
            }
        }
    }
}

}  // namespace host
