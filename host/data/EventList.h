#pragma once
// Scene-bound events: a list of calls, each naming a target object, a
// component type on it and a method registered for that type (see
// Reflection.h), with an optional argument, followed by the code listeners.
// Buttons hold one and invoke it; scene files fill it, and Instantiate remaps
// its targets.
//
// The calls are data (read, validated, copied and remapped with the scene), so
// they stay records; the code listeners are a host Event, with its order and
// raise rules, and belong to the list they were added to: a copy of the list
// copies the calls only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/core/Event.h"
#include "host/core/Ref.h"

namespace host {

class GameObject;

// The optional argument of an event call.
struct EventArg {
    enum class Kind : uint8_t { None, Bool, Int, Float, String };
    Kind kind = Kind::None;
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;

    static EventArg Bool(bool v) { return {Kind::Bool, v, 0, 0, {}}; }
    static EventArg Int(int32_t v) { return {Kind::Int, false, v, 0, {}}; }
    static EventArg Float(float v) { return {Kind::Float, false, 0, v, {}}; }
    static EventArg String(std::string v) { return {Kind::String, false, 0, 0, std::move(v)}; }
    bool operator==(const EventArg&) const = default;
};

struct EventCall {
    Ref<GameObject> target;
    std::string component;  // registered component type name
    std::string method;     // registered method name
    EventArg arg;
};

class EventList {
public:
    EventList() = default;
    // Copies the calls; the code listeners stay with `other`.
    EventList(const EventList& other) : m_calls(other.m_calls) {}
    EventList& operator=(const EventList& other) {
        m_calls = other.m_calls;
        return *this;
    }
    EventList(EventList&&) noexcept = default;
    EventList& operator=(EventList&&) noexcept = default;

    // Appends a call of `method` on the first `component` of `target`.
    void Add(GameObject* target, std::string component, std::string method, EventArg arg = {});
    // Appends a code listener (an empty one is not added); the token removes it.
    EventToken AddListener(std::function<void()> listener);
    void RemoveListener(EventToken token) { m_listeners.Unsubscribe(token); }
    // Removes the calls and the code listeners.
    void Clear();
    bool Empty() const { return m_calls.empty() && m_listeners.Empty(); }

    const std::vector<EventCall>& Calls() const { return m_calls; }
    std::vector<EventCall>& Calls() { return m_calls; }

    // Runs every call in order, then the code listeners. A call whose target
    // is gone, whose component or method is unknown, or whose argument does not
    // fit the method is logged and skipped. Calls may change this list (or
    // destroy its owner): the calls and listeners present when Invoke began are
    // the ones that run.
    void Invoke() const;

private:
    std::vector<EventCall> m_calls;
    Event<> m_listeners;
};

}  // namespace host
