#pragma once
// Stepping a booted game session as the end-to-end fixtures do: 60 frames a
// second, with the pointer in the middle of the default headless screen. The
// fixtures watch the session's log with an ErrorWatch (ExpectErrors.h).

#include <functional>

#include "app/GameSession.h"
#include "e2e/ExpectErrors.h"
#include "host/core/Math.h"

namespace e2e {

constexpr float kFrameTime = 1.0f / 60.0f;
// The middle of the 720x1280 headless screen, where a finger would press.
constexpr host::Vector2 kScreenCentre{360, 640};

inline void StepFrames(gatehop::GameSession& session, int n) {
    for (int i = 0; i < n; ++i)
        session.Step(kFrameTime);
}

// Steps until `done` holds (checked after each frame); false after `limit` frames.
inline bool StepUntil(gatehop::GameSession& session, const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        session.Step(kFrameTime);
        if (done())
            return true;
    }
    return false;
}

}  // namespace e2e
