// The burst routine: its pulse count, its random pauses below the given
// time, its end after the pause that follows the last pulse, and real or
// game time.
#include <gtest/gtest.h>

#include <ostream>

#include <set>

#include "HapticsRig.h"
#include "host/core/Time.h"

namespace {

using haptics_test::HapticsTest;
using haptics_test::HapticType;

constexpr float kFineFrame = 0.001f;  // frames short enough to resolve each pause

TEST_F(HapticsTest, DefaultBurstGivesFifteenPulsesWithRandomPausesBelowATenth) {
    Frames(1);
    manager->TriggerBurst();
    EXPECT_EQ(bridge.Pulses(), 1) << "the first pulse comes at once";
    Frames(1600, kFineFrame);  // longer than 15 pauses of 0.1 s
    ASSERT_EQ(bridge.Pulses(), 15);
    EXPECT_EQ(engine->RunningRoutineCount(), 0);

    std::set<long> distinctPauses;
    for (size_t i = 1; i < bridge.viewCalls.size(); ++i) {
        const double pause = bridge.viewCalls[i].gameTime - bridge.viewCalls[i - 1].gameTime;
        // A wait resumes in the first frame at or after its end.
        EXPECT_LT(pause, 0.1 + kFineFrame) << "pause " << i;
        EXPECT_GE(pause, 0.0);
        distinctPauses.insert(static_cast<long>(pause / kFineFrame + 0.5));
    }
    EXPECT_GT(distinctPauses.size(), 3u) << "pauses are drawn at random";
}

TEST_F(HapticsTest, BurstEndsOnlyAfterThePauseFollowingItsLastPulse) {
    Frames(1);
    manager->TriggerBurst(2, 0.1f);
    while (bridge.Pulses() < 2)
        Frames(1, kFineFrame);
    EXPECT_EQ(engine->RunningRoutineCount(), 1) << "the pause after the last pulse is still due";
    Frames(101, kFineFrame);
    EXPECT_EQ(engine->RunningRoutineCount(), 0);
    EXPECT_EQ(bridge.Pulses(), 2);
}

TEST_F(HapticsTest, BurstOfNothingGivesNoPulse) {
    for (int amount : {0, -3}) {
        manager->TriggerBurst(amount);
        Frames(2);
        EXPECT_EQ(bridge.Pulses(), 0) << amount;
    }
}

TEST_F(HapticsTest, BurstUsesTheKindItIsGiven) {
    // The Android backend ignores the kind; a recording backend shows what reaches it.
    struct KindRecorder : HapticsBase {
        std::vector<int>* kinds;
        explicit KindRecorder(std::vector<int>* k) : kinds(k) {}
        bool IsSupported() override { return true; }
        void Trigger(int type) override { kinds->push_back(type); }
    };
    std::vector<int> kinds;
    manager->Initialise(std::make_unique<KindRecorder>(&kinds));
    manager->TriggerBurst(3, 0.0f, HapticType::WARNING);
    Frames(5);
    EXPECT_EQ(kinds, (std::vector<int>{6, 6, 6}));
}

// With the game clock stopped, only a burst in real time goes on.
struct ClockCase {
    bool useRealTime;
    int pulses;
    friend void PrintTo(const ClockCase& c, std::ostream* os) {
        *os << (c.useRealTime ? "real time" : "game time");
    }
};

class BurstClockTest : public HapticsTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(BurstClockTest, PausesRunOnTheChosenClock) {
    Frames(1);
    host::Time::SetTimeScale(0);
    manager->TriggerBurst(15, 0.1f, HapticType::MEDIUM, GetParam().useRealTime);
    Frames(120);  // two real seconds
    EXPECT_EQ(bridge.Pulses(), GetParam().pulses);
}

INSTANTIATE_TEST_SUITE_P(Clocks, BurstClockTest,
                         ::testing::Values(ClockCase{true, 15}, ClockCase{false, 1}));

}  // namespace
