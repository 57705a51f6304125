#pragma once
// Broadcasts operating-system events to the framework: memory warnings, and
// the pause and focus changes the app receives.

#include "game/framework/boot/BaseBehaviour.h"
#include "game/framework/boot/CoreEvents.h"

namespace OBCore {

class AppDelegateLoudspeaker : public BaseBehaviour {
public:
    // Raised when the system is short of memory.
    EventList<> MemoryWarning;
    EventList<bool> AppPaused;

    // Until this is set, events are swallowed (nothing listens yet at boot).
    void SetCanForwardMessages(bool canForward) { m_canForwardMessages = canForward; }
    bool CanForwardMessages() const { return m_canForwardMessages; }
    // Called by the platform layer when memory runs low.
    void ReceiveMemoryWarning() {
        if (m_canForwardMessages)
            MemoryWarning.Send();
    }

protected:
    void OnAppPause(bool paused) override {
        if (m_canForwardMessages)
            AppPaused.Send(paused);
    }

private:
    bool m_canForwardMessages = false;
};

}  // namespace OBCore
