#pragma once
// An on-screen timer: counts up from 0, or down from a start value to 0 and
// then calls back, showing the time in one of three formats. Authored time
// actions fire as a countdown reaches their second, at most one per change
// of the whole second, each once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/data/EventList.h"

namespace host {
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class TimerWidget : public host::Component {
public:
    enum class Format : int32_t { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };

    // An action to run when the timer reaches a whole second.
    struct TimeAction {
        int32_t time = 0;
        host::EventList action;
        static void Reflect(host::TypeBuilder<TimeAction>& type);
    };

    static void Reflect(host::TypeBuilder<TimerWidget>& type);

    // The text element that shows the time; none only counts.
    void SetDisplay(host::Text* text);
    bool IsRunning() const { return m_running; }
    float GetTime() const { return m_timer; }
    bool IsCountingDown() const { return m_countDown; }

    // From 0, counting up.
    void StartTimer();
    void ResumeTimer() { m_running = true; }
    void PauseTimer() { m_running = false; }
    // The timer to 0 while counting down, to the last countdown's start while counting up.
    void Reset();
    // From `seconds` down to 0, then `callback` (may be empty) once.
    void StartCountDown(float seconds, std::function<void()> callback);
    void AddTime(float seconds) { m_timer += seconds; }

    // The whole second at which the last time action of any timer fired.
    static int32_t ActionTime() { return s_actionTime; }
    static void ResetForNewRun() { s_actionTime = 0; }

    // What the display shows for `timer` seconds in `format`.
    static std::string FormatTime(float timer, Format format);

    // ---- settings normally made in the editor
    void SetDisplayFormat(Format format) { m_displayFormat = format; }
    // Replaces the time actions; they are ordered when the component is created.
    void SetTimeActions(std::vector<TimeAction> actions) { m_timeActions = std::move(actions); }
    const std::vector<TimeAction>& TimeActions() const { return m_timeActions; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    // Runs the first action when the countdown has reached its second.
    void FireDueAction(int32_t second);
    // Starts a countdown without a callback (for scene-bound events).
    void StartCountDownFrom(float seconds) { StartCountDown(seconds, nullptr); }

    host::Ref<host::Text> m_display;
    Format m_displayFormat = Format::MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;
    float m_timer = 0;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0;
    int32_t m_lastSecond = -1;
    std::function<void()> m_countDownFinishedCallback;

    static inline int32_t s_actionTime = 0;
};

}  // namespace OBGameplay
