#pragma once
// Invokes its scene-bound callbacks whenever a collider enters its object's
// trigger, whatever that collider is.

#include "host/core/Component.h"
#include "host/data/EventList.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class ExecuteOnTrigger : public host::Component {
public:
    static void Reflect(host::TypeBuilder<ExecuteOnTrigger>& type);

    host::EventList& Events() { return m_events; }

protected:
    void OnTriggerEnter(host::Collider& other) override;

private:
    host::EventList m_events;
};

}  // namespace OBGameplay
