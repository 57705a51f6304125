/*
 * Runs a timer over a pass, turns it into a ratio, shapes that with the curve and writes the
 * result to the target transform. Play and PlayBackwards set up the run-time state through Start,
 * and OnUpdate then advances it until the passes are used up. The configured fields are left alone
 * while playing; direction and remaining passes are counted in separate run-time copies. When the
 * last pass ends, the callback receives the leftover time, which is how a Pattern chains movements
 * without losing the overshoot.
 */
#include "game/gameplay-toolkit/PatternMovement.h"

#include <cmath>
#include <utility>

#include "game/core-gameplay/ObjectPath.h"
#include "game/gameplay-toolkit/Pattern.h"
#include "game/gameplay-toolkit/Spline.h"
#include "game/gameplay-toolkit/ToolkitSupport.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

using host::Vector3;

void PatternMovement::Reflect(host::TypeBuilder<PatternMovement>& type) {
    type.Field("m_type", &PatternMovement::m_type)
        .Field("m_initial", &PatternMovement::m_initial)
        .Field("m_end", &PatternMovement::m_end)
        .Field("m_pingpong", &PatternMovement::m_pingpong)
        .Field("m_reversed", &PatternMovement::m_reversed)
        .Field("m_duration", &PatternMovement::m_duration)
        .Field("m_loops", &PatternMovement::m_loops)
        .Field("m_curve", &PatternMovement::m_curve)
        .Field("m_initialTime", &PatternMovement::m_initialTime)
        .Field("m_timeOffset", &PatternMovement::m_timeOffset)
        .Field("m_playAtStart", &PatternMovement::m_playAtStart)
        .Field("m_spline", &PatternMovement::m_spline)
        .Field("m_rotationDirectionVector", &PatternMovement::m_rotationDirectionVector)
        .Field("m_orientateToSplineDirection", &PatternMovement::m_orientateToSplineDirection)
        .Field("m_directionColour", &PatternMovement::m_directionColour)
        .Field("m_MovementTransform", &PatternMovement::m_MovementTransform)
        .Method("Stop", &PatternMovement::Stop)
        .Method("Pause", &PatternMovement::Pause);
}

void PatternMovement::OnCreate() {
    // A Pattern moves on only when the callback comes, so the movement must play a single pass: a
    // negative loop count would never hand over. m_initialTime and m_reversed keep their
    // configured values.
    if (GetGameObject().GetComponent<Pattern>()) {
        m_playAtStart = false;
        m_loops = 0;
        m_timeOffset = 0;
        m_pingpong = false;
    }
}

void PatternMovement::OnStart() {
    if (m_playAtStart)
        Play(nullptr, m_timeOffset, 1.0f);
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier) {
    Start(std::move(callback), timeOffset, speedMultiplier, m_reversed);
}

void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier) {
    // Backwards is relative to m_reversed, so a movement configured as reversed runs from its
    // start value to its end value here.
    Start(std::move(callback), timeOffset, speedMultiplier, !m_reversed);
}

void PatternMovement::Start(Callback callback, float timeOffset, float speedMultiplier,
                            bool reversed) {
    // Starting a movement that is already running restarts it and drops the earlier callback
    // without calling it.
    m_callback = std::move(callback);
    m_active = true;
    m_internalReversed = reversed;
    m_currentLoops = m_loops;
    m_timer = m_initialTime + timeOffset;
    m_speedMultiplier = speedMultiplier;
}

void PatternMovement::Stop(bool reset) {
    m_active = false;
    // The rewind goes to the phase offset, not to 0. The callback is not called, so a Pattern
    // whose movement is stopped does not go on to the next one.
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset)
        return;
    host::Transform& target = MovementTransform();
    switch (m_type) {
        case TYPE::ROTATION:
            target.SetLocalRotation(host::Quaternion::Euler(m_initial));
            break;
        case TYPE::SCALE:
            target.SetLocalScale(m_initial);
            break;
        case TYPE::POSITION:
            target.SetLocalPosition(m_initial);
            break;
        case TYPE::SPLINE:
            if (const Spline* spline = m_spline.Get())
                target.SetLocalPosition(spline->GetPoint(0.0f));
            target.SetLocalRotation(host::Quaternion::Identity());
            break;
        case TYPE::DELAY:
            break;
    }
}

void PatternMovement::OnUpdate() {
    if (!m_active)
        return;
    const float end = m_duration + m_initialTime;
    // The timer can already be past the end, through a large offset or a carried overshoot. Such
    // an update adds no time and leaves the target alone; it only closes the pass.
    if (m_timer < end) {
        m_timer += GetGameObject().GetEngine().GetTime().deltaTime * m_speedMultiplier;
        // With a phase offset the pass starts part-way, runs to the end, wraps
        // to the start and ends where it began.
        float tau = m_timer;
        // With a duration of 2 and an initial time of 0.5 the timer runs from 0.5 to 2.5; at 2.3
        // tau becomes 0.3 and the ratio 0.15. Without an initial time there is no wrap, and an
        // overshoot is held at ratio 1 below.
        if (tau > m_duration && m_initialTime > 0.0f)
            tau -= m_duration;
        if (m_type != TYPE::DELAY) {
            // A pass of no duration (reached only with a negative offset) shows its end.
            const float ratio = m_duration > 0.0f ? std::fmin(tau / m_duration, 1.0f) : 1.0f;
            Apply(ratio);
        }
    }
    if (m_timer < end)
        return;
    // m_loops counts the extra passes, so 2 gives three passes in all.
    if (m_currentLoops != 0) {
        // A negative count never runs out; it is left as it is rather than
        // counted down towards overflow.
        if (m_currentLoops > 0)
            --m_currentLoops;
        // With a duration of 2 and an end of 2.5, a timer of 2.6 becomes 0.6, which is 0.1 into
        // the next pass.
        m_timer -= m_duration;  // the overshoot carries into the next pass
        if (m_pingpong)
            m_internalReversed = !m_internalReversed;
        return;
    }
    // This has to come before the callback, which may start this same movement again; clearing the
    // flag afterwards would stop the new run.
    m_active = false;
    if (m_callback) {
        // The callback may start this movement again, which replaces m_callback.
        Callback callback = std::move(m_callback);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly, and
        // before the call so that a callback set during it survives.
        m_callback = nullptr;
        callback(m_timer - end);
    }
}

Vector3 PatternMovement::GetValue(float ratio) const {
    // Reversing swaps the ends but still reads the curve forward. From 0 to 10, with a curve value
    // of 0.25, the result is 2.5 forward and 7.5 reversed.
    const float e = m_curve.Evaluate(ratio);
    return m_internalReversed ? Vector3::Lerp(m_end, m_initial, e)
                              : Vector3::Lerp(m_initial, m_end, e);
}

void PatternMovement::Apply(float ratio) {
    host::Transform& target = MovementTransform();
    switch (m_type) {
        case TYPE::ROTATION:
            // The Euler angles are interpolated before the conversion, so going from 0 to 360
            // degrees makes a full turn; between the two rotations themselves there would be no
            // difference to cross.
            target.SetLocalRotation(host::Quaternion::Euler(GetValue(ratio)));
            break;
        case TYPE::SCALE:
            target.SetLocalScale(GetValue(ratio));
            break;
        case TYPE::POSITION:
            target.SetLocalPosition(GetValue(ratio));
            break;
        case TYPE::SPLINE:
            ApplySpline(target, ratio);
            break;
        case TYPE::DELAY:
            break;
    }
}

void PatternMovement::ApplySpline(host::Transform& target, float ratio) {
    const Spline* spline = m_spline.Get();
    // Only the target is left alone: the timer keeps running and the callback still comes, so a
    // Pattern carries on past this movement. The error is logged once per component.
    if (!spline) {
        if (!m_missingSplineLogged) {
            m_missingSplineLogged = true;
            host::Log::Error("PatternMovement on " + QuotedObjectPath(GetGameObject()) +
                                 ": field \"m_spline\" is not set; a SPLINE movement has no "
                                 "path and leaves its target where it is",
                             this);
        }
        return;
    }
    // Unlike GetValue, reversing here reads the curve itself backwards: at ratio 0.2 it is
    // evaluated at 0.8.
    const float s = m_curve.Evaluate(m_internalReversed ? 1.0f - ratio : ratio);
    target.SetLocalPosition(spline->GetPoint(s));
    if (m_orientateToSplineDirection) {
        // The up hint is taken before LookAt changes the rotation, so it depends on how the target
        // is turned at that moment.
        const Vector3 up = AxisOf(target, static_cast<int32_t>(m_rotationDirectionVector));
        target.LookAt(target.LocalPosition() + GetSplineDirection(s), up);
    }
}

// The target is looked up at each use, so one set during a pass takes effect from the next update.
host::Transform& PatternMovement::MovementTransform() const {
    if (host::Transform* target = m_MovementTransform.Get())
        return *target;
    return GetTransform();
}

void PatternMovement::SetMovementTarget(host::Transform* target) {
    m_MovementTransform.Reset(target);
}

void PatternMovement::SetSpline(Spline* spline) {
    m_spline.Reset(spline);
}

// Rotation, scale and position share m_initial and m_end, so grabbing one kind of value overwrites
// whatever was stored for another.
void PatternMovement::GrabRotationInitial() {
    m_initial = MovementTransform().LocalEulerAngles();
}

void PatternMovement::GrabRotationEnd() {
    m_end = MovementTransform().LocalEulerAngles();
}

void PatternMovement::GrabScaleInitial() {
    m_initial = MovementTransform().LocalScale();
}

void PatternMovement::GrabScaleEnd() {
    m_end = MovementTransform().LocalScale();
}

void PatternMovement::ApplyOffset(Vector3 offset) {
    m_initial += offset;
    m_end += offset;
}

Vector3 PatternMovement::GetSplinePoint(float t) const {
    const Spline* spline = m_spline.Get();
    return spline ? spline->GetPoint(t) : Vector3::Zero();
}

Vector3 PatternMovement::GetSplineDirection(float t) const {
    const Spline* spline = m_spline.Get();
    return spline ? spline->GetVelocity(t).Normalized() : Vector3::Zero();
}

int PatternMovement::GetSplineCount() const {
    const Spline* spline = m_spline.Get();
    return spline ? spline->CurveCount() : 0;
}

}  // namespace OBGameplay
