#pragma once
// Frame, game, real and fixed-step time of the running engine.
//
// Headless runs advance by a fixed frame time, so they are reproducible; in a
// window the frame time is measured and capped (see Engine). Game time is the
// sum of frame times scaled by the time scale; real time is unscaled.

#include <cstdint>

namespace host {

struct TimeState {
    double time = 0;          // game time since the first frame
    double unscaledTime = 0;  // real time since the first frame
    double fixedTime = 0;     // game time of the last physics step
    float deltaTime = 0;      // scaled duration of this frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.1f;  // frame times above this are cut to it
    int64_t frameCount = 0;         // frames begun so far; the first frame is 1
    int targetFrameRate = 60;
    bool inFixedStep = false;
};

namespace Time {
// Scaled frame time; the fixed step while physics steps run.
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
double GameTime();
double RealTime();
double FixedTime();
int64_t FrameCount();
float TimeScale();
void SetTimeScale(float scale);
int TargetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time

}  // namespace host
