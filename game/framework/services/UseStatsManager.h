#pragma once
// Use statistics in their own save bucket: install time, boot and session
// counters, time played, and the installed version.

#include <cstdint>
#include <string>

namespace OBCore {

class SaveDataManager;

class UseStatsManager {
public:
    static constexpr const char* INSTALLED_VERSION = "0.0.1.0";

    explicit UseStatsManager(SaveDataManager* store) : m_store(store) {}
    // Counts a boot; on the first run records the install time and version.
    void UpdateOnBoot(int64_t nowSeconds);
    // Pausing ends a session (adds its length to the time played); resuming starts one.
    void OnAppPause(bool paused, int64_t nowSeconds);

    int BootCount() const;
    int SessionCount() const;
    int64_t InstallTime() const;
    int64_t AccumulativeSessionSeconds() const;

private:
    SaveDataManager* m_store;
    int64_t m_sessionStart = 0;
};

}  // namespace OBCore
