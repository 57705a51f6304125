#pragma once
// Forwards one request to the scene-bound callbacks set on it, so that an
// event of one object (a button, an animation event) can reach several.

#include "host/core/Component.h"
#include "host/data/EventList.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

class EventPropagator : public host::Component {
public:
    static void Reflect(host::TypeBuilder<EventPropagator>& type);

    // Invokes m_event.
    void PropagateEvent();
    host::EventList& Event() { return m_event; }

private:
    host::EventList m_event;
};
