#pragma once
// A static event of the gameplay loop: an ordered list of handlers, each the
// pair (receiving object, member function). Two handlers are equal when both
// halves are equal, which is what unsubscription matches on.
//
// Subscribing appends (the same handler twice runs twice); unsubscribing
// removes the last equal registration. Both replace the list as a whole, so a
// raise keeps calling the list as it stood when the raise began, and raises
// may nest. The event never checks that a receiver is alive: receivers
// unsubscribe before they are destroyed.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

template <class... Args>
class MulticastEvent {
public:
    // Appends obj->fn to the list.
    template <class T>
    void Subscribe(T* obj, void (T::*fn)(Args...)) {
        Replace([&](std::vector<Entry>& list) { list.push_back(MakeEntry(obj, fn)); });
    }
    // Removes the last registration of obj->fn; nothing when there is none.
    template <class T>
    void Unsubscribe(T* obj, void (T::*fn)(Args...)) {
        const Entry probe = MakeEntry(obj, fn);
        for (size_t i = m_entries->size(); i-- > 0;) {
            if (SameHandler((*m_entries)[i], probe)) {
                Replace([&](std::vector<Entry>& list) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                });
                return;
            }
        }
    }
    // Calls every handler in subscription order with `args`.
    void Send(Args... args) const {
        const std::shared_ptr<const std::vector<Entry>> current = m_entries;
        for (const Entry& e : *current)
            e.call(args...);
    }

    int Count() const { return static_cast<int>(m_entries->size()); }
    // Whether obj->fn is subscribed at least once.
    template <class T>
    bool Contains(T* obj, void (T::*fn)(Args...)) const {
        const Entry probe = MakeEntry(obj, fn);
        for (const Entry& e : *m_entries)
            if (SameHandler(e, probe))
                return true;
        return false;
    }

private:
    using MemberBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* object;
        std::type_index type;
        MemberBytes member;
        std::function<void(Args...)> call;
    };

    template <class T>
    static Entry MakeEntry(T* obj, void (T::*fn)(Args...)) {
        static_assert(sizeof(fn) <= sizeof(MemberBytes), "member pointer too large");
        MemberBytes bytes{};
        std::memcpy(bytes.data(), &fn, sizeof(fn));
        return Entry{static_cast<const void*>(obj), std::type_index(typeid(T)), bytes,
                     [obj, fn](Args... args) { (obj->*fn)(args...); }};
    }
    static bool SameHandler(const Entry& a, const Entry& b) {
        return a.object == b.object && a.type == b.type && a.member == b.member;
    }
    template <class Change>
    void Replace(Change change) {
        auto next = std::make_shared<std::vector<Entry>>(*m_entries);
        change(*next);
        m_entries = std::move(next);
    }

    std::shared_ptr<const std::vector<Entry>> m_entries =
        std::make_shared<const std::vector<Entry>>();
};
