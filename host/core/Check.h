#pragma once
// Checks for programmer errors: misuse of the host's API by game or host
// code (a call in the wrong state, an argument no caller should pass). Bad
// data from files is not a programmer error: it keeps its logged error and
// default, naming the file and the field.
//
// In Debug and sanitizer builds (GATEHOP_HARD_CHECKS) a failed check logs
// and aborts, so a test or a developer sees the mistake at once. In release
// builds it logs an error and returns from the calling function, so a
// running game degrades instead of crashing:
//
//   HOST_CHECK(!m_stepping, "Step was called from inside a step");
//   HOST_CHECK_V(index < size(), "index out of range", nullptr);

#include <string_view>

namespace host::detail {
// Logs the failed check (and aborts when checks are hard).
void CheckFailed(std::string_view condition, std::string_view message, const char* file, int line);
}  // namespace host::detail

namespace host {
// True when a failed check aborts (Debug and sanitizer builds).
constexpr bool kHardChecks =
#if defined(GATEHOP_HARD_CHECKS)
    true;
#else
    false;
#endif
}  // namespace host

// Fails the check and returns from a void function.
#define HOST_CHECK(condition, message)                                              \
    do {                                                                            \
        if (!(condition)) {                                                         \
            ::host::detail::CheckFailed(#condition, (message), __FILE__, __LINE__); \
            return;                                                                 \
        }                                                                           \
    } while (false)

// Fails the check and returns `value` from the calling function.
#define HOST_CHECK_V(condition, message, value)                                     \
    do {                                                                            \
        if (!(condition)) {                                                         \
            ::host::detail::CheckFailed(#condition, (message), __FILE__, __LINE__); \
            return value;                                                           \
        }                                                                           \
    } while (false)
