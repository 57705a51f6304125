/*
 * Keeps the state being played and, during a cross-fade, its destination, and turns elapsed time
 * into a written pose, clip events and listener calls. Play, CrossFade and exit transitions end in
 * Begin or BeginFade, which set up the playbacks; Advance then moves them and hands their clips to
 * the PoseWriter. m_next and m_fade are set and cleared together, so either one tells whether a
 * fade runs. Component code can run while a pose is written and while events fire, so Advance
 * checks the animator again after those steps, and m_playGeneration tells it that another play has
 * begun meanwhile.
 */
#include "host/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "host/anim/PoseWriter.h"
#include "host/core/Check.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"

namespace host {

namespace {

// At most this many passes of a looping clip fire their events in one
// advance; a longer step (a huge manual update) skips the passes between.
constexpr int kMaxPassesPerAdvance = 256;

// Negative, NaN and infinite inputs become 0, so start times and durations stay usable: -0.5 gives
// 0, while 1.5 stays 1.5.
float SafeNormalized(float value) {
    return value >= 0 && std::isfinite(value) ? value : 0.0f;
}

// An interval of playback in one state, whose events fire after the pose is written.
struct EventWindow {
    // The window carries its own clip reference, because an event handler may replace the playback
    // it came from while the windows are still being worked through.
    AssetRef<AnimationClip> clip;
    double from = 0;
    double to = 0;
    bool inclusive = false;  // events at `from` fire too (a play from the start)
    bool loop = false;
};

// Open at `from` and closed at `to`, unless inclusive. Successive advances share a bound, so an
// event at 0.5 fires in the window from 0 to 0.5 and not again in the one from 0.5 to 1.
bool InWindow(double t, const EventWindow& w) {
    return (w.inclusive ? t >= w.from : t > w.from) && t <= w.to;
}

// The events passed in the window, in playback order.
std::vector<AnimationEvent> EventsIn(const EventWindow& w) {
    std::vector<AnimationEvent> out;
    const auto& events = w.clip->Events();
    if (events.empty() || w.to < w.from)
        return out;
    const double length = w.clip->Length();
    // Without looping an event has a single time, so it is passed once even though the playback
    // time runs on beyond the clip's end. A looping clip of length 0 is handled here too, since
    // the pass arithmetic below divides by the length.
    if (!w.loop || length <= 0) {
        for (const AnimationEvent& e : events) {
            if (InWindow(e.time, w))
                out.push_back(e);
        }
        return out;
    }
    // A looping clip: an event at time e fires at e + k * length in pass k.
    const double firstPass = std::max(0.0, std::floor(w.from / length) - 1);
    // The first pass is one before the pass that holds `from`, since an event at the very end of a
    // clip falls on the start of the next pass. With length 2 and an inclusive window from 4, the
    // event at time 2 lies at 4 in pass 1, but already at 6 in pass 2.
    const double lastPass = std::min(std::floor(w.to / length), firstPass + kMaxPassesPerAdvance);
    // With length 2 and a window from 3.5 to 4.5, passes 0 to 2 are tried: an event at 0.25 lies
    // at 0.25, 2.25 and 4.25, and only the last fires.
    for (double pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& e : events) {
            if (InWindow(pass * length + e.time, w))
                out.push_back(e);
        }
    }
    return out;
}

bool IsLayerZero(int layer) {
    return layer == 0 || layer == -1;
}

}  // namespace

// The state is held as an index into the controller's list, so a playback means nothing with
// another controller; SetController drops both playbacks for that reason.
struct Animator::Playback {
    int state = -1;
    double time = 0;  // seconds into the state, not wrapped
    float startNormalized = 0;
    bool fromStart = false;  // played from time 0: events at 0 fire on the first advance
    // Read by InfoOf for a state of length 0, whose time alone cannot tell whether it has been
    // advanced.
    bool advanced = false;
};

// BeginFade makes one only for a positive, finite duration, so TransitionWeight can divide by it.
struct Animator::Fade {
    double elapsed = 0;
    double duration = 0;  // seconds
    PoseWriter::Snapshot snapshot;
};

Animator::Animator() : m_pose(std::make_unique<PoseWriter>()) {}

// Defined here because Playback, Fade and PoseWriter are incomplete in the header, and the
// unique_ptrs need the complete types to delete them.
Animator::~Animator() = default;

void Animator::Reflect(TypeBuilder<Animator>& type) {
    type.Field("m_controller", &Animator::m_controller)
        .Field("m_speed", &Animator::m_speed)
        .Field("m_updateMode", &Animator::m_updateMode);
}

void Animator::SetController(AssetRef<AnimatorController> controller) {
    m_controller = std::move(controller);
    m_current.reset();
    m_next.reset();
    m_fade.reset();
    // Raised here as well, because a null or empty controller begins no play, yet an event that
    // swaps the controller must still end the events left from the old state.
    ++m_playGeneration;
    m_defaultEntered = false;
    EnterDefaultState();
}

// The pointer goes into the controller's state vector, so it must not be kept across a change of
// that list.
const AnimatorState* Animator::StateOf(const Playback& playback) const {
    if (!m_controller || playback.state < 0)
        return nullptr;
    const auto& states = m_controller->States();
    const size_t index = static_cast<size_t>(playback.state);
    return index < states.size() ? &states[index] : nullptr;
}

// Logs the reason under the public method's name and returns -1 on failure, so callers only have
// to test the sign.
int Animator::ResolveState(int32_t hash, int layer, const char* caller) const {
    HOST_CHECK_V(IsLayerZero(layer),
                 std::string("Animator.") + caller + ": layer " + std::to_string(layer) +
                     " does not exist (only layer 0)",
                 -1);
    if (!m_controller) {
        Log::Error(std::string("Animator.") + caller + ": the animator has no controller", this);
        return -1;
    }
    const int index = m_controller->IndexOf(hash);
    if (index < 0) {
        Log::Error(std::string("Animator.") + caller + ": controller \"" + m_controller->Path() +
                       "\" has no state with hash " + std::to_string(hash),
                   this);
    }
    return index;
}

void Animator::EnterDefaultState() {
    // Set before the controller is looked at, so an animator with no controller or no states does
    // not try again at each advance. SetController clears it.
    m_defaultEntered = true;
    if (!m_controller)
        return;
    if (const AnimatorState* state = m_controller->DefaultState())
        Begin(m_controller->IndexOf(state->NameHash()), 0);
}

// The index must belong to the present controller, as the result of StateOf is used unchecked;
// callers get it from IndexOf. A start of 1.25 in a clip of 2 seconds sets the time to 2.5, which
// is half a second into the second pass of a looping state.
void Animator::Begin(int stateIndex, float normalizedTime) {
    Playback playback;
    playback.state = stateIndex;
    playback.startNormalized = normalizedTime;
    playback.time = static_cast<double>(normalizedTime) * StateOf(playback)->Length();
    playback.fromStart = normalizedTime == 0;
    m_current = std::make_unique<Playback>(playback);
    m_next.reset();
    m_fade.reset();
    ++m_playGeneration;
}

void Animator::BeginFade(int stateIndex, float seconds, float normalizedTimeOffset) {
    // The negated comparison catches NaN too. With no source or no usable duration there is
    // nothing to blend, so the state starts at once. A CrossFade to a state without a clip ends
    // here, since its duration is multiplied by a length of 0.
    if (!m_current || !(seconds > 0) || !std::isfinite(seconds)) {
        Begin(stateIndex, normalizedTimeOffset);
        return;
    }
    // A fade that interrupts a fade goes on from the destination of the first.
    if (m_next)
        m_current = std::move(m_next);
    Playback next;
    next.state = stateIndex;
    next.startNormalized = normalizedTimeOffset;
    next.time = static_cast<double>(normalizedTimeOffset) * StateOf(next)->Length();
    next.fromStart = normalizedTimeOffset == 0;
    const AnimatorState* from = StateOf(*m_current);
    const AnimatorState* to = StateOf(next);
    m_fade = std::make_unique<Fade>();
    m_fade->duration = seconds;
    // The capture has to come before the destination is first written, while the objects still
    // show the pose that the fade starts from.
    m_fade->snapshot = m_pose->Capture(GetGameObject(), from ? from->clip.get() : nullptr,
                                       to ? to->clip.get() : nullptr);
    m_next = std::make_unique<Playback>(next);
    ++m_playGeneration;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // The name is looked up first so that the message can give it instead of a hash. A missing
    // controller is left to the hash overload, which logs it.
    if (m_controller && !m_controller->FindState(stateName)) {
        Log::Error("Animator.Play: controller \"" + m_controller->Path() + "\" has no state \"" +
                       std::string(stateName) + "\"",
                   this);
        return;
    }
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int32_t stateNameHash, int layer, float normalizedTime) {
    const int index = ResolveState(stateNameHash, layer, "Play");
    if (index >= 0)
        Begin(index, SafeNormalized(normalizedTime));
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    if (m_controller && !m_controller->FindState(stateName)) {
        Log::Error("Animator.CrossFade: controller \"" + m_controller->Path() +
                       "\" has no state \"" + std::string(stateName) + "\"",
                   this);
        return;
    }
    CrossFade(StringToHash(stateName), normalizedDuration, layer, normalizedTimeOffset);
}

void Animator::CrossFade(int32_t stateNameHash, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    const int index = ResolveState(stateNameHash, layer, "CrossFade");
    if (index < 0)
        return;
    // The duration is a fraction of the destination's length: 0.25 of a clip of 2 seconds fades
    // for 0.5 seconds.
    const float length = m_controller->States()[static_cast<size_t>(index)].Length();
    BeginFade(index, SafeNormalized(normalizedDuration) * length,
              SafeNormalized(normalizedTimeOffset));
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer,
                                    float normalizedTimeOffset) {
    if (m_controller && !m_controller->FindState(stateName)) {
        Log::Error("Animator.CrossFadeInFixedTime: controller \"" + m_controller->Path() +
                       "\" has no state \"" + std::string(stateName) + "\"",
                   this);
        return;
    }
    const int index = ResolveState(StringToHash(stateName), layer, "CrossFadeInFixedTime");
    if (index >= 0)
        BeginFade(index, SafeNormalized(seconds), SafeNormalized(normalizedTimeOffset));
}

AnimatorStateInfo Animator::InfoOf(const Playback& playback) const {
    AnimatorStateInfo info;
    const AnimatorState* state = StateOf(playback);
    if (!state)
        return info;
    info.shortNameHash = state->NameHash();
    info.length = state->Length();
    info.speed = state->speed;
    info.loop = state->loop;
    // Time 3 in a clip of 2 seconds reads 1.5.
    if (info.length > 0) {
        info.normalizedTime = static_cast<float>(playback.time / info.length);
    } else {
        // With length 0 there is nothing to divide by. The start value is told until the first
        // advance and at least 1 after it, so a state without a clip can still reach an exit time
        // of 1.
        info.normalizedTime =
            playback.advanced ? std::max(1.0f, playback.startNormalized) : playback.startNormalized;
    }
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!IsLayerZero(layer) || !m_current)
        return {};
    return InfoOf(*m_current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsLayerZero(layer) || !m_next)
        return {};
    return InfoOf(*m_next);
}

bool Animator::IsInTransition(int layer) const {
    return IsLayerZero(layer) && m_fade != nullptr;
}

float Animator::TransitionWeight() const {
    if (!m_fade)
        return 0;
    return static_cast<float>(std::clamp(m_fade->elapsed / m_fade->duration, 0.0, 1.0));
}

const std::string& Animator::CurrentStateName() const {
    // Static because a reference is returned, which must outlive the call.
    static const std::string kNone;
    const AnimatorState* state = m_current ? StateOf(*m_current) : nullptr;
    return state ? state->name : kNone;
}

const AnimationClip* Animator::CurrentClip() const {
    const AnimatorState* state = m_current ? StateOf(*m_current) : nullptr;
    return state ? state->clip.get() : nullptr;
}

bool Animator::HasState(int layer, int32_t stateNameHash) const {
    return IsLayerZero(layer) && m_controller && m_controller->IndexOf(stateNameHash) >= 0;
}

void Animator::SetSpeed(float speed) {
    if (!(speed >= 0) || !std::isfinite(speed)) {
        Log::Error(
            "Animator.SetSpeed: expected a finite speed of 0 or more, got " + std::to_string(speed),
            this);
        return;
    }
    m_speed = speed;
}

void Animator::Update(float deltaTime) {
    HOST_CHECK(deltaTime >= 0 && std::isfinite(deltaTime),
               "Animator.Update: expected a finite time step of 0 or more");
    Advance(deltaTime * m_speed);
}

Subscription Animator::AddAppliedListener(const Component& owner, std::function<void()> listener) {
    if (!listener)
        return {};
    // Each call checks both: a listener may destroy this animator, or the owner
    // of a later listener, for good.
    return m_applied.SubscribeScoped([self = Ref<const Animator>(this),
                                      owner = Ref<const Component>(&owner),
                                      listener = std::move(listener)] {
        if (self && owner)
            listener();
    });
}

void Animator::OnCreate() {
    // A value set through the reflected field has not passed through SetSpeed, so the same rule is
    // applied here.
    if (!(m_speed >= 0) || !std::isfinite(m_speed)) {
        Log::Error("Animator: field \"m_speed\" must be 0 or more; 1 is used", this);
        m_speed = 1;
    }
}

void Animator::OnEnable() {
    // A Play made before enabling has already set m_current, and a later enable finds the old
    // state; neither is replaced by the default.
    if (!m_current && !m_defaultEntered)
        EnterDefaultState();
}

void Animator::OnLateUpdate() {
    const float delta = m_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime()
                                                                         : Time::DeltaTime();
    Advance(delta * m_speed);
}

void Animator::Advance(float scaledDelta) {
    // Update can run on an animator that was not enabled yet, so the default state may have to be
    // entered here.
    if (!m_current && !m_defaultEntered)
        EnterDefaultState();
    if (!m_current)
        return;

    std::vector<EventWindow> windows;
    // Scales the step by the state's own speed, so the two sides of a fade may move at different
    // rates. The window is recorded first, as it needs the time before the step. After a play from
    // 0, a step of 0 gives the window 0 to 0, which fires the events at 0; clearing fromStart then
    // keeps them from firing again.
    auto step = [&](Playback& playback) {
        const AnimatorState* state = StateOf(playback);
        if (!state)
            return;
        const double delta = static_cast<double>(scaledDelta) * state->speed;
        if (state->clip)
            windows.push_back({state->clip, playback.time, playback.time + delta,
                               playback.fromStart, state->loop});
        playback.time += delta;
        playback.fromStart = false;
        playback.advanced = true;
    };
    step(*m_current);
    if (m_next)
        step(*m_next);

    if (m_fade) {
        // The fade runs on the animator's scaled time alone; the states' own speeds do not shorten
        // or stretch it.
        m_fade->elapsed += scaledDelta;
        if (m_fade->elapsed >= m_fade->duration) {
            // The move leaves m_next empty, so the pose below is the destination at full weight.
            // Exit transitions are not tested in this branch; the new current state can take one
            // from the next advance on.
            m_current = std::move(m_next);
            m_fade.reset();
        }
        WritePose();
    } else {
        // The source's last pose is written before an exit transition, so
        // what the destination does not animate ends where the source left it.
        WritePose();
        // If the transition has no duration, the second write shows the destination at its start.
        // If it has one, the destination's weight is still 0 and the source keeps the pose.
        if (TakeExitTransition())
            WritePose();
    }
    // Writing a pose can switch objects on or off, which runs component code that may destroy this
    // animator.
    if (!IsAlive())
        return;

    // Events belong to the play that passed them: a call that plays another
    // state (or destroys the animator) ends the rest.
    const uint64_t generation = m_playGeneration;
    // The generation was read after the exit transition, so a transition begun by this advance
    // does not cancel the events its source has just passed.
    for (const EventWindow& window : windows) {
        for (const AnimationEvent& event : EventsIn(window)) {
            // This leaves only the inner loop, but the same test fails again at the next window's
            // first event, so no further event fires.
            if (!IsAlive() || !GetGameObject().IsAlive() || m_playGeneration != generation)
                break;
            m_pose->Fire(GetGameObject(), *window.clip, event);
        }
    }
    if (IsAlive())
        m_applied.Send();
}

bool Animator::TakeExitTransition() {
    if (!IsAlive() || !m_current)
        return false;
    const AnimatorState* state = StateOf(*m_current);
    if (!state)
        return false;
    const float normalized = InfoOf(*m_current).normalizedTime;
    for (const AnimatorTransition& transition : state->transitions) {
        // Transitions are tried in list order. The time is not wrapped, so a looping state that
        // steps from 0.4 to 1.1 still meets an exit time of 0.5.
        if (normalized < transition.exitTime)
            continue;
        const int to = m_controller->IndexOf(StringToHash(transition.to));
        // A controller built in code can hold a transition to an unknown state, since AddState
        // does not check them; it is passed over and a later one may still be taken.
        if (to < 0)
            continue;
        const float seconds =
            transition.duration * m_controller->States()[static_cast<size_t>(to)].Length();
        BeginFade(to, seconds, 0);
        return true;
    }
    return false;
}

void Animator::WritePose() {
    auto layerOf = [this](const Playback& playback, float weight) {
        PoseWriter::Layer layer;
        const AnimatorState* state = StateOf(playback);
        if (!state || !state->clip)
            return layer;
        const double length = state->clip->Length();
        double local = 0;
        // At time 5 in a clip of 2 seconds, a looping state samples at 1 and any other holds the
        // end at 2.
        if (length > 0)
            local =
                state->loop ? std::fmod(playback.time, length) : std::min(playback.time, length);
        layer.clip = state->clip.get();
        layer.time = static_cast<float>(local);
        layer.weight = weight;
        return layer;
    };
    std::vector<PoseWriter::Layer> layers;
    // The two weights add up to 1: a quarter of the way through, the source has 0.75 and the
    // destination 0.25.
    if (m_fade && m_next) {
        const float w = TransitionWeight();
        layers.push_back(layerOf(*m_current, 1.0f - w));
        layers.push_back(layerOf(*m_next, w));
    } else {
        layers.push_back(layerOf(*m_current, 1.0f));
    }
    m_pose->Write(GetGameObject(), layers, m_fade ? &m_fade->snapshot : nullptr);
}

}  // namespace host
