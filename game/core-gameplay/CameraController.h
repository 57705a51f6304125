#pragma once
// Moves the game camera with the animal: every counted landing eases the
// camera up to a fixed height above the gate landed on, and a restart puts
// it back where it started at once.

#include <utility>

#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Math.h"
#include "host/core/Routine.h"
#include "host/data/AnimationCurve.h"

namespace host {
template <class T>
class TypeBuilder;
}
class Gate;

class CameraController : public host::Component {
public:
    // Seconds a climb takes.
    static constexpr float CLIMB_SECONDS = 0.6f;
    // Height of the camera above the gate landed on.
    static constexpr float HEIGHT_ABOVE_GATE = 5.8f;

    static void Reflect(host::TypeBuilder<CameraController>& type);

    host::Vector3 InitialPosition() const { return m_initialPosition; }
    void SetCurve(host::AnimationCurve curve) { m_curve = std::move(curve); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnLanded(Gate* gate);
    void OnRestartedGame();
    host::Routine Climb(host::Vector3 to);

    host::AnimationCurve m_curve = host::AnimationCurve::EaseInOut(0, 0, 1, 1);
    host::Vector3 m_initialPosition;
    host::SubscriptionList m_subscriptions;  // reset in OnDestroy
};
