/*
 * Exposes PropagateEvent by name, so one bound event can set off the whole m_event list.
 */
#include "game/gameplay-toolkit/EventPropagator.h"

#include "host/data/Reflection.h"

void EventPropagator::Reflect(host::TypeBuilder<EventPropagator>& type) {
    type.Field("m_event", &EventPropagator::m_event)
        .Method("PropagateEvent", &EventPropagator::PropagateEvent);
}

void EventPropagator::PropagateEvent() {
    m_event.Invoke();
}
