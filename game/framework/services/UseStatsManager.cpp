/*
 * Keeps running totals in the save store, reading each counter, adding to it and writing it back.
 * UpdateOnBoot has to come first, because it sets the session start that the first pause measures
 * from. After that, pauses add up played time and resumes count new sessions. Without a store
 * nothing is recorded and the getters answer 0.
 */
#include "game/framework/services/UseStatsManager.h"

#include "game/framework/save/SaveDataManager.h"

namespace OBCore {

void UseStatsManager::UpdateOnBoot(int64_t now) {
    m_sessionStart = now;
    if (!m_store)
        return;
    // Zero stands for "not recorded yet", so later boots keep the first time.
    if (m_store->GetLong("stats_install_time", "", 0) == 0) {
        m_store->SetLong("stats_install_time", "", now);
    }
    if (m_store->GetString("original_install_version", "", "").empty()) {
        m_store->SetString("original_install_version", "", INSTALLED_VERSION);
    }
    // Counters "this version" start again when the installed version changes.
    if (m_store->GetString("current_install_version", "", "") != INSTALLED_VERSION) {
        m_store->SetString("current_install_version", "", INSTALLED_VERSION);
        // The reset comes before the increments below, so the first boot of a new version ends
        // with both counters at 1.
        m_store->SetInt("stats_boot_count_this_version", "", 0);
        m_store->SetInt("stats_session_count_this_version", "", 0);
    }
    m_store->SetInt("stats_boot_count", "", m_store->GetInt("stats_boot_count", "", 0) + 1);
    m_store->SetInt("stats_boot_count_this_version", "",
                    m_store->GetInt("stats_boot_count_this_version", "", 0) + 1);
    // A boot opens a session itself, without waiting for a resume.
    m_store->SetInt("stats_session_count", "", m_store->GetInt("stats_session_count", "", 0) + 1);
    m_store->SetInt("stats_session_count_this_version", "",
                    m_store->GetInt("stats_session_count_this_version", "", 0) + 1);
}

void UseStatsManager::OnAppPause(bool paused, int64_t now) {
    if (!m_store)
        return;
    if (paused) {
        // A session from 100 to 160 adds 60; if the clock moved backwards it adds 0, so the total
        // never shrinks here.
        int64_t played = now > m_sessionStart ? now - m_sessionStart : 0;
        m_store->SetLong("accumulative_session_time", "",
                         m_store->GetLong("accumulative_session_time", "", 0) + played);
        m_store->SetLong("stats_session_finished_time_stamp", "", now);
    } else {
        // Time spent paused is left out, since the next session is measured from here.
        m_sessionStart = now;
        m_store->SetInt("stats_session_count", "",
                        m_store->GetInt("stats_session_count", "", 0) + 1);
        m_store->SetInt("stats_session_count_this_version", "",
                        m_store->GetInt("stats_session_count_this_version", "", 0) + 1);
    }
}

int UseStatsManager::BootCount() const {
    return m_store ? m_store->GetInt("stats_boot_count", "", 0) : 0;
}
int UseStatsManager::SessionCount() const {
    return m_store ? m_store->GetInt("stats_session_count", "", 0) : 0;
}
int64_t UseStatsManager::InstallTime() const {
    return m_store ? m_store->GetLong("stats_install_time", "", 0) : 0;
}
int64_t UseStatsManager::AccumulativeSessionSeconds() const {
    return m_store ? m_store->GetLong("accumulative_session_time", "", 0) : 0;
}

}  // namespace OBCore
