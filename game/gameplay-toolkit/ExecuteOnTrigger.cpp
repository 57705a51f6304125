/*
 * Invokes the bound m_events list when a collider enters the trigger, whichever collider it is.
 */
#include "game/gameplay-toolkit/ExecuteOnTrigger.h"

#include "host/data/Reflection.h"

namespace OBGameplay {

void ExecuteOnTrigger::Reflect(host::TypeBuilder<ExecuteOnTrigger>& type) {
    type.Field("m_events", &ExecuteOnTrigger::m_events);
}

void ExecuteOnTrigger::OnTriggerEnter(host::Collider& /*other*/) {
    m_events.Invoke();
}

}  // namespace OBGameplay
