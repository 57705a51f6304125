#pragma once
// The animator: runs an AnimatorController's state machine on its object and
// applies the current state's clip to the object and its descendants.
//
// When it advances: each frame in its own late step (OnLateUpdate, after every
// frame step and the routines; see Engine.h), by the frame's game time (or
// real time with UpdateMode::UnscaledTime) times its speed. Within an advance:
// state times move on, a cross-fade moves on or ends, the pose is sampled and
// written (when an exit-time transition is taken, the source's last pose
// first, then the destination's), the clip events that were passed fire, then
// the applied listeners run. Late steps run in creation order, so a component
// that corrects the animated pose uses an applied listener rather than its own
// late step. A disabled animator (or one on an inactive object) does not
// advance by itself; Update(dt) advances it by hand at any time, enabled or not.
//
// Play and CrossFade take effect at once in the state info, but the pose is
// written at the next advance (Update(0) writes it now). Disabling keeps the
// state where it was. The default state is entered when the animator is first
// enabled if nothing was played before, and whenever a controller is set.
//
// Only layer 0 exists; the layer arguments are there so call sites can name it
// (-1 means layer 0 too). Another layer is logged and ignored.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/anim/AnimatorController.h"
#include "host/anim/StringHash.h"
#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"
#include "host/data/Reflection.h"

namespace host {

class GameObject;
class PoseWriter;

// A snapshot of a state being played.
struct AnimatorStateInfo {
    int32_t shortNameHash = 0;  // StringToHash of the state name; 0 when nothing plays
    // Time in the state divided by the clip length; it keeps rising past 1
    // (a looping state's whole part counts the passes). A state of length 0
    // reads 1 once it has been advanced.
    float normalizedTime = 0;
    float length = 0;  // clip length in seconds (0 without a clip or state)
    float speed = 1;   // the state's own speed
    bool loop = false;

    bool IsName(std::string_view name) const { return shortNameHash == StringToHash(name); }
};

enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    static void Reflect(TypeBuilder<Animator>& type);
    // Same as host::StringToHash.
    static int32_t StringToHash(std::string_view name) { return host::StringToHash(name); }

    // Sets the controller; the current state is dropped and its default state entered.
    void SetController(AssetRef<AnimatorController> controller);
    const AssetRef<AnimatorController>& Controller() const { return m_controller; }

    // Plays the state from `normalizedTime` (its fraction of the clip length;
    // values past 1 start in a later pass). Cancels a cross-fade. An unknown
    // state is logged and nothing changes; a layer other than 0 (or -1, the
    // default) fails a host check.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int32_t stateNameHash, int layer = -1, float normalizedTime = 0);
    // Blends from the current pose into the state over `normalizedDuration`
    // (of the destination's clip length), the destination starting at
    // `normalizedTimeOffset`. Without a current state, or with a duration of
    // 0, it is a Play. During the fade the current state info still tells the
    // source state; the next state info tells the destination.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFade(int32_t stateNameHash, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    // The same with the duration in seconds.
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0);

    // The state playing (the source during a cross-fade); a zero info when none.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The destination of a cross-fade; a zero info when not fading.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Progress of the cross-fade, 0..1 (0 when not fading).
    float TransitionWeight() const;
    // The current state's name ("" when none) and clip (nullptr when none).
    const std::string& CurrentStateName() const;
    const AnimationClip* CurrentClip() const;
    // Whether the controller has a state with that short name hash.
    bool HasState(int layer, int32_t stateNameHash) const;

    // Playback speed multiplier (default 1); a negative speed is refused (logged).
    float Speed() const { return m_speed; }
    void SetSpeed(float speed);
    AnimatorUpdateMode UpdateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_updateMode = mode; }

    // Advances by `deltaTime` seconds (times the speed) now, enabled or not:
    // samples, writes the pose, fires passed events, runs applied listeners.
    // A negative or non-finite step fails a host check.
    void Update(float deltaTime);

    // Runs `listener` after every advance of this animator has written its
    // pose, while `owner` lives (a component that corrects the animated pose),
    // until the returned subscription goes; the owner holds it.
    Subscription AddAppliedListener(const Component& owner, std::function<void()> listener);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    struct Playback;
    struct Fade;

    int ResolveState(int32_t hash, int layer, const char* caller) const;
    void EnterDefaultState();
    void Begin(int stateIndex, float normalizedTime);
    void BeginFade(int stateIndex, float seconds, float normalizedTimeOffset);
    void Advance(float scaledDelta);
    bool TakeExitTransition();  // true when a transition began
    void WritePose();
    const AnimatorState* StateOf(const Playback& playback) const;
    AnimatorStateInfo InfoOf(const Playback& playback) const;

    AssetRef<AnimatorController> m_controller;
    float m_speed = 1;
    AnimatorUpdateMode m_updateMode = AnimatorUpdateMode::Normal;

    std::unique_ptr<Playback> m_current;
    std::unique_ptr<Playback> m_next;  // destination of a cross-fade
    std::unique_ptr<Fade> m_fade;
    std::unique_ptr<PoseWriter> m_pose;  // writes sampled values to the animated objects
    uint64_t m_playGeneration = 0;       // rises at every Play or fade start
    bool m_defaultEntered = false;
    Event<> m_applied;  // the pose has been written
};

}  // namespace host
