#pragma once
// Writes sampled clip values to the animated object and its descendants, and
// calls clip events on them. Used by the Animator only; it remembers which
// problems it has logged so a bad path or a missing method in a looping clip
// is reported once per animator, not every frame.

#include <string>
#include <unordered_set>
#include <vector>

#include "host/anim/AnimationClip.h"
#include "host/core/Ref.h"

namespace host {

class GameObject;
class Object;

class PoseWriter {
public:
    // A clip sampled at a clip-local time, with its blend weight.
    struct Layer {
        const AnimationClip* clip = nullptr;
        float time = 0;
        float weight = 1;
    };
    // The values the animated properties had when a cross-fade began; a
    // property animated by only one side of the fade blends from or to it.
    struct Snapshot {
        struct Entry {
            Ref<GameObject> target;
            AnimatedProperty property;
            float value;
        };
        std::vector<Entry> entries;
    };

    // Reads the current value of every property the clips animate under `root`.
    Snapshot Capture(GameObject& root, const AnimationClip* a, const AnimationClip* b);
    // Blends the layers (weights summing to 1) and writes the result; a
    // property whose layers weigh less than 1 takes the rest from `snapshot`.
    void Write(GameObject& root, const std::vector<Layer>& layers, const Snapshot* snapshot);
    // Calls the event's method; a missing target or method is logged once.
    void Fire(GameObject& root, const AnimationClip& clip, const AnimationEvent& event);

private:
    GameObject* Resolve(GameObject& root, const AnimationClip& clip,
                        const AnimationClip::Track& track);
    void LogOnce(const std::string& key, const std::string& message, const Object* context);

    std::unordered_set<std::string> m_logged;
};

}  // namespace host
