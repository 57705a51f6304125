#pragma once
// Local push notifications. The desktop has no notification service: created
// notifications are kept in a list (so tools and tests can see them) and the
// app's pause and resume are counted.

#include <cstdint>
#include <string>
#include <vector>

namespace OBCore {

class LocalPushNotification {
public:
    struct Notification {
        std::string title;
        std::string body;
        int64_t delaySeconds = 0;
    };
    // Schedules a notification `delaySeconds` from now.
    void CreateLocalPushNotification(std::string title, std::string body, int64_t delaySeconds);
    // Pausing is when pending notifications would be handed to the system.
    void OnAppPause(bool paused);
    const std::vector<Notification>& Pending() const { return m_pending; }
    int PauseCount() const { return m_pauseCount; }

private:
    std::vector<Notification> m_pending;
    int m_pauseCount = 0;
};

}  // namespace OBCore
