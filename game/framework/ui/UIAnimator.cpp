/*
 * Turns requests for named animator states into tracked plays, each ending in at most one
 * callback. PlayAnimation records a request as incoming and starts the animator; OnUpdate then
 * waits until the animator reports that state's hash and makes it active. On other frames
 * FinishCheck ends the active play before StartCheck adopts a listed state the animator entered by
 * itself. ApplyPosition runs from the animator's applied listener, outside that update, and works
 * from the start position and flags the play left behind. States are held as index plus name,
 * because the list can change between frames.
 */
#include "game/framework/ui/UIAnimator.h"

#include <limits>

#include "game/framework/boot/SharedSystems.h"
#include "game/framework/services/FrameworkLogger.h"
#include "host/anim/AnimationClip.h"
#include "host/anim/Animator.h"
#include "host/anim/StringHash.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace OBCore {
namespace {

// Which local position axes the clip drives on the animated object itself.
struct AnimatedAxes {
    bool x = false, y = false, z = false;
    bool Any() const { return x || y || z; }
};

AnimatedAxes PositionAxesOf(const host::AnimationClip* clip) {
    AnimatedAxes axes;
    if (!clip)
        return axes;
    for (const host::AnimationClip::Track& track : clip->Tracks()) {
        // A track with a path drives a child, which does not move this object.
        if (!track.path.empty())
            continue;
        axes.x = axes.x || track.property == host::AnimatedProperty::PositionX;
        axes.y = axes.y || track.property == host::AnimatedProperty::PositionY;
        axes.z = axes.z || track.property == host::AnimatedProperty::PositionZ;
    }
    return axes;
}

// Zeroes the axes the clip leaves alone, so adding the result does not move them: (5, 2, 0) with
// only x driven gives (5, 0, 0).
host::Vector3 Masked(host::Vector3 v, const AnimatedAxes& axes) {
    return {axes.x ? v.x : 0, axes.y ? v.y : 0, axes.z ? v.z : 0};
}

}  // namespace

int32_t UIAnimator::UIAnimState::GetAnimNameHash() {
    // -1 is the mark for "not computed"; a name that really hashed to -1 would only be hashed
    // again on each call.
    if (animationNameHash == -1)
        animationNameHash = host::StringToHash(animationName);
    return animationNameHash;
}

void UIAnimator::UIAnimState::Reflect(host::TypeBuilder<UIAnimState>& type) {
    type.Field("animationName", &UIAnimState::animationName)
        .Field("isPositionRelative", &UIAnimState::isPositionRelative)
        .Field("overrideFirstPosition", &UIAnimState::overrideFirstPosition);
}

void UIAnimator::Reflect(host::TypeBuilder<UIAnimator>& type) {
    type.Field("m_animStates", &UIAnimator::m_animStates)
        .Field("m_animator", &UIAnimator::m_animator)
        .Field("m_useFirstFrameHack", &UIAnimator::m_useFirstFrameHack)
        .Field("m_continueAnimationOnEnable", &UIAnimator::m_continueAnimationOnEnable)
        .Field("m_turnOnAnimatorOnEnable", &UIAnimator::m_turnOnAnimatorOnEnable)
        .Method("AnimationFinished", &UIAnimator::AnimationFinished)
        .Method("Play", &UIAnimator::Play);
}

UIAnimator::UIAnimator() = default;
UIAnimator::~UIAnimator() = default;

// ---------------------------------------------------------------- lifecycle

void UIAnimator::OnCreate() {
    // An animator that is already set wins over the one on this object.
    if (!m_animator)
        m_animator = GetGameObject().GetComponent<host::Animator>();
    Listen();
}

void UIAnimator::OnEnable() {
    host::Animator* animator = m_animator.Get();
    if (!animator)
        return;
    // With the flag off the animator is disabled here, and PlayAnimation refuses requests until
    // something enables it.
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    // The list may have changed since the last update, so the index is found again before it is
    // used.
    m_activeUIAnimState = Follow(m_activeUIAnimState, m_activeName);
    UIAnimState* active = StateAt(m_activeUIAnimState);
    if (active && m_continueAnimationOnEnable)
        animator->Play(active->GetAnimNameHash(), 0, m_currentClipTime);
}

void UIAnimator::OnStart() {
    // Some templates need their first pose before the first frame is drawn.
    if (m_useFirstFrameHack) {
        if (host::Animator* animator = m_animator.Get())
            animator->Update(0.02f);
    }
}

void UIAnimator::OnDisable() {
    if (host::Animator* animator = m_animator.Get())
        animator->SetEnabled(false);
}

void UIAnimator::OnDestroy() {
    // The listener captures this object, so the subscription must not outlive it.
    m_applied.Reset();
    m_listening.Reset();
    BaseBehaviour::OnDestroy();
}

void UIAnimator::Listen() {
    host::Animator* animator = m_animator.Get();
    // OnUpdate calls this every frame, so an unchanged animator must return before a new
    // subscription is made.
    if (m_listening.Get() == animator)
        return;
    // Dropped even when the new animator is none; otherwise the former one would go on triggering
    // ApplyPosition.
    m_applied.Reset();
    m_listening = animator;
    if (animator)
        m_applied = animator->AddAppliedListener(*this, [this] { ApplyPosition(); });
}

// ---------------------------------------------------------------- playing

bool UIAnimator::PlayAnimation(const std::string& animationName, std::function<void()> onFinished,
                               float startTime, bool checkIsPlayingFirst, float crossFade) {
    host::Animator* animator = m_animator.Get();
    if (!animator || !animator->IsEnabled())
        return false;
    const int32_t hash = host::StringToHash(animationName);
    if (checkIsPlayingFirst && animator->GetCurrentAnimatorStateInfo(0).shortNameHash == hash)
        return false;
    if (!GetGameObject().ActiveInHierarchy())
        return false;
    UIAnimState* state = FindState(animationName);
    if (!state)
        return false;

    // No member changes above this point, so a refused request leaves the running play and its
    // callback as they were.
    m_incomingUIAnimState = static_cast<int>(state - m_animStates.data());
    m_incomingName = state->animationName;
    // A callback still pending from an earlier play is dropped without being run.
    m_animFinishedCallback = std::move(onFinished);
    // Taken before the animator writes the new pose; both position corrections are measured from
    // here.
    m_startPosition = GetTransform().LocalPosition();
    m_isOverrideFirstPosition = state->overrideFirstPosition;
    m_isRelativePosition = state->isPositionRelative;
    // startTime counts only for the direct play; a cross-fade does not use it.
    if (crossFade > 0) {
        animator->CrossFade(state->GetAnimNameHash(), crossFade, 0);
    } else {
        animator->Play(state->GetAnimNameHash(), 0, startTime);
    }
    m_currentClipTime = 0;
    // Until the state is reached the animator's time may belong to the previous state, so
    // ApplyPosition uses 0 instead.
    m_animStarted = false;
    return true;
}

void UIAnimator::OnUpdate() {
    host::Animator* animator = m_animator.Get();
    if (!animator)
        return;
    Listen();
    // Must come before any index is used. It may run a callback that starts another play, so the
    // animator's state is read afterwards.
    FollowListChanges();
    const host::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    m_currentClipTime = info.normalizedTime;

    if (UIAnimState* incoming = StateAt(m_incomingUIAnimState)) {
        // Nothing else while a requested state has not been reached yet.
        if (info.shortNameHash == incoming->GetAnimNameHash()) {
            Activate(m_incomingUIAnimState);
            m_incomingUIAnimState = -1;
        }
        // This also covers the frame of arrival, so the finish check first sees the new state on
        // the next update.
        return;
    }
    // Finish comes before start: if the animator went from A to a listed B, A's play ends first,
    // then B becomes active. The other way round, B would replace A and the end of A would go
    // unnoticed.
    FinishCheck(info.shortNameHash, info.normalizedTime, info.length);
    StartCheck(info.shortNameHash);
}

// The index must be valid, as it is not checked here. Clearing the finished flag is what arms
// FinishCheck again.
void UIAnimator::Activate(int index) {
    m_activeUIAnimState = index;
    const UIAnimState& state = m_animStates[static_cast<size_t>(index)];
    m_activeName = state.animationName;
    m_isOverrideFirstPosition = state.overrideFirstPosition;
    m_isRelativePosition = state.isPositionRelative;
    m_activeAnimHasFinished = false;
    m_animStarted = true;
}

void UIAnimator::FinishCheck(int32_t currentHash, float normalizedTime, float length) {
    // Ends a play once per activation, so a looping state does not finish again on each later
    // pass.
    if (m_activeAnimHasFinished)
        return;
    // denorm_min is the smallest positive float, so in effect this asks whether the length is
    // zero.
    const bool emptyClip = length <= std::numeric_limits<float>::denorm_min();
    UIAnimState* active = StateAt(m_activeUIAnimState);
    // No active state also counts as moved, which ends the play of a state that was taken off the
    // list.
    const bool moved = !active || currentHash != active->GetAnimNameHash();
    if (!emptyClip && !moved && normalizedTime < 1.0f)
        return;
    m_activeAnimHasFinished = true;
    AnimationFinished();
}

void UIAnimator::StartCheck(int32_t currentHash) {
    // A state that has finished but is still current stays finished; activating it again would
    // make it finish over and over.
    if (UIAnimState* active = StateAt(m_activeUIAnimState);
        active && currentHash == active->GetAnimNameHash())
        return;
    if (UIAnimState* state = FindStateByHash(currentHash))
        Activate(static_cast<int>(state - m_animStates.data()));
}

void UIAnimator::ApplyPosition() {
    if (!m_isRelativePosition && !m_isOverrideFirstPosition)
        return;
    host::Animator* animator = m_animator.Get();
    // Only axes the clip writes this advance are corrected; the others would
    // drift by the correction on every frame.
    const AnimatedAxes axes = PositionAxesOf(animator ? animator->CurrentClip() : nullptr);
    if (!axes.Any())
        return;
    host::Transform& t = GetTransform();
    const host::Vector3 local = t.LocalPosition();
    // The clip's value is taken as an offset from the start: start x 200 and clip x 10 give 210.
    // This mode wins when both flags are set.
    if (m_isRelativePosition) {
        t.SetLocalPosition(local + Masked(m_startPosition, axes));
    } else {
        // The animator exists here, since without one there would be no clip and no axes. The
        // offset fades as the clip runs: start x 100 and clip x 20 at time 0.25 leave 60 of the 80
        // between them, giving 80. At time 0 the object sits at its start.
        const float time =
            m_animStarted ? animator->GetCurrentAnimatorStateInfo(0).normalizedTime : 0;
        const host::Vector3 offset =
            host::Vector3::Lerp(m_startPosition - local, host::Vector3::Zero(), time);
        t.SetLocalPosition(local + Masked(offset, axes));
    }
}

void UIAnimator::AnimationFinished() {
    // The member is emptied before the call, so a callback that plays another animation can store
    // its own without losing it.
    std::function<void()> callback = std::move(m_animFinishedCallback);
    m_animFinishedCallback = nullptr;
    if (callback)
        callback();
}

// ---------------------------------------------------------------- list

UIAnimator::UIAnimState* UIAnimator::FindState(std::string_view name) {
    // With duplicate names the first wins. The pointer goes into the vector and is valid only
    // until the list is resized.
    for (UIAnimState& s : m_animStates) {
        if (s.animationName == name)
            return &s;
    }
    return nullptr;
}

UIAnimator::UIAnimState* UIAnimator::FindStateByHash(int32_t hash) {
    for (UIAnimState& s : m_animStates) {
        if (s.GetAnimNameHash() == hash)
            return &s;
    }
    return nullptr;
}

bool UIAnimator::HasAnimationStateWithName(std::string_view stateName) const {
    for (const UIAnimState& s : m_animStates) {
        if (s.animationName == stateName)
            return true;
    }
    return false;
}

std::string UIAnimator::GetCurrentAnim() const {
    // Looked up afresh without storing the index, so the answer is right even before the next
    // update. A finished state is still reported until another becomes active.
    const UIAnimState* active = StateAt(Follow(m_activeUIAnimState, m_activeName));
    return active ? active->animationName : "";
}

UIAnimator::UIAnimState* UIAnimator::StateAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_animStates.size()))
        return nullptr;
    return &m_animStates[static_cast<size_t>(index)];
}

const UIAnimator::UIAnimState* UIAnimator::StateAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_animStates.size()))
        return nullptr;
    return &m_animStates[static_cast<size_t>(index)];
}

int UIAnimator::Follow(int index, const std::string& name) const {
    if (index < 0)
        return -1;
    // The old index is tried first, so among duplicate names the same entry is kept. If A leaves
    // the list A, B, C, then B, taken at 1, finds C there and the search below returns 0.
    if (const UIAnimState* state = StateAt(index); state && state->animationName == name)
        return index;
    for (size_t i = 0; i < m_animStates.size(); ++i) {
        if (m_animStates[i].animationName == name)
            return static_cast<int>(i);
    }
    return -1;
}

void UIAnimator::FollowListChanges() {
    // An active state gone from the list reads as left: the finish check ends its play.
    m_activeUIAnimState = Follow(m_activeUIAnimState, m_activeName);
    if (m_incomingUIAnimState < 0)
        return;
    m_incomingUIAnimState = Follow(m_incomingUIAnimState, m_incomingName);
    if (m_incomingUIAnimState < 0) {
        // Requested but never reached: that play ends now.
        m_activeAnimHasFinished = true;
        AnimationFinished();
    }
}

void UIAnimator::AddState(const std::string& name) {
    // The new state has both position flags off. Adding it may move the list in memory, so
    // pointers to its states must not be kept across this call.
    if (!HasAnimationStateWithName(name))
        m_animStates.push_back(UIAnimState{name});
}

void UIAnimator::ChangeAnimaState(int index, const std::string& animationName) {
    if (index < 0 || index >= static_cast<int>(m_animStates.size())) {
        FrameworkLogger::Error(SharedSystems::Systems::UI_ANIMATION,
                               "ChangeAnimaState: no state at index " + std::to_string(index));
        return;
    }
    m_animStates[index].animationName = animationName;
    // Without this the state would keep playing under its old name's hash. Renaming the active
    // state also ends its play at the next update, unless another entry has the old name.
    m_animStates[index].animationNameHash = -1;
}

void UIAnimator::SetAnimator(host::Animator* animator) {
    m_animator = animator;
    // Subscribes at once, so the new animator's poses are corrected before the next update.
    Listen();
}

void UIAnimator::SetAnimatorSpeed(float speed) {
    if (host::Animator* animator = m_animator.Get())
        animator->SetSpeed(speed);
}

// A pending callback is not run by this call, and PlayAnimation returns false while the animator
// stays disabled.
void UIAnimator::StopAnimator() {
    if (host::Animator* animator = m_animator.Get())
        animator->SetEnabled(false);
}

}  // namespace OBCore
