/*
 * Turns the live scene into the plain data a jump is planned from. Observe runs once a frame and
 * compares door positions and path distances with those of the frame before, which yields the
 * opening and closing times and running directions that a single look can't show. BuildQuery then
 * reads the scene afresh and joins it with those tracks, so it depends on Observe having run for
 * the current frame: the animal, the target and the tracks come from there. Lookups of colliders
 * and their roles go through caches tied to the engine's structure version, which is why const
 * methods may change them.
 */
#include "game/autoplay/SceneWatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/GateFake.h"
#include "game/core-gameplay/Hazard.h"
#include "game/framework/ui/ScreenManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/path/PathFollower.h"
#include "host/physics/Collider.h"

namespace autoplay {

namespace {

// Cycle timing of a gate that opens and closes by itself.
struct Cycle {
    bool cycles = false;
    // Durations in seconds: firstOpen is the first opening's own length, open and close are the
    // door movements of later rounds, and the waits are the pauses spent open and closed.
    float firstOpen = 0, open = 0, close = 0, waitOpen = 0, waitClose = 0;
    // One round counted from the start of a closing to the start of the next. With close 0.5,
    // waitClose 1, open 0.5 and waitOpen 2 it lasts 4 seconds.
    float Period() const { return close + waitClose + open + waitOpen; }
};

Cycle CycleOf(const Gate& gate) {
    Cycle c;
    c.cycles = gate.CloseOpen();
    c.firstOpen = gate.OpenTime();
    c.open = gate.CloseOpenTimeOpen();
    c.close = gate.CloseOpenTimeClose();
    c.waitOpen = gate.CloseOpenTimeWaitOpen();
    c.waitClose = gate.CloseOpenTimeWaitClose();
    return c;
}

// Where a box would be with its object at `place` instead of where it is.
host::Bounds MovedTo(const host::Collider& c, host::Vector3 place) {
    // Shifts the present box by the object's displacement, keeping its size and its offset from
    // the object. A box centred at x 1.2 on an object at x 1 ends up at 3.2 when the place is x 3.
    // This holds for doors that slide without turning or scaling.
    host::Bounds b = c.WorldBounds();
    const host::Vector3 here = c.GetTransform().Position();
    b.center = b.center + (place - here);
    return b;
}

}  // namespace

// Runs before each cache lookup. Roles are dropped wholesale, since a change of parent can alter
// them, while held lists survive to be compared with their subtree. m_gathered makes the first
// call go through even if the engine's version equals the initial 0.
void SceneWatch::ForgetIfRestructured() const {
    const uint64_t version = m_engine.StructureVersion();
    if (m_gathered && version == m_structureVersion)
        return;
    m_roles.clear();
    // What a gate holds is checked against its subtree when next asked; owners
    // not asked for a while are gone or out of play.
    const int64_t frame = m_engine.GetTime().frameCount;
    // Entries are weighed only when the structure has changed: one last used in frame 100 goes at
    // a change in frame 221 or later. This keeps the map from growing as owners come and go.
    std::erase_if(m_held, [frame](const auto& e) { return e.second.usedFrame + 120 < frame; });
    m_structureVersion = version;
    m_gathered = true;
}

namespace {

// Every component of `go`'s subtree, depth-first as the hierarchy lists them,
// by instance id (negated once destroyed): the same list means the same
// colliders gathered in the same order.
void ListSubtree(const host::GameObject& go, std::vector<int64_t>& out) {
    out.push_back(go.GetInstanceID());
    // Negating the id makes the list differ as soon as a component is destroyed, even while its
    // object still lists it, so HeldBy does not keep a stale pointer.
    for (const auto& c : go.Components())
        out.push_back(c->IsAlive() ? c->GetInstanceID() : -c->GetInstanceID());
    for (const host::Transform* child : go.GetTransform().Children())
        ListSubtree(child->GetGameObject(), out);
}

}  // namespace

// Two checks guard the cached lists: an equal structure version returns them at once, and an equal
// subtree listing returns them after one walk. The reference stays good while other owners are
// added, because unordered_map does not move its elements, but a later restructuring may erase the
// entry.
const SceneWatch::Held& SceneWatch::HeldBy(const host::Component& owner) const {
    ForgetIfRestructured();
    auto [it, fresh] = m_held.try_emplace(owner.GetInstanceID());
    Held& held = it->second;
    held.usedFrame = m_engine.GetTime().frameCount;
    if (!fresh && held.version == m_structureVersion)
        return held;
    // Something was made, destroyed or moved somewhere: gather again only if it
    // was under this owner.
    m_subtree.clear();
    ListSubtree(owner.GetGameObject(), m_subtree);
    // Stamped before the comparison, so an owner whose subtree proved unchanged is not walked
    // again until the next structure change.
    held.version = m_structureVersion;
    if (!fresh && m_subtree == held.subtree)
        return held;
    // Swapping hands the new listing over without a copy and leaves the old buffer in m_subtree
    // for the next walk to reuse.
    held.subtree.swap(m_subtree);
    held.below.clear();
    held.own.clear();
    owner.GetGameObject().GetComponentsInChildren(held.below, true);
    owner.GetGameObject().GetComponents(held.own);
    return held;
}

const SceneWatch::ColliderRole& SceneWatch::RoleOf(const host::Collider& collider) const {
    ForgetIfRestructured();
    auto [it, fresh] = m_roles.try_emplace(collider.GetInstanceID());
    if (fresh) {
        // Asked only of active colliders, whose ancestors are all active.
        const host::GameObject& go = collider.GetGameObject();
        // The animal and the follower are searched for up through the ancestors, whereas a hazard
        // counts only when its component sits on the collider's own object.
        it->second.animal = go.GetComponentInParent<Character>(true) != nullptr;
        it->second.hazard = go.GetComponent<Hazard>() != nullptr;
        it->second.follower = go.GetComponentInParent<host::PathFollower>(true);
    }
    return it->second;
}

// The solid colliders of a gate's or decoy's doors (its trigger and the flag's are not).
bool SceneWatch::IsDoor(const host::Collider& c, const host::Component& owner) {
    return !c.IsTrigger() && &c.GetGameObject() != &owner.GetGameObject() && c.IsActiveAndEnabled();
}

std::vector<host::Collider*> SceneWatch::DoorColliders(const host::Component& owner) const {
    std::vector<host::Collider*> doors;
    for (host::Collider* c : HeldBy(owner).below)
        if (IsDoor(*c, owner))
            doors.push_back(c);
    return doors;
}

// Returns the first trigger on the owner's own object even when it is disabled, so callers test
// IsEnabled themselves before treating the gate as open for entry.
host::Collider* SceneWatch::TriggerOf(const host::Component& owner) const {
    for (host::Collider* c : HeldBy(owner).own)
        if (c->IsTrigger())
            return c;
    return nullptr;
}

// The left door's object: the door left of the gate's centre.
const host::GameObject* SceneWatch::LeftDoor(const Gate& gate) const {
    const float centreX = gate.GetTransform().Position().x;
    for (host::Collider* c : HeldBy(gate).below)
        if (IsDoor(*c, gate) && c->GetTransform().Position().x < centreX)
            return &c->GetGameObject();
    return nullptr;
}

void SceneWatch::Observe() {
    const GameManager* game = GameManager::ExistingInstance();
    Character* animal = game ? game->CurrentCharacter() : nullptr;
    // Must be worked out before m_animal and m_lastAnimalY are overwritten below, as it compares
    // against the previous frame. A newly controlled animal therefore starts at 0 standing frames
    // and reaches 1 in the next frame if it has not moved.
    const bool still = animal && animal == m_animal &&
                       std::fabs(animal->GetTransform().Position().y - m_lastAnimalY) < 1e-4f;
    const bool idle = animal && !animal->IsJumping() && !animal->IsChargingJump() &&
                      !animal->IsKilled() && !animal->IsPuppet();
    m_standingFrames = still && idle ? m_standingFrames + 1 : 0;
    m_animal = animal;
    if (animal)
        m_lastAnimalY = animal->GetTransform().Position().y;

    const auto* screens = OBUserInterface::ScreenManager::ExistingInstance();
    m_topScreen = screens && !screens->GetScreenStackPaths().empty()
                      ? screens->GetScreenStackPaths().back()
                      : std::string();
    ObserveGates();
    ObservePaths();
}

// Tracks the doors first and picks the target second, so phases go on being recorded while there
// is no animal. The target is the lowest gate above the animal with an enabled trigger: with the
// animal at y 0 and gates at 4 and 9, the one at 4 wins in whatever order they are found.
void SceneWatch::ObserveGates() {
    const int64_t frame = m_engine.GetTime().frameCount;
    const double now = m_engine.GetTime().time;
    m_target = nullptr;
    m_targetReadable = false;
    float targetY = 1e9f;
    const float animalY = m_animal ? m_animal->GetTransform().Position().y : 0.0f;
    for (Gate* gate : m_engine.FindObjectsOfType<Gate>()) {
        const host::GameObject* left = LeftDoor(*gate);
        if (!left)
            continue;
        const float x = left->GetTransform().Position().x;
        auto [it, fresh] = m_gates.try_emplace(gate->GetInstanceID());
        GateTrack& t = it->second;
        if (!fresh) {
            const float dx = x - t.lastX;
            // The left door slides left to open, so falling x means opening. Moves under 1e-5
            // count as standing still.
            const int dir = std::fabs(dx) < 1e-5f ? 0 : (dx < 0 ? +1 : -1);
            // Only a change of direction marks a start, so the later frames of one movement leave
            // the time alone. The first opening is kept for good, while each new closing replaces
            // the last. A closing set off by the trigger is recorded too, but BuildQuery uses
            // these times only while the gate is armed.
            if (dir != 0 && dir != t.movingDir) {
                if (dir > 0 && t.firstOpenStart < 0)
                    t.firstOpenStart = now;
                if (dir < 0)
                    t.lastCloseStart = now;
            }
            t.movingDir = dir;
        }
        t.lastX = x;
        t.seenFrame = frame;

        host::Collider* trigger = TriggerOf(*gate);
        if (!m_animal || !trigger || !trigger->IsEnabled())
            continue;
        const float y = gate->GetTransform().Position().y;
        if (y <= animalY || y >= targetY)
            continue;
        targetY = y;
        m_target = gate;
        const Cycle cycle = CycleOf(*gate);
        // Judged afresh for each better candidate, so the final value belongs to the chosen gate.
        // A plain gate needs two looks, since a fresh track has no earlier x to show whether its
        // doors are moving.
        m_targetReadable = cycle.cycles ? t.firstOpenStart >= 0 : (!fresh && t.movingDir == 0);
    }
    std::erase_if(m_gates, [frame](const auto& e) { return e.second.seenFrame != frame; });
}

void SceneWatch::ObservePaths() {
    const int64_t frame = m_engine.GetTime().frameCount;
    for (host::PathFollower* f : m_engine.FindObjectsOfType<host::PathFollower>()) {
        auto [it, fresh] = m_paths.try_emplace(f->GetInstanceID());
        PathTrack& t = it->second;
        const float d = f->Distance();
        if (d > t.lastDistance + 1e-5f)
            t.forward = true;
        // The checks below have the last word: at either end the direction is set by the position,
        // not by the movement that led there, so a hazard that has just reached the far end
        // already counts as running back.
        if (d < t.lastDistance - 1e-5f)
            t.forward = false;
        if (d <= 0)
            t.forward = true;
        if (d >= f->Length())
            t.forward = false;
        // On the first look lastDistance is just the initial 0 and says nothing about movement, so
        // running forwards is assumed unless the follower is already at the end.
        if (fresh)
            t.forward = d < f->Length();
        t.lastDistance = d;
        t.seenFrame = frame;
    }
    std::erase_if(m_paths, [frame](const auto& e) { return e.second.seenFrame != frame; });
}

FlightQuery SceneWatch::BuildQuery(float launchTime) const {
    FlightQuery q;
    if (!m_animal)
        return q;
    const host::TimeState& time = m_engine.GetTime();
    const double now = time.time;
    q.launchTime = launchTime;
    // Subtracted in double and narrowed afterwards, so a small difference stays precise however
    // long the game has run. With fixedTime 9.98 and time 9.99 it is -0.01.
    q.firstStepTime = static_cast<float>(time.fixedTime - now);
    q.step = time.fixedDeltaTime;
    if (host::Collider* own = m_animal->GetGameObject().GetComponent<host::Collider>()) {
        const host::Bounds b = own->WorldBounds();
        q.animalCentre = b.center;
        q.animalExtents = b.extents;
    } else {
        q.animalCentre = m_animal->GetTransform().Position();
    }
    const float ax = q.animalCentre.x, bottom = q.animalCentre.y - q.animalExtents.y;
    // Height filter from half a unit below the animal's feet to 16 above its centre. The filter
    // below it keeps what reaches within 1.5 units of the animal's x.
    auto nearby = [&](const host::Bounds& b) {
        return b.Max().y > bottom - 0.5f && b.Min().y < q.animalCentre.y + 16.0f;
    };
    auto inColumn = [&](const host::Bounds& b) {
        return b.Min().x < ax + 1.5f && b.Max().x > ax - 1.5f;
    };

    // Gates: their triggers, and their doors with the schedule they follow.
    std::vector<const host::Collider*> doorColliders;
    auto addDoors = [&](const host::Component& owner, int index, host::Vector3 closedL,
                        host::Vector3 closedR, host::Vector3 openL, host::Vector3 openR,
                        const std::vector<Window>& windows, bool scheduled) {
        const float centreX = owner.GetTransform().Position().x;
        for (host::Collider* c : DoorColliders(owner)) {
            // Noted before the height test, so the last loop passes over doors that are out of
            // range as well. Otherwise a door under a running path follower could come back as a
            // path obstacle, which skips that test.
            doorColliders.push_back(c);
            const host::Bounds now = c->WorldBounds();
            if (!nearby(now))
                continue;
            const bool isLeft = c->GetTransform().Position().x < centreX;
            Obstacle o;
            o.now = now;
            o.motion = Obstacle::Motion::Door;
            o.door.gate = index;
            o.door.closed = MovedTo(*c, isLeft ? closedL : closedR);
            o.door.open = MovedTo(*c, isLeft ? openL : openR);
            o.door.scheduled = scheduled;
            o.door.openWindows = windows;
            q.obstacles.push_back(o);
        }
    };
    for (Gate* gate : m_engine.FindObjectsOfType<Gate>()) {
        host::Collider* trigger = TriggerOf(*gate);
        const host::Bounds volume = trigger ? trigger->WorldBounds() : host::Bounds();
        // Taken before the push, so it is the place this gate gets in q.gates. Gates without a
        // trigger are added too, unarmed, and their doors still count as obstacles.
        const int index = static_cast<int>(q.gates.size());
        GateTrigger g;
        g.volume = volume;
        g.armed = trigger && trigger->IsEnabled() && !gate->Triggered();
        g.closeTime = gate->CloseTime();
        g.target = gate == m_target;
        q.gates.push_back(g);
        std::vector<Window> windows;
        const Cycle cycle = CycleOf(*gate);
        // An armed cycling gate whose phase has not been seen stays scheduled with no windows, so
        // its doors are never expected to be open.
        const bool scheduled = cycle.cycles && g.armed;
        auto track = m_gates.find(gate->GetInstanceID());
        if (scheduled && track != m_gates.end()) {
            const GateTrack& t = track->second;
            // Open spans follow from the latest start of a closing (or the first opening),
            // narrowed for the frames each wait may run over.
            double closeStart = -1;
            if (t.lastCloseStart >= 0) {
                closeStart = t.lastCloseStart;
            } else if (t.firstOpenStart >= 0) {
                // Before any closing has been seen, the phase comes from the first opening. Begun
                // at 10 with firstOpen 0.5 and waitOpen 2, it stands open from 10.5 to 12.5, which
                // at time 10 gives the window 0.6 to 2.4.
                const double openFrom = t.firstOpenStart + cycle.firstOpen;
                closeStart = openFrom + cycle.waitOpen;
                windows.push_back({static_cast<float>(openFrom - now) + 0.1f,
                                   static_cast<float>(closeStart - now) - 0.1f});
            }
            if (closeStart >= 0) {
                // Four rounds ahead, each open from the end of its opening to the next closing.
                // With the 4-second round above, a closing begun at 10 and the time at 11, round 0
                // is open from 12 to 14, giving 1.1 to 2.9 after the slack. Round 1 gives 5.14 to
                // 6.86, as the slack grows with the drift that may build up.
                for (int k = 0; k < 4; ++k) {
                    const double from = closeStart + k * cycle.Period() + cycle.close +
                                        cycle.waitClose + cycle.open;
                    const double to = closeStart + (k + 1) * cycle.Period();
                    const float slack = 0.1f + 0.04f * static_cast<float>(k);
                    windows.push_back({static_cast<float>(from - now) + slack,
                                       static_cast<float>(to - now) - slack});
                }
            }
        }
        addDoors(*gate, index, gate->ClosedPositionLeft(), gate->ClosedPositionRight(),
                 gate->OpenPositionLeft(), gate->OpenPositionRight(), windows, scheduled);
    }
    for (GateFake* fake : m_engine.FindObjectsOfType<GateFake>()) {
        host::Collider* trigger = TriggerOf(*fake);
        const int index = static_cast<int>(q.gates.size());
        GateTrigger g;
        g.volume = trigger ? trigger->WorldBounds() : host::Bounds();
        g.armed = trigger && trigger->IsEnabled() && !fake->Triggered();
        g.closeTime = fake->CloseTime();
        // target keeps its default false, so a decoy is an obstacle with closing doors but not
        // something to land on.
        q.gates.push_back(g);
        addDoors(*fake, index, fake->ClosedPositionLeft(), fake->ClosedPositionRight(),
                 fake->OpenPositionLeft(), fake->OpenPositionRight(), {}, false);
    }

    // Everything else solid, and the hazards with the paths they run.
    for (host::Collider* c : m_engine.FindObjectsOfType<host::Collider>()) {
        // The activity test also has to come before RoleOf, which counts on active colliders and
        // keeps its answer until the structure changes.
        if (c->IsTrigger() || !c->IsActiveAndEnabled())
            continue;
        if (std::find(doorColliders.begin(), doorColliders.end(), c) != doorColliders.end())
            continue;
        const ColliderRole& role = RoleOf(*c);
        // The animal itself, and the others waiting or leaving at a swap.
        if (role.animal)
            continue;
        Obstacle o;
        o.now = c->WorldBounds();
        o.kind = role.hazard ? Obstacle::Kind::Hazard : Obstacle::Kind::Solid;
        host::PathFollower* follower = role.follower;
        if (follower && follower->IsPlaying() && follower->Speed() > 0) {
            const host::Transform& mover = follower->GetTransform();
            const host::Transform* frame = mover.Parent();
            o.motion = Obstacle::Motion::Path;
            // Points are stored relative to the mover's parent, so they are brought into world
            // space, or taken as they are when there is no parent.
            for (const host::Vector3& p : follower->Points())
                o.path.points.push_back(frame ? frame->TransformPoint(p) : p);
            o.path.closed = follower->Closed();
            o.path.pingPong = follower->Mode() == host::PathLoopMode::PingPong;
            o.path.speed = follower->Speed();
            o.path.distance = follower->Distance();
            auto track = m_paths.find(follower->GetInstanceID());
            o.path.forward = track == m_paths.end() || track->second.forward;
            // Lets the path, which describes the mover, give the centre of the box, which may sit
            // on a child some way off.
            o.path.offset = o.now.center - mover.Position();
        } else if (!nearby(o.now) || !inColumn(o.now)) {
            continue;
        }
        q.obstacles.push_back(o);
    }
    return q;
}

}  // namespace autoplay
