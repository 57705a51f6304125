/*
 * Plays the game as a state machine that is advanced once per frame and answers with at most one
 * pointer event. From watching, it presses either to start a planned jump or to tap the game-over
 * screen; the release follows in a later call, then a cooling pause, then watching again. The
 * counters count calls, so EventsFor must run exactly once per frame or holds and pauses change
 * length. ApplyEvents is the separate last step that turns the events' screen fractions into
 * pixels for the pointer.
 */
#include "game/autoplay/AutoPlayer.h"

#include <string_view>

#include "game/core-gameplay/Character.h"
#include "host/core/Engine.h"
#include "host/platform/PointerInput.h"

namespace autoplay {

namespace {

// The length test must come first: with a shorter text the unsigned subtraction would wrap and
// substr would throw.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Frames to leave the screens alone after a tap, while the transition plays.
constexpr int kAfterTapFrames = 45;
// Frames after a release before the next decision (the launch leaves the gate).
constexpr int kAfterReleaseFrames = 3;

}  // namespace

host::InputEvent AutoPlayer::Event(int frame, host::InputEvent::Type type) const {
    host::InputEvent e;
    e.frame = frame;
    e.type = type;
    e.x = kPressX;
    e.y = kPressY;
    e.hasPosition = true;
    return e;
}

std::vector<host::InputEvent> AutoPlayer::EventsFor(int frame) {
    using Type = host::InputEvent::Type;
    // Runs before any early return, so the watch sees the frames spent holding and cooling too.
    m_watch.Observe();
    const float dt = m_engine.GetTime().deltaTime;
    switch (m_phase) {
        case Phase::Holding: {
            // The press frame itself counts as zero. With m_holdFor at 3 and the press on frame
            // 10, the release goes out on frame 13.
            ++m_held;
            const Character* animal = m_watch.Animal();
            // A press the animal did not take (it was swapped or died): let go.
            const bool lost = !animal || animal->IsKilled() || !animal->IsChargingJump();
            if (m_held < m_holdFor && !lost)
                return {};
            m_phase = Phase::Cooling;
            m_cooling = kAfterReleaseFrames;
            return {Event(frame, Type::Up)};
        }
        case Phase::Tapping:
            m_phase = Phase::Cooling;
            m_cooling = kAfterTapFrames;
            return {Event(frame, Type::Up)};
        case Phase::Cooling:
            // A pause of 3 set on frame 13 stays silent on 14 and 15; on 16 it reaches zero and
            // the same call goes on to decide.
            if (--m_cooling > 0)
                return {};
            m_phase = Phase::Watching;
            [[fallthrough]];
        case Phase::Watching:
            break;
    }
    // Tested before the animal checks below, so a retry does not depend on there being an animal
    // to play.
    if (EndsWith(m_watch.TopScreen(), "GameOverScreen")) {
        ++m_retries;
        m_phase = Phase::Tapping;
        return {Event(frame, Type::Down)};
    }
    // Frames that stop here do not add to m_waited, so patience measures only time in which a plan
    // was tried and refused.
    if (!m_watch.Animal() || m_watch.StandingFrames() < 2 || !m_watch.Target() ||
        !m_watch.TargetReadable()) {
        return {};
    }
    const bool relaxed = m_waited >= kPatienceSeconds;
    const JumpPlan plan = PlanJump(m_watch.BuildQuery(0), dt, relaxed);
    if (plan.holdFrames <= 0) {
        m_waited += dt;
        return {};
    }
    m_waited = 0;
    ++m_jumps;
    // Being allowed a relaxed jump is not the same as taking one, so the count follows the plan's
    // own flag.
    if (plan.relaxed)
        ++m_relaxedJumps;
    m_phase = Phase::Holding;
    m_held = 0;
    m_holdFor = plan.holdFrames;
    return {Event(frame, Type::Down)};
}

void ApplyEvents(const std::vector<host::InputEvent>& events, host::PointerInput& pointer,
                 host::Vector2 screen) {
    for (const host::InputEvent& e : events) {
        // On a 1000 by 2000 screen the press point (0.5, 0.45) becomes (500, 900).
        const host::Vector2 at{e.x * screen.x, e.y * screen.y};
        switch (e.type) {
            case host::InputEvent::Type::Down:
                pointer.Press(at);
                break;
            case host::InputEvent::Type::Up:
                pointer.Release(at);
                break;
            case host::InputEvent::Type::Move:
                pointer.Move(at);
                break;
            case host::InputEvent::Type::Back:
            case host::InputEvent::Type::Away:
            case host::InputEvent::Type::Key:
                break;  // the player only presses and releases
        }
    }
}

}  // namespace autoplay
