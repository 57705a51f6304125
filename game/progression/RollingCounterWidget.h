#pragma once
// The rolling counter shared by the coin and resource widgets: a number that
// rolls toward each new value, closing 1/speed of the remaining distance every
// `m_valueDelay` seconds of game time and ending with single steps. Subclasses
// say how a number reads on their label.

#include <cstdint>

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Routine.h"

namespace OBGameplay {

// One update of a counter showing `shown` on its way to `target`: the next
// number to show. The step is the remaining distance divided by `speed`
// (truncated toward zero, at least one unit); a speed below 1 counts as 1.
// Exact over the whole 64-bit range.
int64_t RollingCounterStep(int64_t shown, int64_t target, int32_t speed);

class RollingCounterWidget : public OBCore::BaseBehaviour {
public:
    // Shows `newValue` at once, or (animate) rolls toward it from the previous
    // target; an animated call with the value already targeted leaves the
    // display where it is.
    void SetValue(int64_t newValue, bool animate);

    int64_t Value() const { return m_value; }
    int64_t FollowValue() const { return m_followValue; }

protected:
    // The label's text for `value`.
    virtual void ShowNumber(int64_t value) = 0;
    // Starts the counter routine; again on a re-enable, since hiding the
    // object stops it and the counter would otherwise freeze half-way.
    void StartCounter();
    void OnEnable() override;

    int32_t m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    int64_t m_value = 0;
    int64_t m_followValue = 0;

private:
    host::Routine Count();

    host::RoutineHandle m_counter;
    bool m_counterStarted = false;
};

}  // namespace OBGameplay
