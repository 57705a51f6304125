#pragma once
// The framework's static app-lifecycle events, raised by the boot component,
// and the popup shown/closed events of the popup stack.

#include "host/core/Event.h"

namespace OBCore {

class PopUpBase;

// The framework's name for the host's event: handlers run in subscription
// order on the list as it stood when the raise began; a function handler is
// removed by the token its subscription returned.
template <class... Args>
using EventList = host::Event<Args...>;

class CoreEvents {
public:
    static inline EventList<> SystemBackPressed;
    static inline EventList<PopUpBase*> PopupShown;
    static inline EventList<PopUpBase*> PopupClosed;
    static inline EventList<bool> HighPriorityPause;
    static inline EventList<bool> LowPriorityPause;
    static inline EventList<> HighPriorityQuit;
    static inline EventList<> LowPriorityQuit;

    static void SendSystemBackPressedEvent() { SystemBackPressed.Send(); }
    static void SendPopupShownEvent(PopUpBase* popup) { PopupShown.Send(popup); }
    static void SendPopupClosedEvent(PopUpBase* popup) { PopupClosed.Send(popup); }
    static void SendHighPriorityPauseEvent(bool paused) { HighPriorityPause.Send(paused); }
    static void SendLowPriorityPauseEvent(bool paused) { LowPriorityPause.Send(paused); }
    static void SendHighPriorityQuitEvent() { HighPriorityQuit.Send(); }
    static void SendLowPriorityQuitEvent() { LowPriorityQuit.Send(); }
};

}  // namespace OBCore
