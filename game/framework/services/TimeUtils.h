#pragma once
// Wall-clock time in whole units since 1970-01-01 00:00 UTC.

#include <chrono>
#include <cstdint>

namespace OBCore {

class TimeUtils {
public:
    static int64_t GetEpochTimeMills() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    static int64_t GetEpochTimeSeconds() { return GetEpochTimeMills() / 1000; }
};

}  // namespace OBCore
