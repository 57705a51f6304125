/*
 * Holds the named states that an Animator plays and finds them by name, hash or index. States come
 * in by two ways: AddState checks each one as code adds it, while values set through the reflected
 * fields are checked afterwards by OnLoaded. Both keep names non-empty and unique, so that a name
 * in a transition or as the default stands for one state. Returned state pointers go into the
 * vector and last only until the list changes.
 */
#include "host/anim/AnimatorController.h"

#include <cmath>
#include <unordered_set>

#include "host/anim/StringHash.h"
#include "host/core/Log.h"
#include "host/data/Assets.h"
#include "host/data/JsonRead.h"

namespace host {

namespace {

std::string StateField(size_t index, std::string_view field) {
    return "states[" + std::to_string(index) + "]." + std::string(field);
}

}  // namespace

int32_t AnimatorState::NameHash() const {
    return StringToHash(name);
}

float AnimatorState::Length() const {
    return clip ? clip->Length() : 0.0f;
}

void AnimatorController::Reflect(TypeBuilder<AnimatorController>& type) {
    type.Field("defaultState", &AnimatorController::m_defaultState)
        .Field("states", &AnimatorController::m_states);
}

// States are only appended here, so earlier indices stay right, but the push may move the vector's
// storage and leave older state pointers dangling. The clip has to be set by the caller, as
// clipPath is not loaded here.
int AnimatorController::AddState(AnimatorState state) {
    if (state.name.empty()) {
        Log::Error("animator controller \"" + Path() + "\": a state needs a name");
        return -1;
    }
    if (FindState(state.name)) {
        Log::Error("animator controller \"" + Path() + "\": state \"" + state.name +
                   "\" already exists");
        return -1;
    }
    // The negated comparison replaces NaN as well as negative speeds.
    if (!(state.speed >= 0))
        state.speed = 1;
    m_states.push_back(std::move(state));
    return static_cast<int>(m_states.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string name) {
    if (!FindState(name)) {
        Log::Error("animator controller \"" + Path() + "\": no state \"" + name +
                   "\" to be the default");
        return;
    }
    m_defaultState = std::move(name);
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& state : m_states) {
        if (state.name == name)
            return &state;
    }
    return nullptr;
}

const AnimatorState* AnimatorController::FindState(int32_t nameHash) const {
    int index = IndexOf(nameHash);
    return index < 0 ? nullptr : &m_states[static_cast<size_t>(index)];
}

int AnimatorController::IndexOf(int32_t nameHash) const {
    // The hashes are computed from the names at each call. If two names shared a hash, the first
    // in the list would be found.
    for (size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].NameHash() == nameHash)
            return static_cast<int>(i);
    }
    return -1;
}

const AnimatorState* AnimatorController::DefaultState() const {
    if (m_states.empty())
        return nullptr;
    const AnimatorState* named = FindState(m_defaultState);
    return named ? named : &m_states.front();
}

void AnimatorController::OnLoaded() {
    const DataSite site{Path(), {}, "AnimatorController", true};
    // Validate states first: transitions and the default must name a kept state.
    std::vector<AnimatorState> kept;
    // The index each kept state had in the file, so that later messages point to the right entry:
    // if states[1] is dropped, kept[1] is still reported as states[2].
    std::vector<size_t> keptSource;
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < m_states.size(); ++i) {
        AnimatorState& state = m_states[i];
        if (state.name.empty()) {
            LogDataError(site, StateField(i, "name"), "expected a state name; state ignored");
            continue;
        }
        // The insert both tests and records the name, so the first state of a name is kept.
        if (!names.insert(state.name).second) {
            LogDataError(site, StateField(i, "name"),
                         "state \"" + state.name + "\" is listed twice; the later one is ignored");
            continue;
        }
        if (!state.clipPath.empty()) {
            state.clip = Assets::Load<AnimationClip>(state.clipPath);
            // A state whose clip fails to load stays in the list, so transitions that name it
            // remain valid.
            if (!state.clip) {
                LogDataError(site, StateField(i, "clip"),
                             "clip \"" + state.clipPath + "\" could not be loaded; state \"" +
                                 state.name + "\" plays with length 0");
            }
        }
        if (!(state.speed >= 0) || !std::isfinite(state.speed)) {
            LogDataError(site, StateField(i, "speed"),
                         "expected a finite speed of 0 or more; 1 is used");
            state.speed = 1;
        }
        kept.push_back(std::move(state));
        keptSource.push_back(i);
    }
    // This needs a pass of its own, because a transition may name a state that is listed after the
    // one it leaves.
    for (size_t k = 0; k < kept.size(); ++k) {
        std::vector<AnimatorTransition> transitions;
        const auto& list = kept[k].transitions;
        for (size_t t = 0; t < list.size(); ++t) {
            AnimatorTransition transition = list[t];
            // For a state read from index 2 and its second transition this gives
            // states[2].transitions[1], to which the field's name is added.
            const std::string where =
                StateField(keptSource[k], "transitions[") + std::to_string(t) + "]";
            if (!names.count(transition.to)) {
                LogDataError(site, where + ".to",
                             "no state \"" + transition.to + "\"; transition ignored");
                continue;
            }
            if (!(transition.exitTime >= 0) || !std::isfinite(transition.exitTime)) {
                LogDataError(site, where + ".exitTime",
                             "expected a normalized time of 0 or more; 1 is used");
                transition.exitTime = 1;
            }
            if (!(transition.duration >= 0) || !std::isfinite(transition.duration)) {
                LogDataError(site, where + ".duration",
                             "expected a normalized duration of 0 or more; 0 is used");
                transition.duration = 0;
            }
            transitions.push_back(std::move(transition));
        }
        // `list` refers to the vector that is replaced here, so it must not be read after this.
        kept[k].transitions = std::move(transitions);
    }
    m_states = std::move(kept);
    // An empty default is no error: DefaultState then takes the first state.
    if (!m_defaultState.empty() && !FindState(m_defaultState)) {
        LogDataError(site, "defaultState",
                     "no state \"" + m_defaultState + "\"; the first state is the default");
        m_defaultState.clear();
    }
    if (m_states.empty())
        LogDataError(site, "states", "the controller has no states");
}

}  // namespace host
