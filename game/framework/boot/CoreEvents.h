#pragma once
// The framework's static app-lifecycle events, raised by the boot component,
// and the popup shown/closed events of the popup stack.

#include <functional>
#include <memory>
#include <vector>

namespace OBCore {

class PopUpBase;

// A list of subscribers invoked in subscription order. Subscribing during a
// raise affects only later raises.
template <class... Args>
class EventList {
public:
    using Handler = std::function<void(Args...)>;
    // Returns a token for Unsubscribe.
    int Subscribe(Handler handler) {
        auto next = std::make_shared<std::vector<Entry>>(*m_entries);
        next->push_back({++m_lastToken, std::move(handler)});
        m_entries = std::move(next);
        return m_lastToken;
    }
    void Unsubscribe(int token) {
        auto next = std::make_shared<std::vector<Entry>>();
        for (const auto& e : *m_entries) {
            if (e.token != token)
                next->push_back(e);
        }
        m_entries = std::move(next);
    }
    void Send(Args... args) const {
        auto current = m_entries;  // the list as the raise began
        for (const auto& e : *current)
            e.handler(args...);
    }
    bool Empty() const { return m_entries->empty(); }
    void Clear() { m_entries = std::make_shared<std::vector<Entry>>(); }

private:
    struct Entry {
        int token;
        Handler handler;
    };
    std::shared_ptr<std::vector<Entry>> m_entries = std::make_shared<std::vector<Entry>>();
    int m_lastToken = 0;
};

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
