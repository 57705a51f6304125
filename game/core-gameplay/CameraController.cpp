#include "game/core-gameplay/CameraController.h"

#include <algorithm>

#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"

void CameraController::Reflect(host::TypeBuilder<CameraController>& type) {
    type.Field("m_curve", &CameraController::m_curve);
}

void CameraController::OnCreate() {
    m_initialPosition = GetTransform().Position();
    m_subscriptions.Add(GameplayEvents::LandedEvent, this, &CameraController::OnLanded);
    m_subscriptions.Add(GameplayEvents::RestartedGame, this, &CameraController::OnRestartedGame);
}

void CameraController::OnDestroy() {
    m_subscriptions.Reset();
}

void CameraController::OnLanded(Gate* gate) {
    if (!gate || !GetGameObject().ActiveInHierarchy())
        return;
    const host::Vector3 own = GetTransform().Position();
    const float gateY = gate->GetTransform().Position().y;
    StartRoutine(Climb({own.x, gateY + HEIGHT_ABOVE_GATE, own.z}));
}

// A climb still running would drag the camera away from its start again, so
// the restart ends every climb before it puts the camera back.
void CameraController::OnRestartedGame() {
    StopAllRoutines();
    GetTransform().SetPosition(m_initialPosition);
}

// Overlapping climbs each write the position every frame; the latest one
// started writes last and so decides where the camera is.
host::Routine CameraController::Climb(host::Vector3 to) {
    const host::Vector3 from = GetTransform().Position();
    float timer = 0.0f;
    while (timer < CLIMB_SECONDS) {
        timer += host::Time::DeltaTime();
        const float k = std::clamp(m_curve.Evaluate(timer / CLIMB_SECONDS), 0.0f, 1.0f);
        GetTransform().SetPosition(from + (to - from) * k);
        co_await host::next_frame();
    }
}
