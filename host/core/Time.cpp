/*
 * Getters and setters work on the running engine's TimeState, or on a file-local one when there is
 * no engine. During a fixed step, frame delta and game time give their fixed-step values.
 */
#include "host/core/Time.h"

#include "host/core/Engine.h"

namespace host::Time {

namespace {
// Setters write here too when no engine runs, and later idle reads see those values.
TimeState g_idle;  // answers when no engine runs
TimeState& State() {
    Engine* e = Engine::Current();
    return e ? e->GetTime() : g_idle;
}
}  // namespace

float DeltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float UnscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float FixedDeltaTime() {
    return State().fixedDeltaTime;
}
double GameTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double RealTime() {
    return State().unscaledTime;
}
double FixedTime() {
    return State().fixedTime;
}
int64_t FrameCount() {
    return State().frameCount;
}
float TimeScale() {
    return State().timeScale;
}
void SetTimeScale(float scale) {
    // A negative scale becomes 0: -0.5 is stored as 0.
    State().timeScale = scale < 0 ? 0 : scale;
}
int TargetFrameRate() {
    return State().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

}  // namespace host::Time
