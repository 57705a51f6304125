#pragma once
// The built-in player (--autoplay, the level checker, the headless demo).
// It plays as a person would, only through the pointer: each frame it looks
// at the scene (SceneWatch) and answers with the pointer events of that
// frame: a press when a jump foreseen from now lands on the open gate above,
// the release when the planned hold is over, a tap on the game-over screen
// to try again. It never moves objects or calls into the game.

#include <cstdint>
#include <string>
#include <vector>

#include "game/autoplay/JumpPlanner.h"
#include "game/autoplay/SceneWatch.h"
#include "host/platform/InputScript.h"

namespace host {
class Engine;
class PointerInput;
}  // namespace host

namespace autoplay {

class AutoPlayer {
public:
    // Where the finger goes down, as fractions of the screen (the touch area covers it).
    static constexpr float kPressX = 0.5f, kPressY = 0.45f;
    // Seconds of waiting without a safe jump after which a jump that merely lands is taken.
    static constexpr float kPatienceSeconds = 12.0f;

    explicit AutoPlayer(host::Engine& engine) : m_engine(engine), m_watch(engine) {}

    // The pointer events of `frame`, decided from the scene as the previous frame left it.
    std::vector<host::InputEvent> EventsFor(int frame);

    int Jumps() const { return m_jumps; }
    int Retries() const { return m_retries; }
    // Jumps taken without the room to spare (after waiting kPatienceSeconds).
    int RelaxedJumps() const { return m_relaxedJumps; }
    const SceneWatch& Watch() const { return m_watch; }

private:
    enum class Phase { Watching, Holding, Tapping, Cooling };

    host::InputEvent Event(int frame, host::InputEvent::Type type) const;

    host::Engine& m_engine;
    SceneWatch m_watch;
    Phase m_phase = Phase::Watching;
    int m_held = 0;
    int m_holdFor = 0;
    int m_cooling = 0;
    float m_waited = 0;
    int m_jumps = 0;
    int m_retries = 0;
    int m_relaxedJumps = 0;
};

// Feeds events to the pointer as a replayed script would, positions scaled to `screen` pixels.
void ApplyEvents(const std::vector<host::InputEvent>& events, host::PointerInput& pointer,
                 host::Vector2 screen);

}  // namespace autoplay
