#pragma once
// Chains every PatternMovement on its object into one sequence that plays
// them one after another, forward and, with ping-pong, back again, passing
// the time left over at the end of one movement into the next so the chain
// does not stutter. The sequence never ends by itself. Exactly one of its
// movements is active at a time.

#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class PatternMovement;

class Pattern : public host::Component {
public:
    // Describes the editor fields to the reflection registry.
    static void Reflect(host::TypeBuilder<Pattern>& type);

    // Plays the next movement of the sequence.
    void PlayPattern();
    // Stops the movement now playing (without resetting its target).
    void StopPattern();

    // The movements found on the object at creation, in component order.
    const std::vector<host::Ref<PatternMovement>>& Movements() const { return m_movements; }
    // Index of the movement now playing; -1 before the first.
    int Current() const { return m_current; }
    bool IsBackwards() const { return m_backWards; }
    // Time into the next movement to start.
    float TimeOffset() const { return m_timeOffset; }

    // ---- settings normally made in the editor
    void SetSpeedMultiplier(float factor) { m_speedMultiplier = factor; }
    void SetTimeOffset(float seconds) { m_timeOffset = seconds; }
    void SetPingPong(bool on) { m_pingpong = on; }
    void SetPlayOnStart(bool on) { m_playOnStart = on; }

protected:
    // Collects the movements of the object.
    void OnCreate() override;
    void OnStart() override;

private:
    // Moves to the next index (turning or wrapping at the ends), then plays it.
    void PlayNext();
    void Advance();
    // Starts the movement at m_current, first passing over the movements
    // that the time offset skips.
    void Play();
    void OnMovementFinished(float leftover);
    float DurationAt(int index) const;
    // The time of one whole cycle of the sequence; 0 when no movement takes time.
    float CycleDuration() const;

    std::vector<host::Ref<PatternMovement>> m_movements;
    int m_current = -1;
    bool m_backWards = false;
    float m_speedMultiplier = 1;
    float m_timeOffset = 0;
    bool m_pingpong = false;
    bool m_playOnStart = true;
    bool m_idleLogged = false;
};

}  // namespace OBGameplay
