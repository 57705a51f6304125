#pragma once
// Removes its object m_killTime seconds of game time after it is created,
// for effects and spawned props that should not stay.

#include "host/core/Component.h"
#include "host/core/Routine.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class KillMePlease : public host::Component {
public:
    static void Reflect(host::TypeBuilder<KillMePlease>& type);

    float KillTime() const { return m_killTime; }
    void SetKillTime(float seconds) { m_killTime = seconds; }

protected:
    void OnCreate() override;
    // The wait is a routine, which stops while the object is off; coming back
    // on, it waits only for what is left (or destroys at once if it is due).
    void OnEnable() override;

private:
    host::Routine Kill(double seconds);

    float m_killTime = 0;
    double m_dueTime = 0;  // game time at which the object goes
    bool m_armed = false;
};

}  // namespace OBGameplay
