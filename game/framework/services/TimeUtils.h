#pragma once
// Wall-clock time in whole units since 1970-01-01 00:00 UTC. The game reads
// the system's UTC clock; tests put a fake clock in its place (ScopedClock)
// to play absences and clocks that move backwards.

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace OBCore {

class TimeUtils {
public:
    // Milliseconds since the epoch, from the installed clock or the system's.
    using Clock = std::function<int64_t()>;

    static int64_t GetEpochTimeMills() {
        if (s_clock)
            return s_clock();
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    static int64_t GetEpochTimeSeconds() { return GetEpochTimeMills() / 1000; }

    // Installs `clock` in place of the system's UTC clock; an empty one puts
    // the system's back.
    static void SetClock(Clock clock) { s_clock = std::move(clock); }

    // A clock for tests that stands at a set time until moved; it is
    // installed while the object lives and the previous clock returns after.
    class ScopedClock {
    public:
        explicit ScopedClock(int64_t epochMills) : m_now(epochMills), m_previous(s_clock) {
            SetClock([this] { return m_now; });
        }
        ~ScopedClock() { SetClock(std::move(m_previous)); }
        ScopedClock(const ScopedClock&) = delete;
        ScopedClock& operator=(const ScopedClock&) = delete;

        void SetSeconds(int64_t epochSeconds) { m_now = epochSeconds * 1000; }
        void AdvanceSeconds(int64_t seconds) { m_now += seconds * 1000; }
        int64_t Seconds() const { return m_now / 1000; }

    private:
        int64_t m_now;
        Clock m_previous;
    };

private:
    static inline Clock s_clock;
};

}  // namespace OBCore
