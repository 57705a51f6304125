#pragma once
// Expects a host check (host/core/Check.h) to fail in `statement` with a
// message containing `fragment`: the process dies where checks are hard
// (Debug and sanitizer builds), an error is logged and the call returns
// where they are soft (release builds).

#include <gtest/gtest.h>

#include "host/core/Check.h"
#include "host/core/Log.h"

#define EXPECT_HOST_CHECK_FAILS(statement, fragment)                                      \
    do {                                                                                  \
        if constexpr (::host::kHardChecks) {                                              \
            EXPECT_DEATH(statement, fragment);                                            \
        } else {                                                                          \
            ::host::LogCapture check_log_;                                                \
            statement;                                                                    \
            EXPECT_EQ(check_log_.Count(::host::LogLevel::Error, "host check failed"), 1); \
            EXPECT_TRUE(check_log_.Contains(fragment)) << "expected: " << (fragment);     \
        }                                                                                 \
    } while (false)
