/*
 * Simulates the engine's rigid bodies and colliders in a Box2D world and keeps transforms and
 * simulated bodies in agreement. Components hold handles to slots in two tables; joining only
 * queues a slot, and its Box2D object is made at the start of the next step. A step binds what is
 * queued, picks up changed colliders, masses and script moves, runs Box2D, writes the results to
 * the transforms and then delivers the contacts recorded on the way. A body whose position or
 * angle leaves the usable range is halted and takes no further part.
 */
#include "host/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "host/core/Check.h"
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

// Solver passes per step: more of them make contacts and joints stiffer at a higher cost.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Bind and Reshape both use it, so a collider keeps its friction when it switches between solid
// and trigger. Box2D mixes two fixtures by the square root of the product, which gives 0.2 again.
constexpr float kFriction = 0.2f;
// A collider whose transform jumps further than this in one step is placed
// there at once rather than swept (Box2D caps a step's travel at
// b2_maxTranslation, and a jump is a placement, not a push).
constexpr float kTeleportDistance = 0.5f * b2_maxTranslation;
// An eighth of a turn, half of the quarter turn Box2D allows a body in one step.
constexpr float kTeleportAngle = 0.25f * b2_pi;

b2Vec2 ToB2(Vector3 v) {
    return {v.x, v.y};
}
Vector2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// Each world stamps its own id into the handles it gives out.
std::atomic<uint32_t> g_nextWorldId{1};

// A fixture's user data holds its collider's slot index and generation.
static_assert(sizeof(uintptr_t) >= 8, "a fixture's user data must hold a collider handle");
// Slot 5 at generation 2 packs to 0x200000005, and ColliderOf splits it again. ColliderOf reads 0
// as no collider, which slot 0 at generation 0 would also give; FreeSlot therefore skips
// generation 0.
uintptr_t FixtureData(uint32_t index, uint32_t generation) {
    return (static_cast<uintptr_t>(generation) << 32) | index;
}

// The live slot `handle` names in `table`; nullptr for no handle or a stale one.
template <class Table, class Handle>
auto SlotIn(Table& table, Handle handle, uint32_t world) -> decltype(&table[0]) {
    if (handle.IsNone())
        return nullptr;
    // A foreign world or an index beyond the table is a caller's mistake and trips a check. A
    // handle that has merely gone stale is ordinary and gives nullptr without one.
    HOST_CHECK_V(handle.world == world,
                 "a physics handle was passed to a world other than the one that gave it out",
                 nullptr);
    HOST_CHECK_V(handle.index < table.size(), "a physics handle this world never gave out",
                 nullptr);
    auto& slot = table[handle.index];
    // A slot handed out at generation 1, freed and taken again is at generation 2, so the old
    // handle meets a component but not its generation. The component test covers a slot that is
    // free.
    return slot.component && slot.generation == handle.generation ? &slot : nullptr;
}

// A free slot of `table` (one given back before, else a new one), cleared
// to its defaults but for its index and generation.
template <class Table>
auto& TakeSlot(Table& table, std::vector<uint32_t>& free) {
    uint32_t index;
    if (free.empty()) {
        index = static_cast<uint32_t>(table.size());
        table.emplace_back();
    } else {
        index = free.back();
        free.pop_back();
    }
    auto& slot = table[index];
    // The reset below would wipe the generation too. It has to survive, because handles of the
    // slot's former occupant are told apart by it.
    const uint32_t generation = slot.generation;
    slot = {};
    slot.index = index;
    slot.generation = generation;
    return slot;
}

// Gives a slot back: handles to it go stale.
template <class Slot>
void FreeSlot(Slot& slot, std::vector<uint32_t>& free) {
    const uint32_t index = slot.index;
    // Raising the generation is what makes old handles fail in SlotIn. 0xffffffff wraps to 0 and
    // becomes 1.
    uint32_t generation = slot.generation + 1;
    if (generation == 0)
        generation = 1;
    slot = {};
    slot.index = index;
    slot.generation = generation;
    free.push_back(index);
}

// An entry of a pending list whose slot left before the step reached it.
constexpr uint32_t kNoSlot = 0xffffffffu;

template <class Slot>
void QueuePending(std::vector<uint32_t>& pending, Slot& slot) {
    slot.pending = true;
    slot.pendingAt = pending.size();
    pending.push_back(slot.index);
}

// Blanks the slot's entry in place, so the others keep their order.
template <class Slot>
void ClearPending(std::vector<uint32_t>& pending, Slot& slot) {
    // Removing slot 7 from {4, 7, 2} leaves {4, kNoSlot, 2}, so the pendingAt of slot 2 still
    // holds. The entry is compared first, so that a pendingAt that does not fit this list cannot
    // blank another slot's entry.
    if (slot.pendingAt < pending.size() && pending[slot.pendingAt] == slot.index)
        pending[slot.pendingAt] = kNoSlot;
    slot.pending = false;
}

// Takes `slot` out of the dense list `live`, moving the last entry into its place.
template <class Table>
void RemoveDense(std::vector<uint32_t>& live, Table& table, size_t dense) {
    // Removing position 0 from {4, 7, 9} gives {9, 7}, and slot 9 now records position 0. The
    // order of the list is not kept, so it must not shrink while a loop walks it. When the slot is
    // itself the last entry, it is written onto itself and popped.
    const uint32_t last = live.back();
    live[dense] = last;
    table[last].dense = dense;
    live.pop_back();
}

float WrapAngle(float a) {
    // The result lies between minus and plus half a turn: 340 degrees becomes -20.
    return std::remainder(a, 2.0f * b2_pi);
}

// Touching a solid shape: the body is supported or pressed, not in free flight.
bool TouchingSolid(const b2Body& body) {
    // The list also holds pairs whose bounds merely overlap, hence the IsTouching test. Sensors
    // exert no force and do not count. Before a step the answer describes the contacts left by the
    // previous one.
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
    // On the body's own object the two frames coincide, so the default placement stands.
    if (&owner.GetGameObject() == &collider.GetGameObject())
        return p;
    const Transform* body = &owner.GetTransform();
    Vector3 origin = t.LocalPosition();
    Quaternion rotation = t.LocalRotation();
    // Each round carries the point from one parent's frame to the next: scale, rotate, then shift.
    // A point at (1, 0) under a parent scaled by 2 and placed at (3, 0) becomes (5, 0). The walk
    // stops short of the body, whose own position and rotation the Box2D body supplies.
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
    // Held as Refs because the call is delivered later, when earlier calls of the same batch may
    // have destroyed either collider.
    Ref<Collider> a, b;
    Vector2 normal;  // unit, from a towards b
    Vector2 points[2];
    // Stays 0 for end and trigger calls, which carry no contact geometry.
    int pointCount = 0;
};

// Box2D calls these while its world is locked (and while bodies and fixtures
// are destroyed): they only record, the world delivers after the step.
class PhysicsWorld::ContactQueue final : public b2ContactListener {
public:
    explicit ContactQueue(const PhysicsWorld& world) : m_world(world) {}

    void BeginContact(b2Contact* contact) override { Push(*contact, true); }
    // Destroying a touching fixture or body between steps also lands here; the record then waits
    // for the next delivery. The collider's slot must still resolve at that moment, or Push drops
    // the call.
    void EndContact(b2Contact* contact) override { Push(*contact, false); }

    std::vector<PendingCall> calls;

private:
    void Push(b2Contact& contact, bool begin) {
        b2Fixture* fa = contact.GetFixtureA();
        b2Fixture* fb = contact.GetFixtureB();
        Collider* a = m_world.ColliderOf(*fa);
        Collider* b = m_world.ColliderOf(*fb);
        if (!a || !b)
            return;
        const bool trigger = fa->IsSensor() || fb->IsSensor();
        PendingCall call;
        using Kind = PendingCall::Kind;
        call.kind = trigger ? (begin ? Kind::TriggerEnter : Kind::TriggerExit)
                            : (begin ? Kind::ContactBegin : Kind::ContactEnd);
        call.a = a;
        call.b = b;
        // The geometry is copied now because Box2D updates the manifold in place as the contact
        // goes on. A Box2D manifold has at most two points, which is the room a call has.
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

    const PhysicsWorld& m_world;
};

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsConfig& config)
    : m_engine(engine),
      m_id(g_nextWorldId.fetch_add(1)),
      m_gravity(kDefaultGravity),
      m_world(std::make_unique<b2World>(ToB2(kDefaultGravity))),
      m_queue(std::make_unique<ContactQueue>(*this)) {
    // The default gravity is already in force, so a configured one that is not finite leaves the
    // world with the default.
    SetGravity(config.gravity);
    b2BodyDef ground;
    // A default body definition is static. This one has no fixtures and serves as the fixed end of
    // the joints that hold frozen axes.
    m_ground = m_world->CreateBody(&ground);
    m_world->SetContactListener(m_queue.get());
    m_engine.AddHook(this);
}

PhysicsWorld::~PhysicsWorld() {
    m_engine.RemoveHook(this);
    // Box2D keeps the listener as a raw pointer, so it is detached before the teardown.
    m_world->SetContactListener(nullptr);
    // Components that outlive the world hold only handles, which nothing
    // resolves any more: their engine has no world from here on.
    m_world.reset();
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    if (!IsUsableGravity(gravity))
        return;
    m_gravity = {gravity.x, gravity.y, 0.0f};
    m_world->SetGravity(ToB2(gravity));
    // Box2D does not integrate sleeping bodies, so one at rest would ignore the new gravity until
    // something else woke it.
    for (uint32_t i : m_bodies) {
        const BodySlot& b = m_bodySlots[i];
        if (b.body && !b.halted && b.component->UseGravity())
            b.body->SetAwake(true);
    }
}

void PhysicsWorld::OnFixedStep() {
    Step(m_engine.GetTime().fixedDeltaTime);
}

void PhysicsWorld::Step(float dt) {
    // The flag stays set while contact calls are delivered, so a component that steps the world
    // from its callback is refused as well.
    HOST_CHECK(!m_stepping, "PhysicsWorld::Step was called from inside a step or a contact call");
    // Written as a negation so that NaN is turned away along with zero and negative steps. Later
    // stages divide by dt.
    if (!(dt > 0.0f) || !std::isfinite(dt))
        return;
    m_stepping = true;
    BindPending();
    SyncColliders(dt);
    // Binding and reshaping only mark a body's mass as stale. Working it out here does it once per
    // body, however many of its colliders changed, and before the solver needs it.
    for (uint32_t i : m_bodies) {
        BodySlot& b = m_bodySlots[i];
        if (b.massDirty)
            ApplyMass(b);
    }
    SyncBodiesBeforeStep(dt);
    m_world->Step(dt, kVelocityIterations, kPositionIterations);
    SyncBodiesAfterStep(dt);
    // Callbacks run last, when Box2D is unlocked and may have bodies and fixtures destroyed, and
    // when the transforms already show this step's result.
    DeliverCalls();
    m_stepping = false;
}

// ---------------------------------------------------------------- handles

PhysicsWorld::BodySlot* PhysicsWorld::Resolve(BodyHandle handle) {
    return SlotIn(m_bodySlots, handle, m_id);
}
const PhysicsWorld::BodySlot* PhysicsWorld::Resolve(BodyHandle handle) const {
    return SlotIn(m_bodySlots, handle, m_id);
}
PhysicsWorld::ColliderSlot* PhysicsWorld::Resolve(ColliderHandle handle) {
    return SlotIn(m_colliderSlots, handle, m_id);
}
const PhysicsWorld::ColliderSlot* PhysicsWorld::Resolve(ColliderHandle handle) const {
    return SlotIn(m_colliderSlots, handle, m_id);
}

BodyHandle PhysicsWorld::HandleOf(const BodySlot& slot) const {
    return {slot.index, slot.generation, m_id};
}
ColliderHandle PhysicsWorld::HandleOf(const ColliderSlot& slot) const {
    return {slot.index, slot.generation, m_id};
}

Collider* PhysicsWorld::ColliderOf(b2Fixture& fixture) const {
    const uintptr_t data = fixture.GetUserData().pointer;
    if (data == 0)
        return nullptr;
    // The fixture belongs to this world, so the id missing from its user data is filled in. The
    // generation still exposes a slot that has been reused.
    const ColliderHandle handle{static_cast<uint32_t>(data & 0xffffffffu),
                                static_cast<uint32_t>(data >> 32), m_id};
    return Find(handle);
}

// An unattached collider has an empty owner handle, which resolves to nullptr just as a stale one
// does.
Rigidbody* PhysicsWorld::OwnerOf(ColliderHandle handle) const {
    const ColliderSlot* slot = Resolve(handle);
    const BodySlot* owner = slot ? Resolve(slot->owner) : nullptr;
    return owner ? owner->component : nullptr;
}

Rigidbody* PhysicsWorld::Find(BodyHandle handle) const {
    const BodySlot* slot = Resolve(handle);
    return slot ? slot->component : nullptr;
}

Collider* PhysicsWorld::Find(ColliderHandle handle) const {
    const ColliderSlot* slot = Resolve(handle);
    return slot ? slot->component : nullptr;
}

// ---------------------------------------------------------------- registration

ColliderHandle PhysicsWorld::AddCollider(ComponentKey, Collider& collider) {
    HOST_CHECK_V(!Resolve(collider.Handle()), "a Collider joined its world twice",
                 collider.Handle());
    ColliderSlot& slot = TakeSlot(m_colliderSlots, m_freeColliderSlots);
    slot.component = &collider;
    slot.dense = m_colliders.size();
    m_colliders.push_back(slot.index);
    // The fixture is built in the next step, once queued bodies exist for it to attach to.
    MarkPending(slot);
    return HandleOf(slot);
}

void PhysicsWorld::RemoveCollider(ComponentKey, ColliderHandle handle) {
    ColliderSlot* slot = Resolve(handle);
    HOST_CHECK(slot, "a Collider left a world it is not in");
    // The order matters. Destroying the fixture can report ended contacts, which are recorded only
    // while the slot still resolves, and unlinking from the lists reads fields that FreeSlot
    // clears.
    ReleaseFixture(*slot);
    if (slot->pending)
        ClearPending(m_pendingColliders, *slot);
    RemoveDense(m_colliders, m_colliderSlots, slot->dense);
    FreeSlot(*slot, m_freeColliderSlots);
}

BodyHandle PhysicsWorld::AddBody(ComponentKey, Rigidbody& body) {
    HOST_CHECK_V(!Resolve(body.Handle()), "a Rigidbody joined its world twice", body.Handle());
    BodySlot& slot = TakeSlot(m_bodySlots, m_freeBodySlots);
    slot.component = &body;
    slot.dense = m_bodies.size();
    m_bodies.push_back(slot.index);
    QueuePending(m_pendingBodies, slot);
    // Colliders below may belong to this body now rather than where they are.
    std::vector<Collider*> below;
    body.GetGameObject().GetComponentsInChildren(below);
    for (Collider* c : below) {
        // Their present fixtures go now, and the next step binds them again after this body has
        // been created. A collider below a nearer body simply finds that one again; one whose
        // handle does not resolve is passed over.
        if (ColliderSlot* s = Resolve(c->Handle()))
            MarkPending(*s);
    }
    return HandleOf(slot);
}

void PhysicsWorld::RemoveBody(ComponentKey, BodyHandle handle) {
    BodySlot* slot = Resolve(handle);
    HOST_CHECK(slot, "a Rigidbody left a world it is not in");
    ReleaseBody(*slot);
    if (slot->pending)
        ClearPending(m_pendingBodies, *slot);
    RemoveDense(m_bodies, m_bodySlots, slot->dense);
    FreeSlot(*slot, m_freeBodySlots);
}

// Sends a collider back to be bound from scratch. If it is already queued it keeps its place, so
// the list does not hold it twice. For a slot without a fixture the release does nothing but leave
// it unowned.
void PhysicsWorld::MarkPending(ColliderSlot& slot) {
    ReleaseFixture(slot);
    if (!slot.pending)
        QueuePending(m_pendingColliders, slot);
}

// ---------------------------------------------------------------- the calls of the components

void PhysicsWorld::ApplyChange(ComponentKey, BodyHandle handle, BodyChange change) {
    BodySlot* slot = Resolve(handle);
    if (!slot || !slot->body)
        return;  // applied when the body is created
    b2Body& body = *slot->body;
    const Rigidbody& rb = *slot->component;
    switch (change) {
        case BodyChange::Kind:
            // SetType makes Box2D recompute the mass from the shapes, so the component's mass is
            // applied again below. The velocities are cleared so that no motion carries over from
            // one kind to the other.
            slot->flightOffset = false;
            body.SetType(rb.IsKinematic() ? b2_kinematicBody : b2_dynamicBody);
            body.SetLinearVelocity({0.0f, 0.0f});
            body.SetAngularVelocity(0.0f);
            ApplyMass(*slot);
            break;
        case BodyChange::Gravity:
            body.SetGravityScale(rb.UseGravity() ? 1.0f : 0.0f);
            // Without this a body asleep in mid-air would keep hanging there after its gravity is
            // switched on.
            if (!slot->halted)
                body.SetAwake(true);
            break;
        case BodyChange::Mass:
            ApplyMass(*slot);
            break;
        case BodyChange::FreezePosition:
            UpdateConstraint(*slot);
            break;
        case BodyChange::FreezeRotation:
            body.SetFixedRotation(rb.FreezeRotation());  // recomputes the mass from the shapes
            ApplyMass(*slot);
            break;
        case BodyChange::Continuous:
            body.SetBullet(rb.IsContinuous());
            break;
    }
}

bool PhysicsWorld::ReadVelocity(ComponentKey, BodyHandle handle, Vector3& linear,
                                float& degreesPerSecond) const {
    // Until the body exists the result is false and both outputs are left untouched.
    const BodySlot* slot = Resolve(handle);
    if (!slot || !slot->body)
        return false;
    const b2Vec2 v = slot->body->GetLinearVelocity();
    linear = {v.x, v.y, 0.0f};
    degreesPerSecond = slot->body->GetAngularVelocity() * Mathf::RAD2DEG;
    return true;
}

void PhysicsWorld::WriteVelocity(ComponentKey, BodyHandle handle, Vector3 linear) {
    BodySlot* slot = Resolve(handle);
    // A halted body ignores writes and so stays at rest. A write before the body exists has no
    // effect here: CreateBody takes the starting velocity from the component.
    if (slot && slot->body && !slot->halted)
        slot->body->SetLinearVelocity(ToB2(linear));
}

void PhysicsWorld::WriteAngularVelocity(ComponentKey, BodyHandle handle, float degreesPerSecond) {
    BodySlot* slot = Resolve(handle);
    if (slot && slot->body && !slot->halted)
        slot->body->SetAngularVelocity(degreesPerSecond * Mathf::DEG2RAD);
}

void PhysicsWorld::HaltBody(ComponentKey, BodyHandle handle, const char* what, Vector3 value) {
    BodySlot* slot = Resolve(handle);
    // The body may still be waiting for its Box2D counterpart; the mark is kept and CreateBody
    // then makes it disabled.
    HOST_CHECK(slot, "a Rigidbody that is not in this world was to be halted");
    Halt(*slot, what, value);
}

bool PhysicsWorld::IsHalted(ComponentKey, BodyHandle handle) const {
    const BodySlot* slot = Resolve(handle);
    return slot && slot->halted;
}

const std::vector<Collider*>& PhysicsWorld::AttachedColliders(ComponentKey,
                                                              BodyHandle handle) const {
    // A reference is returned, so the empty answer needs storage that outlives the call. For a
    // live body it is the working list itself, which changes as colliders are bound and released.
    static const std::vector<Collider*> kNone;
    const BodySlot* slot = Resolve(handle);
    return slot ? slot->attached : kNone;
}

Rigidbody* PhysicsWorld::AttachedRigidbody(ComponentKey, ColliderHandle handle) const {
    return OwnerOf(handle);
}

// ---------------------------------------------------------------- binding

void PhysicsWorld::BindPending() {
    // Bodies come before colliders because FindOwner accepts a body only once its Box2D
    // counterpart exists.
    if (!m_pendingBodies.empty()) {
        std::vector<uint32_t> bodies;
        bodies.swap(m_pendingBodies);
        for (uint32_t i : bodies) {
            if (i == kNoSlot)
                continue;
            BodySlot& b = m_bodySlots[i];
            b.pending = false;
            CreateBody(b);
        }
        // The list keeps its room for the next batch.
        bodies.clear();
        if (m_pendingBodies.empty())
            m_pendingBodies.swap(bodies);
    }
    if (!m_pendingColliders.empty()) {
        std::vector<uint32_t> colliders;
        // The list is taken away before the walk because Bind can queue a collider again. Such an
        // entry lands in the fresh list and waits for the next step instead of extending the loop
        // over itself.
        colliders.swap(m_pendingColliders);
        for (uint32_t i : colliders) {
            if (i == kNoSlot)
                continue;
            ColliderSlot& c = m_colliderSlots[i];
            c.pending = false;
            Bind(c);  // may queue it again
        }
        colliders.clear();
        if (m_pendingColliders.empty())
            m_pendingColliders.swap(colliders);
    }
}

void PhysicsWorld::CreateBody(BodySlot& slot) {
    const Rigidbody& rb = *slot.component;
    const WorldPose pose = ReadWorldPose(rb.GetTransform());
    const float angle = PlanarAngle(pose.rotation);
    // A body with an unusable pose is still created, at the definition's default origin, because
    // its slot and colliders need something to attach to.
    const bool sane = IsSanePlanar(pose.position) && std::isfinite(angle);

    b2BodyDef def;
    def.type = rb.IsKinematic() ? b2_kinematicBody : b2_dynamicBody;
    if (sane) {
        def.position = ToB2(pose.position);
        def.angle = angle;
    }
    def.linearVelocity = ToB2(rb.KeptVelocity());
    def.angularVelocity = rb.KeptAngularVelocity() * Mathf::DEG2RAD;
    def.fixedRotation = rb.FreezeRotation();
    def.bullet = rb.IsContinuous();
    def.gravityScale = rb.UseGravity() ? 1.0f : 0.0f;
    slot.body = m_world->CreateBody(&def);
    // The synced fields record the last pose on which transform and body agreed. Before a step a
    // transform that differs from them was moved from outside; after a step a body that differs
    // from them was moved by the solver.
    slot.syncedPosition = pose.position;
    slot.syncedRotation = pose.rotation;
    slot.syncedAngle = def.angle;
    slot.syncedBodyPosition = FromB2(def.position);
    slot.flightOffset = false;
    // No fixture is attached yet, so the mass waits until the colliders have been bound.
    slot.massDirty = true;
    if (!sane) {
        Halt(slot, "position", pose.position);
    } else if (slot.halted) {
        slot.body->SetEnabled(false);  // stopped before it had a body
    } else {
        UpdateConstraint(slot);
    }
}

void PhysicsWorld::UpdateConstraint(BodySlot& slot) {
    // Frozen axes are held twice: a joint to the static ground makes the
    // solver carry the forces along them (so a body on a slope rests rather
    // than creeping down it), and the step's end puts the frozen coordinates
    // back exactly. One frozen axis is a line the body slides along; both
    // frozen, a pin. Either leaves turning to the freeze-rotation flag.
    if (slot.constraint) {
        m_world->DestroyJoint(slot.constraint);
        slot.constraint = nullptr;
    }
    const Rigidbody& rb = *slot.component;
    if (!slot.body || slot.halted || (!rb.FreezePositionX() && !rb.FreezePositionY()))
        return;
    // The joint holds the body where it is now, so after a teleport it has to be built anew.
    const b2Vec2 anchor = slot.body->GetPosition();
    if (rb.FreezePositionX() && rb.FreezePositionY()) {
        b2RevoluteJointDef def;
        def.Initialize(m_ground, slot.body, anchor);
        slot.constraint = m_world->CreateJoint(&def);
        return;
    }
    b2WheelJointDef def;
    // With x frozen the axis is (0, 1), and the body slides up and down. A wheel joint resists
    // motion across its axis but lets the body turn, where a prismatic joint would lock rotation
    // too. Its spring, limit and motor stay at their defaults, off.
    const b2Vec2 freeAxis = rb.FreezePositionX() ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f);
    def.Initialize(m_ground, slot.body, anchor, freeAxis);
    slot.constraint = m_world->CreateJoint(&def);
}

void PhysicsWorld::ApplyMass(BodySlot& slot) {
    slot.massDirty = false;
    b2Body* body = slot.body;
    if (!body || body->GetType() != b2_dynamicBody)
        return;
    // Box2D derives mass from the shapes' areas (solid shapes have density 1,
    // triggers 0); scale that to the mass field, keeping the centre of mass
    // and the shape of the inertia.
    const float mass = slot.component->Mass();
    // Starts again from the densities, so that a ratio applied earlier is not applied on top of
    // itself.
    body->ResetMassData();
    float shapesMass = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetDensity() > 0.0f) {
            b2MassData md;
            f->GetMassData(&md);
            shapesMass += md.mass;
        }
    }
    // Box2D reads and takes the inertia about the body's origin, not the centre of mass. Scaling
    // it by the same ratio as the mass keeps the two consistent when SetMassData shifts it back to
    // the centre.
    b2MassData data;
    body->GetMassData(&data);
    if (shapesMass > 0.0f) {
        // A solid 2 by 1 box has area 2 and so a shape mass of 2. With the mass field at 10 the
        // ratio is 5, and the inertia grows fivefold while the centre stays put.
        const float ratio = mass / shapesMass;
        data.mass = mass;
        data.I *= ratio;
    } else {
        // No solid shape: the body still has its mass, but nothing to turn.
        data.mass = mass;
        data.center.SetZero();
        data.I = 0;
    }
    body->SetMassData(&data);
}

PhysicsWorld::BodySlot* PhysicsWorld::FindOwner(const Collider& collider) {
    // An ancestor can own the collider only if one of the world's bodies sits
    // on it: with few bodies, comparing against them is cheaper than asking
    // each ancestor for its components.
    constexpr size_t kFewBodies = 16;
    // This also bounds the array: at most 16 entries are written, and with 17 bodies the walk
    // below asks each ancestor directly.
    const bool few = m_bodies.size() <= kFewBodies;
    const GameObject* holders[kFewBodies];
    size_t holderCount = 0;
    if (few) {
        for (uint32_t i : m_bodies) {
            const BodySlot& b = m_bodySlots[i];
            if (b.body)
                holders[holderCount++] = &b.component->GetGameObject();
        }
    }
    // The walk starts at the collider's own object, so the nearest usable body wins.
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        if (few && std::find(holders, holders + holderCount, &t->GetGameObject()) ==
                       holders + holderCount) {
            continue;
        }
        Rigidbody* b = t->GetGameObject().GetComponent<Rigidbody>();
        if (!b)
            continue;
        BodySlot* slot = Resolve(b->Handle());
        // A body that is disabled or not yet created in Box2D is passed over, and the search goes
        // on further up.
        if (slot && slot->body && b->IsActiveAndEnabled())
            return slot;
    }
    return nullptr;
}

// Expects a slot without fixture, anchor or owner, as MarkPending leaves it. It ends with the
// collider on its owner's body, on an anchor body of its own, or back in the queue.
void PhysicsWorld::Bind(ColliderSlot& slot) {
    const Collider& collider = *slot.component;
    Placement placement;
    b2Body* body = nullptr;
    BodySlot* owner = FindOwner(collider);
    if (owner) {
        placement = AttachedPlacement(collider, *owner->component);
        body = owner->body;
    } else {
        const WorldPose pose = ReadWorldPose(collider.GetTransform());
        const float angle = PlanarAngle(pose.rotation);
        if (!IsSanePlanar(pose.position) || !std::isfinite(angle)) {
            // The collider is tried again in each step while it waits, so the flag keeps the log
            // to one message.
            if (!slot.rangeLogged) {
                slot.rangeLogged = true;
                Log::Error("collider of " + ObjectLabel(collider.GetGameObject()) +
                               " is out of the sane range at " + Vec2Text(pose.position) +
                               "; it waits for a sane position",
                           &collider.GetGameObject());
            }
            QueuePending(m_pendingColliders, slot);
            return;
        }
        b2BodyDef def;
        // Kinematic rather than static, so that FollowTransform can move it with a velocity that
        // contacts respond to.
        def.type = b2_kinematicBody;
        def.position = ToB2(pose.position);
        def.angle = angle;
        slot.anchor = m_world->CreateBody(&def);
        slot.followPosition = pose.position;
        slot.followAngle = angle;
        placement.shape = collider.ShapeAtScale(pose.scale);
        body = slot.anchor;
    }

    B2ShapeStorage storage;
    b2FixtureDef def;
    // CreateFixture clones the shape, so the storage has to last just until that call.
    def.shape = &MakeB2Shape(placement.shape, placement.where, true, storage);
    def.isSensor = collider.IsTrigger();
    def.density = collider.IsTrigger() ? 0.0f : 1.0f;  // triggers add no mass
    def.friction = kFriction;
    def.userData.pointer = FixtureData(slot.index, slot.generation);
    slot.fixture = body->CreateFixture(&def);
    // What the fixture was built from is kept, so that later steps can tell whether the component
    // still matches it.
    slot.builtShape = placement.shape;
    slot.builtOffset = {placement.where.offset.x, placement.where.offset.y};
    slot.builtAngle = placement.where.angle;
    slot.builtTrigger = collider.IsTrigger();
    if (owner) {
        slot.owner = HandleOf(*owner);
        owner->attached.push_back(slot.component);
        // CreateFixture has just reset the body's mass from the densities, so the component's own
        // mass has to be applied again.
        owner->massDirty = true;
    }
}

// Undoes Bind for either arrangement. A shared body loses one fixture, while an anchor exists for
// this collider alone and goes whole, taking its fixture along.
void PhysicsWorld::ReleaseFixture(ColliderSlot& slot) {
    if (BodySlot* owner = Resolve(slot.owner)) {
        std::erase(owner->attached, slot.component);
        if (owner->body && slot.fixture)
            owner->body->DestroyFixture(slot.fixture);
        owner->massDirty = true;
    }
    slot.owner = {};
    if (slot.anchor) {
        m_world->DestroyBody(slot.anchor);
        slot.anchor = nullptr;
    }
    slot.fixture = nullptr;
}

void PhysicsWorld::ReleaseBody(BodySlot& slot) {
    // Colliders attach only to bodies that exist in Box2D, so without one there is nothing to hand
    // on.
    if (!slot.body)
        return;
    std::vector<Collider*> attached;
    // The links are cut before the body goes, in a first pass over a separate list. Otherwise
    // MarkPending in the second pass would reach a fixture Box2D has already freed, and would edit
    // the list being walked.
    attached.swap(slot.attached);
    for (Collider* c : attached) {
        if (ColliderSlot* s = Resolve(c->Handle())) {
            s->fixture = nullptr;  // destroyed with the body
            s->owner = {};
        }
    }
    m_world->DestroyBody(slot.body);  // destroys its joint too
    slot.body = nullptr;
    slot.constraint = nullptr;
    // They go to a body further up, or follow their transforms.
    for (Collider* c : attached) {
        if (ColliderSlot* s = Resolve(c->Handle()))
            MarkPending(*s);
    }
}

// ---------------------------------------------------------------- before the step

void PhysicsWorld::SyncColliders(float dt) {
    for (uint32_t i : m_colliders) {
        ColliderSlot& c = m_colliderSlots[i];
        // Still queued; Bind will read the current values.
        if (!c.fixture)
            continue;
        if (c.anchor) {
            FollowTransform(c, dt);
        } else if (const BodySlot* owner = Resolve(c.owner)) {
            const Placement p = AttachedPlacement(*c.component, *owner->component);
            if (p.shape != c.builtShape || c.component->IsTrigger() != c.builtTrigger ||
                p.where.offset.x != c.builtOffset.x || p.where.offset.y != c.builtOffset.y ||
                p.where.angle != c.builtAngle) {
                // The trigger flag is left as built, because Reshape compares it with the
                // component to choose between a new fixture and a change in place.
                c.builtShape = p.shape;
                c.builtOffset = {p.where.offset.x, p.where.offset.y};
                c.builtAngle = p.where.angle;
                Reshape(c);
            }
        }
    }
}

// Expects the built shape, offset and angle to hold the new values already.
void PhysicsWorld::Reshape(ColliderSlot& slot) {
    b2Body* body = slot.fixture->GetBody();
    const bool trigger = slot.component->IsTrigger();
    const ShapePlacement where{{slot.builtOffset.x, slot.builtOffset.y}, slot.builtAngle};
    BodySlot* owner = Resolve(slot.owner);
    if (trigger != slot.builtTrigger) {
        // A new fixture, so that what it overlaps begins again as the new kind.
        body->DestroyFixture(slot.fixture);
        B2ShapeStorage storage;
        b2FixtureDef def;
        def.shape = &MakeB2Shape(slot.builtShape, where, true, storage);
        def.isSensor = trigger;
        def.density = trigger ? 0.0f : 1.0f;
        def.friction = kFriction;
        def.userData.pointer = FixtureData(slot.index, slot.generation);
        // Destroying the old fixture reported its contacts as ended in their old kind. A solid
        // turned trigger thus gives ContactEnd, then TriggerEnter when the step finds the overlap
        // again.
        slot.fixture = body->CreateFixture(&def);
        slot.builtTrigger = trigger;
        if (owner)
            owner->massDirty = true;
        return;
    }
    // Same kind: change the shape in place, keeping its contacts.
    WriteB2Shape(slot.builtShape, where, true, *slot.fixture->GetShape());
    body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes its bounds
    // A sleeping body would not respond to its changed outline.
    body->SetAwake(true);
    if (owner)
        owner->massDirty = true;
}

void PhysicsWorld::FollowTransform(ColliderSlot& slot, float dt) {
    const Collider& collider = *slot.component;
    const WorldPose pose = ReadWorldPose(collider.GetTransform());
    const PlanarShape shape = collider.ShapeAtScale(pose.scale);
    if (shape != slot.builtShape || collider.IsTrigger() != slot.builtTrigger) {
        slot.builtShape = shape;
        Reshape(slot);
    }
    b2Body* body = slot.anchor;
    const float angle = PlanarAngle(pose.rotation);
    // Box2D keeps moving a kinematic body at its last velocity, so it has to be stopped once the
    // transform rests. The test uses the pose last followed, because the body's own integrated
    // position may differ from it by rounding.
    if (pose.position == slot.followPosition && angle == slot.followAngle) {
        // Arrived last step: stand still.
        if (body->GetLinearVelocity() != b2Vec2(0.0f, 0.0f) || body->GetAngularVelocity() != 0) {
            body->SetLinearVelocity({0.0f, 0.0f});
            body->SetAngularVelocity(0.0f);
        }
        return;
    }
    if (!IsSanePlanar(pose.position) || !std::isfinite(angle)) {
        if (!slot.rangeLogged) {
            slot.rangeLogged = true;
            Log::Error("collider of " + ObjectLabel(collider.GetGameObject()) +
                           " was moved out of the sane range to " + Vec2Text(pose.position) +
                           "; it stays where it was",
                       &collider.GetGameObject());
        }
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
        return;
    }
    // Back in range: the next excursion is logged again.
    slot.rangeLogged = false;
    slot.followPosition = pose.position;
    slot.followAngle = angle;
    // Move over the step with the velocity of the move, so that Box2D pushes
    // or stops what the collider meets; Box2D does not carry what stands on a
    // body that is merely placed.
    const b2Vec2 delta = ToB2(pose.position) - body->GetPosition();
    // Both differences are taken from where the body really is, so rounding from earlier steps
    // does not build up. Going from 179 to -179 degrees is a turn of 2, not -358.
    const float turn = WrapAngle(angle - body->GetAngle());
    if (delta.Length() > kTeleportDistance || std::fabs(turn) > kTeleportAngle) {
        body->SetTransform(ToB2(pose.position), angle);
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    } else {
        // A move of 0.1 units over a step of 0.02 seconds becomes 5 units per second.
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
    for (uint32_t i : m_bodies) {
        BodySlot& slot = m_bodySlots[i];
        b2Body* body = slot.body;
        if (!body || slot.halted)
            continue;
        const Rigidbody& rb = *slot.component;
        slot.flightOffset = false;
        const WorldPose pose = ReadWorldPose(rb.GetTransform());
        // The synced pose was read back from the transform itself, so an exact comparison works. A
        // moved parent counts as a move too. The body keeps its velocity across the teleport, and
        // with frozen rotation an untouched rotation keeps its stored angle.
        if (pose.position != slot.syncedPosition || pose.rotation != slot.syncedRotation) {
            // Moved by script: teleport.
            const float angle = rb.FreezeRotation() && pose.rotation == slot.syncedRotation
                                    ? slot.syncedAngle
                                    : PlanarAngle(pose.rotation);
            if (!IsSanePlanar(pose.position) || !std::isfinite(angle)) {
                Halt(slot, "position", pose.position);
                continue;
            }
            body->SetTransform(ToB2(pose.position), angle);
            body->SetAwake(true);
            // The old joint would drag the body back to where it was anchored.
            if (slot.constraint)
                UpdateConstraint(slot);  // hold the frozen axes at the new place
            slot.syncedPosition = pose.position;
            slot.syncedRotation = pose.rotation;
            slot.syncedAngle = angle;
            slot.syncedBodyPosition = {pose.position.x, pose.position.y};
        }
        // A sleeping body has to be left alone, since giving it a non-zero velocity would wake it.
        // Kinematic bodies take no gravity.
        if (body->GetType() != b2_dynamicBody || !body->IsAwake())
            continue;
        // The frozen coordinates are put back to this after the step.
        slot.heldPosition = FromB2(body->GetPosition());
        b2Vec2 v = body->GetLinearVelocity();
        // With gravity -10, a step of 0.02 and a speed of 5 upwards, the body enters the step at
        // 5.1. Box2D adds -0.2 and moves it at 4.9, by 0.098, which is exactly 5 * 0.02 - 0.5 * 10
        // * 0.02 * 0.02. Adding the -0.1 back afterwards leaves 4.8, the true speed.
        if (rb.UseGravity() && !TouchingSolid(*body)) {
            v -= halfStepGravity;
            slot.flightOffset = true;
        }
        if (rb.FreezePositionX())
            v.x = 0;
        if (rb.FreezePositionY())
            v.y = 0;
        body->SetLinearVelocity(v);
    }
}

// ---------------------------------------------------------------- after the step

void PhysicsWorld::SyncBodiesAfterStep(float dt) {
    const b2Vec2 halfStepGravity = (0.5f * dt) * ToB2(m_gravity);
    for (uint32_t i : m_bodies) {
        BodySlot& slot = m_bodySlots[i];
        b2Body* body = slot.body;
        if (!body || slot.halted)
            continue;
        const Rigidbody& rb = *slot.component;
        b2Vec2 position = body->GetPosition();
        const float angle = body->GetAngle();
        const b2Vec2 v = body->GetLinearVelocity();
        // Tested before anything reaches the transform, so a result that has blown up does not
        // spread into the scene.
        if (!IsSanePlanar({position.x, position.y}) || !std::isfinite(angle) ||
            !IsFinitePlanar({v.x, v.y})) {
            Halt(slot, "position", {position.x, position.y});
            continue;
        }
        if (body->GetType() == b2_dynamicBody) {
            b2Vec2 velocity = v;
            // If the body has met something solid, the solver has already settled its velocity,
            // and adding gravity now would press it into the surface.
            if (slot.flightOffset && !TouchingSolid(*body))
                velocity += halfStepGravity;
            slot.flightOffset = false;
            bool held = false;
            if (rb.FreezePositionX()) {
                velocity.x = 0;
                // Notes whether the solver let the coordinate drift, so the body is placed again
                // only when it has to be.
                held |= position.x != slot.heldPosition.x;
                position.x = slot.heldPosition.x;
            }
            if (rb.FreezePositionY()) {
                velocity.y = 0;
                held |= position.y != slot.heldPosition.y;
                position.y = slot.heldPosition.y;
            }
            if (held)
                body->SetTransform(position, angle);
            if (velocity != v)
                body->SetLinearVelocity(velocity);
        }
        const bool turned = !rb.FreezeRotation() && angle != slot.syncedAngle;
        // A body at rest leaves its transform untouched, which spares it the rounding of a
        // needless write.
        if (FromB2(position) == slot.syncedBodyPosition && !turned)
            continue;
        Transform& t = slot.component->GetTransform();
        // The simulation knows no depth, so z comes from the last synced pose.
        t.SetPosition({position.x, position.y, slot.syncedPosition.z});
        if (turned) {
            // The turn is applied as a difference on top of the synced rotation, so a tilt about
            // the other axes survives. From 0.5 to 0.6 radians it is about 5.7 degrees.
            const float degrees = (angle - slot.syncedAngle) * Mathf::RAD2DEG;
            t.SetRotation(Quaternion::AngleAxis(degrees, Vector3::Forward()) * slot.syncedRotation);
        }
        // Writing through a parent can round the values. The pose is read back so that the next
        // step compares like with like and does not take the rounding for a script's move.
        const WorldPose pose = ReadWorldPose(t);
        slot.syncedPosition = pose.position;
        slot.syncedRotation = pose.rotation;
        slot.syncedAngle = angle;
        slot.syncedBodyPosition = FromB2(position);
    }
}

void PhysicsWorld::Halt(BodySlot& slot, const char* what, Vector3 value) {
    // The first halt logs and later ones do nothing. The mark goes when the slot is given back, so
    // a body that leaves the world and joins again starts afresh.
    if (slot.halted)
        return;
    slot.halted = true;
    Rigidbody& rb = *slot.component;
    rb.ForgetVelocity();
    Log::Error("Rigidbody of " + ObjectLabel(rb.GetGameObject()) + ": " + what + " " +
                   Vec2Text(value) + " left the sane range; the body is stopped",
               &rb.GetGameObject());
    if (!slot.body)
        return;
    slot.body->SetLinearVelocity({0.0f, 0.0f});
    slot.body->SetAngularVelocity(0.0f);
    // Disabling takes the shapes out of collision, and contacts that were touching are recorded as
    // ended.
    slot.body->SetEnabled(false);
    slot.flightOffset = false;
    // Leave the object where it last was sane.
    Transform& t = rb.GetTransform();
    // After a bad script move this restores the last synced position. After a bad step the
    // transform has not been written yet and is normally still fine. A body created out of range
    // has no good position to return to and stays put.
    if (!IsSanePlanar(ReadWorldPose(t).position) && IsSanePlanar(slot.syncedPosition))
        t.SetPosition(slot.syncedPosition);
}

// ---------------------------------------------------------------- delivery

bool PhysicsWorld::IsLive(const Collider* collider) const {
    // The handle test also rules out a collider that has left this world.
    return collider && collider->IsAlive() && Resolve(collider->Handle()) &&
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
        // A pair with one side gone or switched off gets no call, an end call included.
        if (!IsLive(call.a.Get()) || !IsLive(call.b.Get()))
            continue;
        // The recorded normal points from a to b, and each side is given the one pointing at
        // itself. With b on the right, a receives (-1, 0) and b receives (1, 0).
        DeliverSide(call, *call.a.Get(), *call.b.Get(), {-call.normal.x, -call.normal.y});
        // The callbacks of the first side may have destroyed or disabled either collider.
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
    // The collider's own object is told first, then the object of the body it is attached to, if
    // that is a different one. Otherwise the second entry stays empty, so no object is told twice.
    Ref<GameObject> objects[2] = {&self.GetGameObject(), nullptr};
    if (Rigidbody* owner = OwnerOf(self.Handle());
        owner && &owner->GetGameObject() != &self.GetGameObject())
        objects[1] = &owner->GetGameObject();

    ContactInfo info;
    info.thisCollider = &self;
    info.other = &other;
    info.otherObject = &other.GetGameObject();
    info.otherBody = OwnerOf(other.Handle());
    info.normal = {normal.x, normal.y, 0.0f};
    info.pointCount = call.pointCount;
    for (int i = 0; i < call.pointCount; ++i)
        info.points[i] = {call.points[i].x, call.points[i].y, 0.0f};

    for (const Ref<GameObject>& objectRef : objects) {
        GameObject* object = objectRef.Get();
        if (!object)
            continue;
        // A callback may add or remove components, so the loop runs over a copy made of Refs. The
        // buffer is shared between calls, which works because a callback cannot start another
        // step.
        m_receivers.clear();
        for (const auto& c : object->Components())
            m_receivers.emplace_back(c.get());
        for (const Ref<Component>& ref : m_receivers) {
            // Asked again before each receiver, because the info holds plain pointers and the
            // previous callback may have destroyed what they point to.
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
