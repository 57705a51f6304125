/*
 * Advances a float clock by the frame time while it runs, and writes it to the display. One clock
 * value serves both directions, and a flag chooses whether a frame adds or subtracts. In each
 * running frame the clock moves first, then a finished countdown calls back, then the text is
 * written, and last a time action may fire. The actions are sorted once at creation, and firing
 * relies on that order.
 */
#include "game/progression/ranking/TimerWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

namespace {

// floor(v) as an int, held inside the int range (a huge added time must not overflow).
int32_t WholeSeconds(double v) {
    // Both int limits are exact in a double, so the comparisons below are not blurred by rounding.
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    const double f = std::floor(v);
    // Written as a negated comparison so that NaN, which fails every comparison, also takes this
    // branch and never reaches the cast.
    if (!(f >= lo))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::min(f, hi));
}

// The 64-bit parameter lets even the lowest 32-bit value be negated without overflow.
std::string TwoDigits(int64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, v < 0 ? "-%02lld" : "%02lld",
                  static_cast<long long>(v < 0 ? -v : v));
    return text;
}

}  // namespace

void TimerWidget::TimeAction::Reflect(host::TypeBuilder<TimeAction>& type) {
    type.Field("time", &TimeAction::time).Field("action", &TimeAction::action);
}

void TimerWidget::Reflect(host::TypeBuilder<TimerWidget>& type) {
    type.Field("m_display", &TimerWidget::m_display)
        .Field("m_displayFormat", &TimerWidget::m_displayFormat)
        .Field("m_timeActions", &TimerWidget::m_timeActions)
        .Method("StartTimer", &TimerWidget::StartTimer)
        .Method("ResumeTimer", &TimerWidget::ResumeTimer)
        .Method("PauseTimer", &TimerWidget::PauseTimer)
        .Method("Reset", &TimerWidget::Reset)
        .Method("StartCountDown", &TimerWidget::StartCountDownFrom)
        .Method("AddTime", &TimerWidget::AddTime);
}

void TimerWidget::SetDisplay(host::Text* text) {
    m_display = text;
}

void TimerWidget::StartTimer() {
    m_timer = 0;
    m_running = true;
    m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, std::function<void()> callback) {
    m_time = seconds;
    m_timer = seconds;
    m_running = true;
    m_countDown = true;
    // Replaced even by an empty callback, so one left from an earlier countdown cannot run at the
    // end of this one.
    m_countDownFinishedCallback = std::move(callback);
}

void TimerWidget::Reset() {
    m_timer = m_countDown ? 0.0f : m_time;
}

std::string TimerWidget::FormatTime(float timer, Format format) {
    const int32_t s = WholeSeconds(timer);
    switch (format) {
        case Format::SECONDS_PLUS_1:
            // Widened before adding, since the highest int would overflow. A timer at 2.3 shows 3.
            return std::to_string(int64_t{s} + 1);
        case Format::SECONDS:
            return std::to_string(s);
        case Format::MINUTES_SECONDS:
            break;
    }
    // For 125.7 the whole seconds are 125: 125.7 / 60 floors to 2 and 125 % 60 is 5, giving
    // "02:05".
    return TwoDigits(WholeSeconds(double{timer} / 60.0)) + ":" + TwoDigits(s % 60);
}

void TimerWidget::OnCreate() {
    // Latest time first, because a countdown meets the larger seconds first and only the front is
    // tested. Actions with equal times keep their authored order.
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(),
                     [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::OnUpdate() {
    // A paused timer also leaves its text alone, so time added during a pause shows only once it
    // runs again.
    if (!m_running)
        return;
    const float step = GetGameObject().GetEngine().GetTime().deltaTime;
    if (m_countDown) {
        m_timer -= step;
        if (m_timer <= 0) {
            m_timer = 0;
            // Cleared before the callback runs; clearing it afterwards would stop a countdown that
            // the callback had just started.
            m_running = false;
            // A copy runs: the callback may start the next countdown with a new one.
            const std::function<void()> finished = m_countDownFinishedCallback;
            if (finished)
                finished();
        }
    } else {
        m_timer += step;
    }
    // Read after the callback, so a countdown started there is already the one shown in this
    // frame.
    const int32_t s = WholeSeconds(m_timer);
    if (host::Text* display = m_display.Get())
        display->SetText(FormatTime(m_timer, m_displayFormat));
    if (!m_timeActions.empty() && s != m_lastSecond) {
        FireDueAction(s);
        m_lastSecond = s;
    }
}

void TimerWidget::FireDueAction(int32_t second) {
    // With actions at 10 and 5, second 12 fires nothing, second 10 fires the first, and the one at
    // 5 then moves to the front. If a long frame jumps from 11 to 4, the first fires at 4 and the
    // other at the next change of second.
    if (m_timeActions.front().time < second)
        return;
    // Removed before it runs, so an action that touches the timer sees the list without it.
    const host::EventList action = std::move(m_timeActions.front().action);
    m_timeActions.erase(m_timeActions.begin());
    // Set before the call, so the action can read the second it was fired at.
    s_actionTime = second;
    action.Invoke();
}

}  // namespace OBGameplay
