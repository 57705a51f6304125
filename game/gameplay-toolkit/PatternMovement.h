#pragma once
// Animates one property of a target transform without physics: its local
// rotation (Euler degrees), local scale or local position from a start value
// to an end value, or its local position along a spline, over a duration
// shaped by a curve, with optional extra passes, ping-pong and a phase offset.
// A DELAY movement only lets time pass. Movements play by themselves when
// asked at start, or are chained by a Pattern on the same object, which then
// owns their timing.

#include <cstdint>
#include <functional>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/data/AnimationCurve.h"

namespace host {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class Spline;

class PatternMovement : public host::Component {
public:
    enum class TYPE : int32_t { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
    // The up hint used when a spline movement turns its target, from the target's own axes.
    enum class DirectionVector : int32_t {
        UP = 0,
        DOWN = 1,
        FORWARD = 2,
        BACKWARD = 3,
        LEFT = 4,
        RIGHT = 5
    };
    // Called once when the last pass ends, with the time left over past its end (0 or more).
    using Callback = std::function<void(float leftover)>;

    // Describes the editor fields to the reflection registry.
    static void Reflect(host::TypeBuilder<PatternMovement>& type);

    // Starts in the configured direction, `timeOffset` seconds in, with the
    // frame time scaled by `speedMultiplier`.
    void Play(Callback callback, float timeOffset, float speedMultiplier);
    // Starts in the opposite direction.
    void PlayBackwards(Callback callback, float timeOffset, float speedMultiplier);
    // Stops and rewinds; with `reset` the target also goes back to the start value.
    void Stop(bool reset);
    // Stops advancing; a later Play starts over.
    void Pause() { m_active = false; }

    // The transform driven; none means the component's own.
    void SetMovementTarget(host::Transform* target);
    void SetLoops(int loops) { m_loops = loops; }
    void SetEditorValues(host::Color colour) { m_directionColour = colour; }

    host::Vector3 GetStart() const { return m_initial; }
    host::Vector3 GetEnd() const { return m_end; }
    TYPE GetPatternType() const { return m_type; }
    TYPE PatternType() const { return m_type; }
    int Loops() const { return m_loops; }
    float Duration() const { return m_duration; }
    bool PlayAtStart() const { return m_playAtStart; }
    host::Vector3 Initial() const { return m_initial; }
    host::Vector3 End() const { return m_end; }
    DirectionVector RotationDirectionVector() const { return m_rotationDirectionVector; }
    void SetRotationDirectionVector(DirectionVector v) { m_rotationDirectionVector = v; }
    bool Orientate() const { return m_orientateToSplineDirection; }
    void SetOrientate(bool on) { m_orientateToSplineDirection = on; }

    // ---- authoring: values taken from the target or given
    void GrabRotationInitial();
    void GrabRotationEnd();
    void GrabScaleInitial();
    void GrabScaleEnd();
    void SetPositionInitial(host::Vector3 position) { m_initial = position; }
    void SetPositionEnd(host::Vector3 position) { m_end = position; }
    // Adds `offset` to both the start and the end value.
    void ApplyOffset(host::Vector3 offset);

    // ---- settings normally made in the editor
    void SetPatternType(TYPE type) { m_type = type; }
    void SetDuration(float seconds) { m_duration = seconds; }
    void SetPingPong(bool on) { m_pingpong = on; }
    void SetReversed(bool on) { m_reversed = on; }
    void SetCurve(host::AnimationCurve curve) { m_curve = std::move(curve); }
    void SetInitialTime(float seconds) { m_initialTime = seconds; }
    void SetTimeOffset(float seconds) { m_timeOffset = seconds; }
    void SetPlayAtStart(bool on) { m_playAtStart = on; }
    void SetSpline(Spline* spline);

    // ---- spline queries (the origin or 0 without a spline)
    host::Vector3 GetSplinePoint(float t) const;
    // The spline's velocity at `t`, normalised.
    host::Vector3 GetSplineDirection(float t) const;
    int GetSplineCount() const;
    host::Color GetSplineDirectionColour() const { return m_directionColour; }

    // ---- run-time state
    bool IsActive() const { return m_active; }
    float Timer() const { return m_timer; }
    int CurrentLoops() const { return m_currentLoops; }
    bool IsInternalReversed() const { return m_internalReversed; }
    float SpeedMultiplier() const { return m_speedMultiplier; }

protected:
    // Under a Pattern the movement gives up its own timing (start, loops, offset, ping-pong).
    void OnCreate() override;
    // Plays by itself when asked to.
    void OnStart() override;
    // Advances the running pass and applies its value to the target.
    void OnUpdate() override;

private:
    void Start(Callback callback, float timeOffset, float speedMultiplier, bool reversed);
    host::Transform& MovementTransform() const;
    host::Vector3 GetValue(float ratio) const;
    void Apply(float ratio);
    void ApplySpline(host::Transform& target, float ratio);

    // Configuration (editor fields).
    TYPE m_type = TYPE::DELAY;
    host::Vector3 m_initial{0, 0, 0};
    host::Vector3 m_end{1, 1, 1};
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 0;
    int32_t m_loops = 0;
    host::AnimationCurve m_curve;
    float m_initialTime = 0;
    float m_timeOffset = 0;
    bool m_playAtStart = false;
    host::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = DirectionVector::UP;
    bool m_orientateToSplineDirection = false;
    host::Color m_directionColour{0, 1, 0, 1};
    host::Ref<host::Transform> m_MovementTransform;

    // Run-time state.
    float m_timer = 0;
    bool m_active = false;
    bool m_internalReversed = false;
    int32_t m_currentLoops = 0;
    Callback m_callback;
    float m_speedMultiplier = 0;
    bool m_missingSplineLogged = false;
};

}  // namespace OBGameplay
