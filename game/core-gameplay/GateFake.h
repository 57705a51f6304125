#pragma once
// A decoy gate: doors that close behind the passing animal like a real gate,
// but never numbered, never opened by the game flow and never counted. Its
// trigger is armed from the start. A landing on it counts only through a
// Gate among its parents.
//
// Decoys placed in the animal's path are authored with m_startOpen, which
// puts the doors at their open positions at creation; a decoy left closed
// would block the way to the gate above it.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/data/AnimationCurve.h"

namespace host {
class Collider;
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

class GateFake : public host::Component {
public:
    static void Reflect(host::TypeBuilder<GateFake>& type);

    // Slides both doors from closed to open (over m_openTime, or at once).
    void Open(bool animate);
    // Stops its slides, then slides both doors from open to closed (over m_closeTime, or at once).
    void Close(bool animate);

    bool Triggered() const { return m_triggered; }
    host::Vector3 ClosedPositionLeft() const { return m_initiPositionLeft; }
    host::Vector3 ClosedPositionRight() const { return m_initiPositionRight; }
    host::Vector3 OpenPositionLeft() const { return m_openPositionLeft; }
    host::Vector3 OpenPositionRight() const { return m_openPositionRight; }
    // Seconds the doors take to slide closed behind the animal (m_closeTime), read-only.
    float CloseTime() const { return m_closeTime; }

protected:
    void OnCreate() override;
    void OnTriggerEnter(host::Collider& other) override;

private:
    void StartSlides(bool opening, float time);

    float m_openTime = 0;
    float m_closeTime = 0;
    float m_openOffset = 0;
    host::Ref<host::GameObject> m_leftGate;
    host::Ref<host::GameObject> m_rightGate;
    host::AnimationCurve m_openCurve;
    host::AnimationCurve m_closeCurve;
    bool m_startOpen = false;

    host::Vector3 m_initiPositionLeft;
    host::Vector3 m_initiPositionRight;
    host::Vector3 m_openPositionLeft;
    host::Vector3 m_openPositionRight;
    host::Ref<host::Collider> m_trigger;
    bool m_triggered = false;
};
