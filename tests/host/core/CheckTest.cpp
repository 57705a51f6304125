// Programmer-error checks: hard where checks are hard, log and return otherwise.
#include <gtest/gtest.h>

#include "host/core/Check.h"
#include "support/ExpectCheck.h"

namespace {

// Exercises the two check macros through small guarded functions: a passing check lets the call
// finish without a log entry, while a failing one ends it before the counter moves.
int g_reached = 0;

void Guarded(int value) {
    HOST_CHECK(value >= 0, "value must not be negative");
    ++g_reached;
}

int GuardedValue(int value) {
    HOST_CHECK_V(value >= 0, "value must not be negative", -1);
    return value * 2;
}

TEST(HostCheck, APassingCheckRunsOnAndLogsNothing) {
    host::LogCapture log;
    g_reached = 0;
    Guarded(3);
    EXPECT_EQ(g_reached, 1);
    EXPECT_EQ(GuardedValue(4), 8);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(HostCheck, AFailingCheckStopsTheCallWithItsMessage) {
    g_reached = 0;
    EXPECT_HOST_CHECK_FAILS(Guarded(-1), "value must not be negative");
    EXPECT_EQ(g_reached, 0) << "the rest of the function never runs";
    // A hard check does not return to its caller, so the fallback value and the log entry can be
    // observed only where checks are soft.
    if constexpr (!host::kHardChecks) {
        host::LogCapture log;
        EXPECT_EQ(GuardedValue(-5), -1) << "the fallback value comes back";
        EXPECT_TRUE(log.Contains("CheckTest.cpp"));
    }
}

}  // namespace
