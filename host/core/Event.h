#pragma once
// Events raised in code: an ordered list of handlers that Send calls. The one
// mechanism behind the game's static events, the framework's event lists, the
// scene manager's load notifications, the animator's pose listeners and the
// code listeners of scene-bound event lists (EventList.h).
//
// - Subscribe appends a handler; the same handler subscribed twice runs twice.
// - A member handler is the pair (object, member function). Two are equal when
//   both halves are equal; Unsubscribe(obj, fn) removes the last registration
//   equal to the pair, and does nothing when there is none.
// - Every Subscribe returns a token; Unsubscribe(token) removes exactly that
//   registration. A function or lambda can only be removed so.
// - Send calls the handlers in subscription order, synchronously. It calls the
//   list as it stood when the raise began: a handler that subscribes or
//   unsubscribes (itself or another) during a raise changes only later raises.
//   Raises may nest; an inner raise finishes before the outer one goes on.
//   Sending with no handlers does nothing.
// - The event never checks that a receiver is alive: a receiver unsubscribes
//   before it goes, most simply by holding a Subscription, which unsubscribes
//   when it is reset or destroyed and is harmless when the event went first.
//
// Main thread only. A change made while a raise holds the list replaces the
// list as a whole (copy, change, swap in), so a raise that is running keeps
// the list it started with; otherwise the list changes in place.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/core/Check.h"

namespace host {

template <class... Args>
class Event;

// Names one registration on one event, for Unsubscribe. A default token names
// none, and so does the token of a refused subscription.
class EventToken {
public:
    constexpr EventToken() = default;
    constexpr bool IsValid() const { return m_id != 0; }
    constexpr bool operator==(const EventToken&) const = default;

private:
    template <class... Args>
    friend class Event;
    constexpr explicit EventToken(uint64_t id) : m_id(id) {}

    uint64_t m_id = 0;
};

namespace detail {
// What a Subscription needs of an event, whatever its signature.
class EventRegistry {
public:
    virtual ~EventRegistry() = default;
    virtual void Remove(EventToken token) = 0;
    virtual bool Has(EventToken token) const = 0;
};
}  // namespace detail

// One registration that removes itself when it goes: a member of the class
// that listens, reset in its destroy call (or left to its destructor).
// Move-only; resetting it after the event is gone does nothing.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : m_event(std::move(other.m_event)), m_token(std::exchange(other.m_token, {})) {}
    // Unsubscribes what this held, then takes over `other`'s registration.
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            m_event = std::move(other.m_event);
            m_token = std::exchange(other.m_token, {});
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Unsubscribes now; afterwards this holds nothing.
    void Reset() {
        if (std::shared_ptr<detail::EventRegistry> event = m_event.lock())
            event->Remove(m_token);
        m_event.reset();
        m_token = {};
    }
    // Whether the registration is still on a live event (an Unsubscribe by
    // object and function, or a Clear, may have removed it meanwhile).
    bool IsSubscribed() const {
        const std::shared_ptr<detail::EventRegistry> event = m_event.lock();
        return event && event->Has(m_token);
    }
    EventToken Token() const { return m_token; }

private:
    template <class... Args>
    friend class Event;
    Subscription(std::weak_ptr<detail::EventRegistry> event, EventToken token)
        : m_event(std::move(event)), m_token(token) {}

    std::weak_ptr<detail::EventRegistry> m_event;
    EventToken m_token;
};

// Several subscriptions held together by a class that listens to more than
// one event; Reset (or the destructor) unsubscribes them all.
class SubscriptionList {
public:
    void Add(Subscription subscription) { m_items.push_back(std::move(subscription)); }
    // Subscribes obj->fn to `event` and keeps the subscription.
    template <class T, class... Args>
    void Add(Event<Args...>& event, T* obj, void (T::*fn)(Args...)) {
        Add(event.SubscribeScoped(obj, fn));
    }
    void Reset() { m_items.clear(); }
    bool Empty() const { return m_items.empty(); }

private:
    std::vector<Subscription> m_items;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A registration belongs to one event: events move but never copy.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Appends obj->fn. A null object or function is a programmer error
    // (checked); the token is then invalid.
    template <class T>
    EventToken Subscribe(T* obj, void (T::*fn)(Args...)) {
        HOST_CHECK_V(obj != nullptr && fn != nullptr,
                     "Event::Subscribe: a member handler needs an object and a function",
                     EventToken{});
        Entry entry = KeyOf(obj, fn);
        entry.call = [obj, fn](Args... args) { (obj->*fn)(std::forward<Args>(args)...); };
        return State().Append(std::move(entry));
    }
    // Appends a function; an empty one is not registered (invalid token).
    EventToken Subscribe(Handler handler) {
        if (!handler)
            return {};
        Entry entry;
        entry.call = std::move(handler);
        return State().Append(std::move(entry));
    }
    // Subscribe, held by the returned Subscription.
    template <class T>
    Subscription SubscribeScoped(T* obj, void (T::*fn)(Args...)) {
        return Scoped(Subscribe(obj, fn));
    }
    Subscription SubscribeScoped(Handler handler) { return Scoped(Subscribe(std::move(handler))); }

    // Removes the last registration of obj->fn; nothing when there is none.
    template <class T>
    void Unsubscribe(T* obj, void (T::*fn)(Args...)) {
        if (!m_state)
            return;
        const Entry probe = KeyOf(obj, fn);
        const List& list = *m_state->list;
        for (size_t i = list.size(); i-- > 0;) {
            if (SameHandler(list[i], probe)) {
                m_state->RemoveAt(i);
                return;
            }
        }
    }
    // Removes the registration `token` names; nothing when it is gone.
    void Unsubscribe(EventToken token) {
        if (m_state)
            m_state->Remove(token);
    }

    class Snapshot;
    // Calls every handler, in subscription order, with `args`.
    void Send(Args... args) const { TakeSnapshot().Send(args...); }
    // The list as it stands now, for a raise that must begin before other
    // work that may change this event or destroy it.
    Snapshot TakeSnapshot() const;

    int Count() const { return m_state ? static_cast<int>(m_state->list->size()) : 0; }
    bool Empty() const { return Count() == 0; }
    // Whether obj->fn is subscribed at least once.
    template <class T>
    bool Contains(T* obj, void (T::*fn)(Args...)) const {
        if (!m_state)
            return false;
        const Entry probe = KeyOf(obj, fn);
        for (const Entry& entry : *m_state->list) {
            if (SameHandler(entry, probe))
                return true;
        }
        return false;
    }
    bool Contains(EventToken token) const { return m_state && m_state->Has(token); }
    // Removes every registration (their subscriptions then hold nothing).
    void Clear() {
        if (m_state)
            m_state->Replace([](List& list) { list.clear(); });
    }

private:
    using MemberBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        EventToken token;
        // The identity of a member handler; null for functions, which have none.
        const void* object = nullptr;
        const std::type_info* type = nullptr;
        MemberBytes member{};
        Handler call;
    };
    using List = std::vector<Entry>;

    // The list and the token counter, shared with the subscriptions (weakly),
    // so that a subscription can outlive its event.
    class Registry final : public detail::EventRegistry {
    public:
        std::shared_ptr<const List> list = std::make_shared<List>();

        EventToken Append(Entry entry) {
            entry.token = EventToken(++m_lastId);
            const EventToken token = entry.token;
            Replace([&entry](List& next) { next.push_back(std::move(entry)); });
            return token;
        }
        void RemoveAt(size_t index) {
            Replace([index](List& next) {
                next.erase(next.begin() + static_cast<std::ptrdiff_t>(index));
            });
        }
        void Remove(EventToken token) override {
            if (!token.IsValid())
                return;
            for (size_t i = 0; i < list->size(); ++i) {
                if ((*list)[i].token == token) {
                    RemoveAt(i);
                    return;
                }
            }
        }
        bool Has(EventToken token) const override {
            if (!token.IsValid())
                return false;
            for (const Entry& entry : *list) {
                if (entry.token == token)
                    return true;
            }
            return false;
        }
        template <class Change>
        void Replace(Change change) {
            // No raise holds the list: change it where it is (it was made
            // mutable). A raise that runs keeps its own, so it gets a copy.
            if (list.use_count() == 1) {
                change(const_cast<List&>(*list));
                return;
            }
            auto next = std::make_shared<List>(*list);
            change(*next);
            list = std::move(next);
        }

    private:
        uint64_t m_lastId = 0;
    };

    template <class T>
    static Entry KeyOf(T* obj, void (T::*fn)(Args...)) {
        static_assert(sizeof(fn) <= sizeof(MemberBytes), "member pointer too large");
        Entry entry;
        entry.object = static_cast<const void*>(obj);
        entry.type = &typeid(T);
        std::memcpy(entry.member.data(), &fn, sizeof(fn));
        return entry;
    }
    static bool SameHandler(const Entry& entry, const Entry& probe) {
        return entry.object != nullptr && entry.object == probe.object &&
               *entry.type == *probe.type && entry.member == probe.member;
    }
    Registry& State() {
        if (!m_state)
            m_state = std::make_shared<Registry>();
        return *m_state;
    }
    Subscription Scoped(EventToken token) {
        if (!token.IsValid())
            return {};
        return Subscription(std::weak_ptr<detail::EventRegistry>(m_state), token);
    }

    // Made at the first subscription, so that an event costs nothing until used
    // and a static event needs no dynamic initialisation.
    std::shared_ptr<Registry> m_state;
};

// The handlers of an event as they stood when it was taken; Send calls them
// in order, whatever happened to the event since.
template <class... Args>
class Event<Args...>::Snapshot {
public:
    void Send(Args... args) const {
        if (!m_list)
            return;
        for (const Entry& entry : *m_list)
            entry.call(args...);
    }

private:
    friend class Event;
    explicit Snapshot(std::shared_ptr<const List> list) : m_list(std::move(list)) {}

    std::shared_ptr<const List> m_list;
};

template <class... Args>
typename Event<Args...>::Snapshot Event<Args...>::TakeSnapshot() const {
    return Snapshot(m_state ? m_state->list : nullptr);
}

}  // namespace host
