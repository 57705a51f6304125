// The timer: counting up and down, the countdown's callback, the time
// actions (when each fires, once, at most one per whole-second change) and
// the three display formats.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RankingFixture.h"
#include "game/progression/ranking/TimerWidget.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/ui/Text.h"

namespace {

using OBGameplay::TimerWidget;
using Format = TimerWidget::Format;

// Runs a timer frame by frame on a real engine and compares its time, its display and its fired
// actions with hand-counted seconds. Timer() builds and configures a timer, RunUntilStopped()
// steps the engine and collects the displayed texts, and the listeners attached to the time
// actions append to `fired`. The members `timer` and `display` point to the timer built last, and
// the listeners read them when they fire. The format table at the end calls the static formatter
// and needs no engine.
class TimerWidgetTest : public ::testing::Test {
protected:
    // A timer with a display in `format` and code listeners as its time
    // actions; each firing records its second, the display and the timer.
    TimerWidget* Timer(Format format, const std::vector<int>& actionTimes) {
        host::GameObject* go = engine.CreateGameObject("Timer");
        // The object is off while its components are added and set up, and goes on only when the
        // display, format and actions are in place.
        go->SetActive(false);
        timer = go->AddComponent<TimerWidget>();
        display = go->AddComponent<host::Text>();
        timer->SetDisplay(display);
        timer->SetDisplayFormat(format);
        std::vector<TimerWidget::TimeAction> actions;
        for (int t : actionTimes) {
            TimerWidget::TimeAction a;
            a.time = t;
            // Captures t by value because the loop variable is gone by the time the action fires.
            a.action.AddListener([this, t] {
                fired.push_back(
                    {t, TimerWidget::ActionTime(), display->GetText(), timer->GetTime()});
            });
            actions.push_back(std::move(a));
        }
        timer->SetTimeActions(std::move(actions));
        go->SetActive(true);
        return timer;
    }
    // Runs frames of `dt` until the timer stops or `limit` frames passed; the
    // display after each frame.
    std::vector<std::string> RunUntilStopped(int limit, float dt = 1.0f / 60.0f) {
        std::vector<std::string> shown;
        // IsRunning is asked before each frame, so the frame that stops the timer still adds its
        // text.
        for (int i = 0; i < limit && timer->IsRunning(); ++i) {
            engine.RunFrame(dt);
            shown.push_back(display->GetText());
        }
        return shown;
    }

    // `action` is the time the action was set for and `actionTime` the second reported when it
    // fired. They differ when an action fires late, or early in a count-up.
    struct Fired {
        int action;  // the action's own time
        int actionTime;
        std::string display;
        float timer;
    };
    // Declared before the engine, so it is constructed first and destroyed last.
    ranking_test::FreshRun fresh;
    host::Engine engine;
    TimerWidget* timer = nullptr;
    host::Text* display = nullptr;
    std::vector<Fired> fired;
};

TEST_F(TimerWidgetTest, ACountdownFiresEachActionWhenTheDisplayFirstShowsItsSecond) {
    Timer(Format::SECONDS, {0, 2});
    int callbacks = 0;
    timer->StartCountDown(3, [&] { ++callbacks; });
    // Three seconds take about 180 frames of 1/60 s; the limit of 400 only ends the loop if the
    // timer fails to stop.
    const std::vector<std::string> shown = RunUntilStopped(400);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].action, 2) << "the actions run latest time first";
    EXPECT_EQ(fired[0].actionTime, 2);
    EXPECT_EQ(fired[0].display, "2");
    EXPECT_EQ(fired[1].action, 0);
    EXPECT_EQ(fired[1].actionTime, 0);
    EXPECT_EQ(fired[1].display, "0");
    // The action for 0 fires when the whole second becomes 0, with almost a second still to run,
    // and not at the end of the countdown.
    EXPECT_LT(fired[1].timer, 1.0f);
    // Each fired on the first frame its second was shown.
    const auto first = [&](const std::string& text) {
        // The index of the first frame that showed the text.
        return std::find(shown.begin(), shown.end(), text) - shown.begin();
    };
    // The first frame takes the time from 3 to about 2.98, whose whole second is already 2.
    EXPECT_EQ(first("2"), 0);
    EXPECT_GT(first("0"), first("1"));
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(timer->GetTime(), 0.0f);
    EXPECT_TRUE(timer->TimeActions().empty()) << "fired actions are used up";
    // Thirty more frames after the stop must repeat neither the callback nor an action, nor take
    // the time below 0.
    testing_support::RunFrames(engine, 30);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(timer->GetTime(), 0.0f);
}

TEST_F(TimerWidgetTest, AtMostOneActionFiresPerChangeOfTheWholeSecond) {
    // Three actions due at 9 s: one fires at 9, the next at 8, the last at 7.
    Timer(Format::SECONDS, {9, 9, 9});
    // Starting at 9.5 leaves about half a second of second 9. All three actions are due throughout
    // it, yet two must wait for the changes to 8 and 7.
    timer->StartCountDown(9.5f, nullptr);
    RunUntilStopped(1000);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].actionTime, 9);
    EXPECT_EQ(fired[1].actionTime, 8);
    EXPECT_EQ(fired[2].actionTime, 7);
}

TEST_F(TimerWidgetTest, ALongFrameThatSkipsSecondsStillFiresTheDueAction) {
    Timer(Format::SECONDS, {4});
    timer->StartCountDown(5, nullptr);
    engine.RunFrame(0.1f);  // 4.9 s: second 4, due
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].actionTime, 4);
    fired.clear();
    // The first timer stays in the engine, but its only action is used up, so just the new timer
    // can add to `fired`.
    Timer(Format::SECONDS, {4});
    timer->StartCountDown(5, nullptr);
    // Raised above 2.5 so that the long frame below is not cut short.
    engine.GetTime().maximumDeltaTime = 5;
    engine.RunFrame(2.5f);  // straight from 5 to 2.5
    ASSERT_EQ(fired.size(), 1u);
    // The action set for 4 fires at second 2: it is due once the second is at or below its time,
    // not only when they are equal.
    EXPECT_EQ(fired[0].actionTime, 2);
}

TEST_F(TimerWidgetTest, CountingUpRunsTheActionsFromTheStartLatestTimeFirst) {
    Timer(Format::SECONDS_PLUS_1, {1, 5});
    timer->StartTimer();
    // 59 frames are about 0.98 s, so the whole second is still 0. The action for 5 is the latest
    // and is due as 0 is below 5; the one for 1 waits for the next change.
    const std::vector<std::string> shown = RunUntilStopped(59);
    for (const std::string& s : shown)
        EXPECT_EQ(s, "1") << "the first second of a count-up shows 1";
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].action, 5);
    EXPECT_EQ(fired[0].actionTime, 0);
    // 121 frames in all are just over 2 s, and the format adds 1 to the whole second, which gives
    // 3.
    RunUntilStopped(62);
    EXPECT_EQ(display->GetText(), "3");
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].action, 1);
    EXPECT_EQ(fired[1].actionTime, 1);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_FALSE(timer->IsCountingDown());
}

TEST_F(TimerWidgetTest, PauseResumeAddTimeAndReset) {
    Timer(Format::SECONDS, {});
    struct Step {
        const char* what;
        void (*act)(TimerWidget&);
        int frames;
        float expected;
    };
    // The steps act on one timer and each expected time builds on the step before: 1 s, held at 1,
    // plus 2.5 is 3.5, plus 30 frames is 4. What Reset restores depends on the direction: counting
    // down goes to 0, counting up goes to the start of the last countdown, which is 0 before there
    // was one and 10 afterwards.
    const Step steps[] = {
        {"count up for a second", [](TimerWidget& t) { t.StartTimer(); }, 60, 1.0f},
        {"paused, the time holds", [](TimerWidget& t) { t.PauseTimer(); }, 30, 1.0f},
        {"added while paused", [](TimerWidget& t) { t.AddTime(2.5f); }, 0, 3.5f},
        {"resumed", [](TimerWidget& t) { t.ResumeTimer(); }, 30, 4.0f},
        {"counting up resets to the last countdown's start (none: 0)",
         [](TimerWidget& t) { t.Reset(); }, 0, 0.0f},
        {"a countdown from 10", [](TimerWidget& t) { t.StartCountDown(10, nullptr); }, 60, 9.0f},
        {"counting down resets to 0", [](TimerWidget& t) { t.Reset(); }, 0, 0.0f},
        {"counting up after that countdown", [](TimerWidget& t) { t.StartTimer(); }, 0, 0.0f},
        {"resets to the countdown's start", [](TimerWidget& t) { t.Reset(); }, 0, 10.0f},
    };
    for (const Step& s : steps) {
        s.act(*timer);
        testing_support::RunFrames(engine, s.frames);
        // The tolerance absorbs the float error of summing many frames of 1/60 s.
        EXPECT_NEAR(timer->GetTime(), s.expected, 1e-3f) << s.what;
    }
}

TEST_F(TimerWidgetTest, ACallbackMayStartTheNextCountdown) {
    Timer(Format::SECONDS, {});
    int rounds = 0;
    // The function refers to itself by reference, so it has to stay alive while frames run. A
    // countdown started inside the callback must not be undone by the end of the old one; three
    // rounds of 0.5 s fit well within 200 frames.
    std::function<void()> again = [&] {
        if (++rounds < 3)
            timer->StartCountDown(0.5f, again);
    };
    timer->StartCountDown(0.5f, again);
    testing_support::RunFrames(engine, 200);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(timer->IsRunning());
}

TEST_F(TimerWidgetTest, ATimerWithoutADisplayOnlyCounts) {
    Timer(Format::MINUTES_SECONDS, {});
    timer->SetDisplay(nullptr);
    // Written after the display is detached, so any later write by the timer would replace it.
    display->SetText("untouched");
    timer->StartCountDown(1, nullptr);
    testing_support::RunFrames(engine, 90);
    EXPECT_EQ(display->GetText(), "untouched");
    EXPECT_FALSE(timer->IsRunning());
}

TEST(TimerFormatTest, EveryDisplayFormat) {
    struct Case {
        float timer;
        Format format;
        const char* expected;
    };
    // Fractions are dropped, not rounded: 125.7 is 125 whole seconds, 2 x 60 + 5, shown as 02:05.
    // Minutes run on past 59, so 6000 s is 100:00. SECONDS_PLUS_1 adds 1 after dropping the
    // fraction, so 2.999 shows 3, and a time too large for an int stops at 2147483647.
    const Case cases[] = {
        {125.7f, Format::MINUTES_SECONDS, "02:05"},
        {65, Format::MINUTES_SECONDS, "01:05"},
        {0, Format::MINUTES_SECONDS, "00:00"},
        {59.99f, Format::MINUTES_SECONDS, "00:59"},
        {3599.5f, Format::MINUTES_SECONDS, "59:59"},
        {6000, Format::MINUTES_SECONDS, "100:00"},
        {125.7f, Format::SECONDS, "125"},
        {0.99f, Format::SECONDS, "0"},
        {0, Format::SECONDS_PLUS_1, "1"},
        {0.5f, Format::SECONDS_PLUS_1, "1"},
        {2.999f, Format::SECONDS_PLUS_1, "3"},
        {1e12f, Format::SECONDS, "2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimerWidget::FormatTime(c.timer, c.format), c.expected)
            << c.timer << " in format " << static_cast<int>(c.format);
}

}  // namespace
