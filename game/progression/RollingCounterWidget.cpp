#include "game/progression/RollingCounterWidget.h"

namespace OBGameplay {

int64_t RollingCounterStep(int64_t shown, int64_t target, int32_t speed) {
    if (shown == target)
        return shown;
    // The distance in unsigned arithmetic: it fits even from the lowest value
    // to the highest, where the signed difference would overflow.
    const bool up = target > shown;
    const uint64_t distance = up ? static_cast<uint64_t>(target) - static_cast<uint64_t>(shown)
                                 : static_cast<uint64_t>(shown) - static_cast<uint64_t>(target);
    const uint64_t divisor = speed < 1 ? 1u : static_cast<uint64_t>(speed);
    uint64_t step = distance / divisor;
    if (step == 0)
        step = 1;
    // The result lies between shown and target, so it is a valid value.
    const uint64_t next =
        up ? static_cast<uint64_t>(shown) + step : static_cast<uint64_t>(shown) - step;
    return static_cast<int64_t>(next);
}

void RollingCounterWidget::SetValue(int64_t newValue, bool animate) {
    int64_t shown = newValue;
    if (!animate) {
        m_followValue = newValue;
    } else if (newValue == m_value) {
        shown = m_followValue;
    } else {
        // The counter restarts from the previous target.
        shown = m_value;
        m_followValue = m_value;
    }
    m_value = newValue;
    ShowNumber(shown);
}

void RollingCounterWidget::StartCounter() {
    m_counterStarted = true;
    if (!IsRoutineRunning(m_counter))
        m_counter = StartRoutine(Count());
}

void RollingCounterWidget::OnEnable() {
    if (m_counterStarted)
        StartCounter();
}

host::Routine RollingCounterWidget::Count() {
    while (true) {
        if (m_value != m_followValue) {
            m_followValue = RollingCounterStep(m_followValue, m_value, m_valueInterpSpeed);
            ShowNumber(m_followValue);
        }
        co_await host::wait_seconds(m_valueDelay);
    }
}

}  // namespace OBGameplay
