#pragma once
// An animator controller: the state machine an Animator runs. States are
// named, each plays one clip at a speed, once or looping, and may move on to
// another state after an exit time. One state is the default, entered when
// the animator starts. A shared data asset (type "AnimatorController", see
// AnimationFormat.md); it can also be built in code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/anim/AnimationClip.h"
#include "host/data/Asset.h"
#include "host/data/Reflection.h"

namespace host {

// Moves to state `to` once the state's normalized time reaches `exitTime`,
// cross-fading over `duration` (normalized to the length of the destination's
// clip; 0 switches at once).
struct AnimatorTransition {
    std::string to;
    float exitTime = 1;
    float duration = 0;
};

struct AnimatorState {
    std::string name;
    AssetRef<AnimationClip> clip;  // none plays as a state of length 0
    // The clip's asset path as a file gives it (field "clip"); loaded when the
    // controller loads, so a missing clip costs only its own state.
    std::string clipPath;
    float speed = 1;  // multiplies the animator's speed; not negative
    bool loop = false;
    std::vector<AnimatorTransition> transitions;  // the first whose exit time is reached wins

    // StringToHash(name), the state's short name hash.
    int32_t NameHash() const;
    // Clip length in seconds (0 without a clip).
    float Length() const;
};

class AnimatorController : public Asset {
public:
    static void Reflect(TypeBuilder<AnimatorController>& type);

    // Adds a state (a name already used is refused, logged); returns its index or -1.
    int AddState(AnimatorState state);
    // Sets the default state by name (must be a state of this controller).
    void SetDefaultState(std::string name);

    const std::vector<AnimatorState>& States() const { return m_states; }
    // The state with that name or short name hash; nullptr when there is none.
    const AnimatorState* FindState(std::string_view name) const;
    const AnimatorState* FindState(int32_t nameHash) const;
    // Index of the state, or -1.
    int IndexOf(int32_t nameHash) const;
    // The default state: the one named "defaultState", else the first; nullptr when empty.
    const AnimatorState* DefaultState() const;
    const std::string& DefaultStateName() const { return m_defaultState; }

protected:
    // Loads the states' clips and validates what was read: duplicate or empty
    // names, a default or a transition naming no state, clips that cannot be
    // loaded, negative speeds (each logged with the file and field).
    void OnLoaded() override;

private:
    std::string m_defaultState;
    std::vector<AnimatorState> m_states;
};

}  // namespace host
