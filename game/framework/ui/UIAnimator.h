#pragma once
// Plays named states of the object's animator and calls back when the
// played state ends, for every animated UI element (screens, popups,
// toggles) and the animal. Each frame it follows the animator: a state it
// asked for becomes the active one once the animator reports it, the active
// state finishes when its time reaches the end, its clip is empty or the
// animator has moved to another state, and states the animator enters by
// itself become active when they are listed. After each animator advance it
// can keep positions relative to where a play began.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Event.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBCore {

class UIAnimator : public BaseBehaviour {
public:
    // One playable state as listed in the editor.
    struct UIAnimState {
        std::string animationName;  // a state name of the animator's controller
        bool isPositionRelative = false;
        bool overrideFirstPosition = false;
        int32_t animationNameHash = -1;  // -1 until computed

        // The cached hash of the name (computed on first use).
        int32_t GetAnimNameHash();
        static void Reflect(host::TypeBuilder<UIAnimState>& type);
    };

    static void Reflect(host::TypeBuilder<UIAnimator>& type);
    UIAnimator();
    ~UIAnimator() override;

    // Plays the listed state `animationName` on layer 0, from `startTime`
    // (normalised) or cross-fading over `crossFade` (normalised to the
    // state's length). `onFinished` replaces any pending callback and runs
    // once when this play ends. Nothing is played, and false returned, when
    // the animator is missing or disabled, when `checkIsPlayingFirst` and the
    // state already plays, when the object is inactive, or when the state is
    // not listed.
    bool PlayAnimation(const std::string& animationName, std::function<void()> onFinished = nullptr,
                       float startTime = 0.0f, bool checkIsPlayingFirst = false,
                       float crossFade = 0.0f);
    // PlayAnimation(animationName) for buttons and animation events of
    // templates, which call methods by name with one argument.
    void Play(const std::string& animationName) { PlayAnimation(animationName); }
    bool HasAnimationStateWithName(std::string_view stateName) const;
    // The active state's name, or "".
    std::string GetCurrentAnim() const;
    // The list itself; it may be changed at any time, also while a state plays:
    // a play whose state leaves the list ends there (its callback runs).
    std::vector<UIAnimState>& GetAnimationList() { return m_animStates; }
    // Adds a state with that name unless one is listed.
    void AddState(const std::string& name);
    // Renames the state at `index` (its hash is recomputed on next use);
    // an index outside the list is logged and ignored.
    void ChangeAnimaState(int index, const std::string& animationName);
    void SetAnimator(host::Animator* animator);
    host::Animator* GetAnimator() const { return m_animator.Get(); }
    void SetAnimatorSpeed(float speed);
    // Disables the animator.
    void StopAnimator();
    // Takes the pending finished callback and runs it (for animation events).
    void AnimationFinished();

    // Editor flags.
    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = true;
    bool m_turnOnAnimatorOnEnable = true;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    UIAnimState* FindState(std::string_view name);
    UIAnimState* FindStateByHash(int32_t hash);
    // The listed state at `index`, or none when the index is -1 or the list has
    // since shrunk below it.
    UIAnimState* StateAt(int index);
    const UIAnimState* StateAt(int index) const;
    // Where the state named `name`, taken at `index`, is listed now: the same
    // index while the list is unchanged there, else wherever the state went;
    // -1 when it has left the list.
    int Follow(int index, const std::string& name) const;
    // Finds the active and incoming states again after changes to the list; a
    // requested play whose state left it ends here.
    void FollowListChanges();
    void Activate(int index);
    void FinishCheck(int32_t currentHash, float normalizedTime, float length);
    void StartCheck(int32_t currentHash);
    void ApplyPosition();
    void Listen();

    std::vector<UIAnimState> m_animStates;
    host::Ref<host::Animator> m_animator;
    host::Ref<host::Animator> m_listening;  // the animator whose advances we follow
    host::Subscription m_applied;           // to m_listening's applied pose

    host::Vector3 m_startPosition;
    bool m_animStarted = false;
    std::function<void()> m_animFinishedCallback;
    int m_activeUIAnimState = -1;    // index in m_animStates, -1 for none
    int m_incomingUIAnimState = -1;  // index in m_animStates, -1 for none
    // The names those indices stood for when taken: the list is handed out and
    // may change under them.
    std::string m_activeName;
    std::string m_incomingName;
    bool m_activeAnimHasFinished = true;
    float m_currentClipTime = 0;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;
};

}  // namespace OBCore
