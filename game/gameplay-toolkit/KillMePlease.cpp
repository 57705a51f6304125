/*
 * Fixes a due time at creation and lets a routine, started again on each enable, destroy the
 * object once that time comes.
 */
#include "game/gameplay-toolkit/KillMePlease.h"

#include <cmath>

#include "host/core/Engine.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void KillMePlease::Reflect(host::TypeBuilder<KillMePlease>& type) {
    type.Field("m_killTime", &KillMePlease::m_killTime);
}

void KillMePlease::OnCreate() {
    // Negative, infinite and not-a-number times count as 0, so the object goes once it is enabled.
    const double delay = std::isfinite(m_killTime) && m_killTime > 0 ? m_killTime : 0.0;
    m_dueTime = GetGameObject().GetEngine().GetTime().time + delay;
    m_armed = true;
}

void KillMePlease::OnEnable() {
    if (!m_armed)
        return;
    // Created at 100 with 5 seconds and enabled again at 103, it waits 2 more.
    const double left = m_dueTime - GetGameObject().GetEngine().GetTime().time;
    StartRoutine(Kill(left));
}

host::Routine KillMePlease::Kill(double seconds) {
    if (seconds > 0)
        co_await host::wait_seconds(static_cast<float>(seconds));
    GetGameObject().GetEngine().Destroy(&GetGameObject());
}

}  // namespace OBGameplay
