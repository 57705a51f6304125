// The wall clock: the system's UTC time unless a test clock stands in, whole
// seconds cut from the milliseconds, and the previous clock back after a
// test clock goes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "game/framework/services/TimeUtils.h"

namespace {

using OBCore::TimeUtils;

int64_t SystemMills() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(TimeUtilsTest, ATestClockStandsInWhileItLivesAndTheOneBeforeReturns) {
    const int64_t before = SystemMills();
    EXPECT_GE(TimeUtils::GetEpochTimeMills(), before);
    {
        TimeUtils::ScopedClock outer(1'999);
        EXPECT_EQ(TimeUtils::GetEpochTimeMills(), 1'999);
        EXPECT_EQ(TimeUtils::GetEpochTimeSeconds(), 1) << "whole seconds, cut";
        {
            TimeUtils::ScopedClock inner(0);
            inner.AdvanceSeconds(90);
            EXPECT_EQ(TimeUtils::GetEpochTimeSeconds(), 90);
            inner.SetSeconds(-5);  // a clock put back before 1970
            EXPECT_EQ(TimeUtils::GetEpochTimeMills(), -5'000);
        }
        EXPECT_EQ(TimeUtils::GetEpochTimeMills(), 1'999) << "the outer clock again";
    }
    const int64_t now = TimeUtils::GetEpochTimeMills();
    EXPECT_GE(now, before) << "the system's clock again";
    EXPECT_LE(now, SystemMills());
}

}  // namespace
