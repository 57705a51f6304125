#pragma once
// The built-in player's eyes: reads the running scene once per frame (the
// animal, the gates and decoys with their doors and triggers, hazards and
// their paths, the screen on top) and remembers what only shows over time
// (when a cycling gate's doors began to move, which way a hazard runs).
// It only reads: it never moves an object or calls into the game.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/autoplay/FlightModel.h"

namespace host {
class Collider;
class Component;
class Engine;
class PathFollower;
}  // namespace host
class Character;
class Gate;
namespace host {
class GameObject;
}

namespace autoplay {

class SceneWatch {
public:
    explicit SceneWatch(host::Engine& engine) : m_engine(engine) {}

    // Looks at the scene as the last frame left it.
    void Observe();

    // The animal the player controls, when there is one.
    Character* Animal() const { return m_animal; }
    // It has stood still on something for `StandingFrames()` frames and takes a press.
    int StandingFrames() const { return m_standingFrames; }
    // The open gate above the animal, or null.
    Gate* Target() const { return m_target; }
    // The target's doors are where a jump can be planned against: a plain gate
    // has finished opening, a cycling gate has shown its cycle's phase.
    bool TargetReadable() const { return m_targetReadable; }
    // Resource path of the screen on top ("" when none).
    const std::string& TopScreen() const { return m_topScreen; }

    // What a jump launched `launchTime` seconds from now meets (speed filled in by the caller).
    FlightQuery BuildQuery(float launchTime) const;

private:
    struct GateTrack {
        float lastX = 0;             // left door's world x in the last frame
        int movingDir = 0;           // +1 opening, -1 closing, 0 still
        double firstOpenStart = -1;  // game time its first opening began
        double lastCloseStart = -1;  // game time its latest cycle closing began
        int64_t seenFrame = 0;
    };
    struct PathTrack {
        float lastDistance = 0;
        bool forward = true;
        int64_t seenFrame = 0;
    };

    // What a gate or decoy holds: every collider of its subtree (inactive ones
    // too, depth-first as the hierarchy lists them) and its own colliders.
    struct Held {
        std::vector<host::Collider*> below;
        std::vector<host::Collider*> own;
        std::vector<int64_t> subtree;  // what the lists were gathered from
        uint64_t version = 0;          // the structure version they were last checked at
        int64_t usedFrame = 0;
    };
    // How a collider counts in a query, from its object and its ancestors.
    struct ColliderRole {
        bool animal = false;  // on the animal or one waiting at a swap
        bool hazard = false;
        host::PathFollower* follower = nullptr;  // the path it runs along
    };
    // Both are gathered once and kept until the scene's structure changes
    // (what an owner holds: until its own subtree changes).
    void ForgetIfRestructured() const;
    const Held& HeldBy(const host::Component& owner) const;
    const ColliderRole& RoleOf(const host::Collider& collider) const;
    static bool IsDoor(const host::Collider& collider, const host::Component& owner);
    std::vector<host::Collider*> DoorColliders(const host::Component& owner) const;
    host::Collider* TriggerOf(const host::Component& owner) const;
    const host::GameObject* LeftDoor(const Gate& gate) const;

    void ObserveGates();
    void ObservePaths();

    host::Engine& m_engine;
    Character* m_animal = nullptr;
    float m_lastAnimalY = 0;
    int m_standingFrames = 0;
    Gate* m_target = nullptr;
    bool m_targetReadable = false;
    std::string m_topScreen;
    std::map<int64_t, GateTrack> m_gates;
    std::map<int64_t, PathTrack> m_paths;
    mutable uint64_t m_structureVersion = 0;
    mutable bool m_gathered = false;
    mutable std::unordered_map<int64_t, Held> m_held;
    mutable std::vector<int64_t> m_subtree;  // scratch for HeldBy
    mutable std::unordered_map<int64_t, ColliderRole> m_roles;
};

}  // namespace autoplay
