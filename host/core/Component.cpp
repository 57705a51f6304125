/*
 * Forwards enable changes and routine calls to the engine of the component's object, which keeps
 * the routine list and makes the lifecycle calls; without an object, stops do nothing and queries
 * answer false.
 */
#include "host/core/Component.h"

#include "host/core/Check.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace host {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return m_gameObject->GetTransform();
}

const std::string& Component::GetName() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string kNone;
    return m_gameObject ? m_gameObject->GetName() : kNone;
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    // Stored before the engine is told, since OnEnabledChanged reads the flag to choose between
    // the enable and disable calls.
    m_enabled = enabled;
    if (m_gameObject)
        m_gameObject->GetEngine().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->ActiveInHierarchy() && IsAlive();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    HOST_CHECK_V(m_gameObject && IsAlive(), "a routine cannot start on a destroyed object", {});
    if (!m_gameObject->ActiveInHierarchy()) {
        Log::Error("a routine cannot start on an inactive object", this);
        return {};
    }
    return m_gameObject->GetEngine().StartRoutine(*this, std::move(routine));
}

// The engine matches by id alone, so a handle from another component of the same engine stops that
// one's routine.
void Component::StopRoutine(RoutineHandle handle) {
    if (m_gameObject)
        m_gameObject->GetEngine().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (m_gameObject)
        m_gameObject->GetEngine().StopRoutinesOf(*this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return m_gameObject && m_gameObject->GetEngine().IsRoutineRunning(handle);
}

}  // namespace host
