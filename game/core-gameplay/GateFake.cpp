#include "game/core-gameplay/GateFake.h"

#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/ObjectPath.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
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
    if (!m_leftGate || !m_rightGate) {
        host::Log::Error("GateFake of " + QuotedObjectPath(GetGameObject()) + ": field \"" +
                             (m_leftGate ? "m_rightGate" : "m_leftGate") +
                             "\" names no door object; that door stays where it is",
                         this);
    }
    const host::Vector3 offset(m_openOffset, 0, 0);
    m_initiPositionLeft = m_leftGate ? m_leftGate->GetTransform().Position() : host::Vector3();
    m_initiPositionRight = m_rightGate ? m_rightGate->GetTransform().Position() : host::Vector3();
    m_openPositionLeft = m_initiPositionLeft - offset;
    m_openPositionRight = m_initiPositionRight + offset;
    m_trigger = GetGameObject().GetComponent<host::Collider>();
    if (m_startOpen)
        Open(false);
}

void GateFake::Open(bool animate) {
    StartSlides(true, animate ? m_openTime : 0.0f);
}

void GateFake::Close(bool animate) {
    StopAllRoutines();
    StartSlides(false, animate ? m_closeTime : 0.0f);
}

void GateFake::StartSlides(bool opening, float time) {
    const host::AnimationCurve& curve = opening ? m_openCurve : m_closeCurve;
    StartRoutine(Transition(m_rightGate, opening ? m_initiPositionRight : m_openPositionRight,
                            opening ? m_openPositionRight : m_initiPositionRight, time, curve));
    StartRoutine(Transition(m_leftGate, opening ? m_initiPositionLeft : m_openPositionLeft,
                            opening ? m_openPositionLeft : m_initiPositionLeft, time, curve));
}

host::Routine GateFake::Transition(host::Ref<host::GameObject> target, host::Vector3 start,
                                   host::Vector3 end, float time, host::AnimationCurve curve) {
    float timer = 0;
    while (timer < time) {
        timer += host::Time::DeltaTime();
        if (target) {
            const float k = host::Mathf::Clamp01(timer / time);
            target->GetTransform().SetPosition(host::Vector3::Lerp(start, end, curve.Evaluate(k)));
        }
        co_await host::next_frame();
    }
    if (target)
        target->GetTransform().SetPosition(end);
}

void GateFake::OnTriggerEnter(host::Collider& other) {
    if (m_triggered || !other.GetGameObject().GetComponent<Character>())
        return;
    m_triggered = true;
    if (m_trigger)
        m_trigger->SetEnabled(false);
    Close(true);
}
