/*
 * Runs a decoy gate's doors: they are measured at creation, opened at once if authored so, and
 * closed when a character enters the trigger. Open and Close both go through StartSlides, which
 * starts one SlideDoor routine per door. The four positions stored by OnCreate serve as the ends
 * of every slide, so OnCreate must run before either call.
 */
#include "game/core-gameplay/GateFake.h"

#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GateDoors.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/physics/Collider.h"

void GateFake::Reflect(host::TypeBuilder<GateFake>& type) {
    type.Field("m_openTime", &GateFake::m_openTime)
        .Field("m_closeTime", &GateFake::m_closeTime)
        .Field("m_openOffset", &GateFake::m_openOffset)
        .Field("m_leftGate", &GateFake::m_leftGate)
        .Field("m_rightGate", &GateFake::m_rightGate)
        .Field("m_openCurve", &GateFake::m_openCurve)
        .Field("m_closeCurve", &GateFake::m_closeCurve)
        .Field("m_startOpen", &GateFake::m_startOpen)
        .Method("Open", &GateFake::Open)
        .Method("Close", &GateFake::Close);
}

void GateFake::OnCreate() {
    // The doors must still stand closed here, since their current positions become the closed
    // ones; opening comes last for that reason.
    const DoorPositions doors =
        MeasureDoors(*this, "GateFake", m_leftGate, m_rightGate, m_openOffset);
    m_initiPositionLeft = doors.closedLeft;
    m_initiPositionRight = doors.closedRight;
    m_openPositionLeft = doors.openLeft;
    m_openPositionRight = doors.openRight;
    m_trigger = GetGameObject().GetComponent<host::Collider>();
    if (m_startOpen)
        Open(false);
}

void GateFake::Open(bool animate) {
    // A time of 0 makes SlideDoor skip its animation and place the door directly.
    StartSlides(true, animate ? m_openTime : 0.0f);
}

void GateFake::Close(bool animate) {
    // Ends opening slides that are still running, which would otherwise go on writing positions to
    // the same doors as the closing ones.
    StopAllRoutines();
    StartSlides(false, animate ? m_closeTime : 0.0f);
}

void GateFake::StartSlides(bool opening, float time) {
    const host::AnimationCurve& curve = opening ? m_openCurve : m_closeCurve;
    // Slides run between the stored positions, not from where a door happens to be.
    StartRoutine(SlideDoor(m_rightGate, opening ? m_initiPositionRight : m_openPositionRight,
                           opening ? m_openPositionRight : m_initiPositionRight, time, curve));
    StartRoutine(SlideDoor(m_leftGate, opening ? m_initiPositionLeft : m_openPositionLeft,
                           opening ? m_openPositionLeft : m_initiPositionLeft, time, curve));
}

void GateFake::OnTriggerEnter(host::Collider& other) {
    // Colliders whose object has no Character are ignored and leave the trigger armed.
    if (m_triggered || !other.GetGameObject().GetComponent<Character>())
        return;
    // Nothing resets this flag, so the doors close behind a character once in the gate's lifetime.
    m_triggered = true;
    if (m_trigger)
        m_trigger->SetEnabled(false);
    Close(true);
}
