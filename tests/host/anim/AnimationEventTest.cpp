// Clip events: each fires once every time playback passes it, at the clip's
// end too, once per pass of a looping state, and only for the play that
// passed it.

#include <gtest/gtest.h>

#include <vector>

#include "AnimTestTypes.h"
#include "host/core/Log.h"
#include "host/data/Assets.h"

namespace {

using Calls = std::vector<std::string>;

// Events carry a number that the recorder on the root writes down as "MarkInt:id", so comparing
// its call list checks which events fired, how often and in what order. Most tests build a clip,
// hand it to the animator with Use and step by hand, so the exact moment an event is passed is
// known. The others take their events from a controller file or aim them at the child.
host::AnimationEvent Event(float time, int32_t id) {
    host::AnimationEvent e;
    e.time = time;
    e.method = "MarkInt";
    e.intArg = id;
    return e;
}

// A one-second clip with events at its start, middle and end.
std::shared_ptr<host::AnimationClip> ThreeEvents() {
    // The events are added out of time order, while their ids follow it: 0 at the start, 1 in the
    // middle, 2 at the end. Expected lists in id order therefore also check the sorting.
    auto clip = animtest::LineClip(host::AnimatedProperty::PositionX, 0, 1);
    clip->AddEvent(Event(1, 2)).AddEvent(Event(0, 0)).AddEvent(Event(0.5f, 1));
    return clip;
}

// The start is a fraction of the clip and the steps are seconds, which are the same here because
// the clip lasts one second.
struct EventCase {
    const char* name;
    bool loop;
    float startNormalized;
    std::vector<float> steps;
    Calls expected;
};

class EventPasses : public animtest::AnimatorFixture,
                    public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventPasses, FireOncePerPass) {
    const EventCase& c = GetParam();
    Use({animtest::State("S", ThreeEvents(), c.loop)});
    // Starting at 0 still fires the event at 0, but starting at 0.5 doesn't fire the one at 0.5,
    // as the FromTheMiddle row expects.
    animator->Play("S", 0, c.startNormalized);
    for (float dt : c.steps)
        animator->Update(dt);
    EXPECT_EQ(recorder->calls, c.expected);
}

const Calls kOnce{"MarkInt:0", "MarkInt:1", "MarkInt:2"};

// Ten steps of 0.25 make two full passes and end exactly on the third pass's middle event, which
// counts as passed. A single step of 2.25 must give the same order with the passes unrolled,
// stopping after the third start.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventPasses,
    ::testing::Values(
        EventCase{"SmallSteps", false, 0, std::vector<float>(30, 0.05f), kOnce},
        // 0.25 * 4 lands exactly on the end: the end event fires there, and never again.
        EventCase{"LandingOnTheEnd", false, 0, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 1}, kOnce},
        EventCase{"OneHugeStep", false, 0, {5}, kOnce},
        EventCase{"FromTheMiddle", false, 0.5f, {0.25f, 0.25f, 0.25f}, {"MarkInt:2"}},
        // Passes end at 1 and 2: the end event of a pass and the start event
        // of the next both fire there.
        EventCase{"Looping",
                  true,
                  0,
                  std::vector<float>(10, 0.25f),
                  {"MarkInt:0", "MarkInt:1", "MarkInt:2", "MarkInt:0", "MarkInt:1", "MarkInt:2",
                   "MarkInt:0", "MarkInt:1"}},
        EventCase{"LoopingInOneStep",
                  true,
                  0,
                  {2.25f},
                  {"MarkInt:0", "MarkInt:1", "MarkInt:2", "MarkInt:0", "MarkInt:1", "MarkInt:2",
                   "MarkInt:0"}},
        EventCase{"ZeroStepFiresTheStart", false, 0, {0, 0}, {"MarkInt:0"}}),
    [](const auto& info) { return std::string(info.param.name); });

class EventCalls : public animtest::AnimatorFixture {};

// At speed 2 the first step reaches 0.6 of the clip, past its first event but not its second. The
// next one reaches 1.0, where the second fires.
TEST_F(EventCalls, FileEventsCallTheRecorderWithTheirArguments) {
    auto controller = host::Assets::Load<host::AnimatorController>("anim/Toggle");
    ASSERT_TRUE(controller);
    animator->SetController(controller);
    animator->Play("SlideOn");  // speed 2: the one-second clip lasts half a second
    animator->Update(0.3f);
    EXPECT_EQ(recorder->calls, (Calls{"MarkInt:50"}));
    animator->Update(0.2f);
    EXPECT_EQ(recorder->calls, (Calls{"MarkInt:50", "MarkInt:100"}));
}

// The step of 1 would also have passed the event at 0.6, but the switch at 0.4 drops it. The time
// left over isn't given to B either: its event at 0 waits for the next Update.
TEST_F(EventCalls, AnEventThatPlaysAnotherStateEndsTheRestOfTheOldPlay) {
    auto first = animtest::LineClip(host::AnimatedProperty::PositionX, 0, 1);
    host::AnimationEvent replay;
    replay.time = 0.4f;
    replay.method = "PlayState";
    replay.stringArg = "B";
    first->AddEvent(replay).AddEvent(Event(0.6f, 6));
    auto second = animtest::LineClip(host::AnimatedProperty::PositionX, 5, 6);
    second->AddEvent(Event(0, 9));
    Use({animtest::State("A", first), animtest::State("B", second)});
    animator->Update(1);
    EXPECT_EQ(recorder->calls, (Calls{"PlayState:B"}));
    EXPECT_EQ(animator->CurrentStateName(), "B");
    animator->Update(0.1f);
    EXPECT_EQ(recorder->calls, (Calls{"PlayState:B", "MarkInt:9"}));
}

// The path is followed from the animator's object, and the component is given by its registered
// name. The root's recorder has the same method and must stay empty.
TEST_F(EventCalls, EventsReachDescendantsAndNamedComponents) {
    auto* childRecorder = child->AddComponent<animtest::EventRecorder>();
    auto clip = animtest::LineClip(host::AnimatedProperty::PositionX, 0, 1);
    host::AnimationEvent e;
    e.time = 0.5f;
    e.path = "Child";
    e.component = "AnimTestRecorder";
    e.method = "MarkString";
    e.stringArg = "hello";
    clip->AddEvent(e);
    Use({animtest::State("S", clip)});
    animator->Update(1);
    EXPECT_EQ(childRecorder->calls, (Calls{"MarkString:hello"}));
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(EventCalls, AMissingMethodIsLoggedOnceAndSkipped) {
    host::LogCapture log;
    auto clip = animtest::LineClip(host::AnimatedProperty::PositionX, 0, 1);
    host::AnimationEvent e;
    e.time = 0.5f;
    e.method = "Mark";
    e.path = "Child";  // the child has no recorder
    clip->AddEvent(e);
    // Looping brings the event round again on each one-second step, so the fault is met four
    // times.
    Use({animtest::State("S", clip, true)});
    for (int i = 0; i < 4; ++i)
        animator->Update(1);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "with that method"), 1);
}

}  // namespace
