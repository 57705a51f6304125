/*
 * Keeps created notifications in memory in order of creation and counts pauses; a resume changes
 * nothing.
 */
#include "game/framework/services/LocalPushNotification.h"

namespace OBCore {

void LocalPushNotification::CreateLocalPushNotification(std::string title, std::string body,
                                                        int64_t delaySeconds) {
    // A negative delay is stored as 0, meaning due at once.
    m_pending.push_back({std::move(title), std::move(body), delaySeconds < 0 ? 0 : delaySeconds});
}

void LocalPushNotification::OnAppPause(bool paused) {
    if (paused)
        ++m_pauseCount;
}

}  // namespace OBCore
