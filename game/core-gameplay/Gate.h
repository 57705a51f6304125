#pragma once
// A gate of the level: two sliding doors that are the floor the animal stands
// and lands on. Each gate draws a global number at creation (announced with
// GateCreated) and opens when the game flow orders that number open; the
// animal passing up through its trigger closes it again under itself. A gate
// may cycle open and closed by itself once opened, its opening starts the
// moving hazards of its chunk, and the end-of-level gate shows a chequered
// flag and plays the win sounds.
//
// States, entered once each: waiting (closed, trigger off) → open (trigger on,
// cycling if m_closeOpen) → passed (closing, then closed, trigger off for good).

#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/data/AnimationCurve.h"
#include "host/data/Asset.h"

namespace host {
class Collider;
class GameObject;
class Material;
class PathFollower;
template <class T>
class TypeBuilder;
}  // namespace host

class Gate : public host::Component {
public:
    static void Reflect(host::TypeBuilder<Gate>& type);

    // Shows the chequered flag and marks this as the level's last gate.
    void SetAsEndOfLevelGate();
    // Slides both doors open (over m_openTime, or at once); starts the cycle of a cycling gate.
    void Open(bool animate);
    // Stops every slide and the cycle, then slides both doors from their open
    // positions to closed (over m_closeTime, or at once).
    void Close(bool animate);

    bool Triggered() const { return m_triggered; }
    bool Closed() const { return m_closed; }
    bool IsEndOfLevel() const { return m_isEndOfLevelgate; }
    int32_t GateNumber() const { return m_gateNumber; }
    // Closed and open world positions of the doors, as computed at creation.
    host::Vector3 ClosedPositionLeft() const { return m_initiPositionLeft; }
    host::Vector3 ClosedPositionRight() const { return m_initiPositionRight; }
    host::Vector3 OpenPositionLeft() const { return m_openPositionLeft; }
    host::Vector3 OpenPositionRight() const { return m_openPositionRight; }
    // The moving hazards this gate starts when it opens.
    const std::vector<host::Ref<host::PathFollower>>& Hazards() const { return m_hazards; }

    // Seconds the doors take to slide open (m_openTime).
    float OpenTime() const { return m_openTime; }
    // Seconds the doors take to slide closed behind the animal (m_closeTime).
    float CloseTime() const { return m_closeTime; }
    // Whether the gate cycles open and closed by itself once opened (m_closeOpen).
    bool CloseOpen() const { return m_closeOpen; }
    // Seconds a cycle's opening slide takes (m_closeOpenTimeOpen).
    float CloseOpenTimeOpen() const { return m_closeOpenTimeOpen; }
    // Seconds a cycle's closing slide takes (m_closeOpenTimeClose).
    float CloseOpenTimeClose() const { return m_closeOpenTimeClose; }
    // Seconds a cycle stays open before it closes (m_closeOpenTimeWaitOpen).
    float CloseOpenTimeWaitOpen() const { return m_closeOpenTimeWaitOpen; }
    // Seconds a cycle stays closed before it opens again (m_closeOpenTimeWaitClose).
    float CloseOpenTimeWaitClose() const { return m_closeOpenTimeWaitClose; }

    // The number the next gate created will draw.
    static int32_t NextGateNumber() { return s_masterGateNumber; }
    // Numbers the gates of a new game session in this process from 0 again.
    static void ResetForNewRun() { s_masterGateNumber = 0; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(host::Collider& other) override;

private:
    void OnOpenGate(int32_t gate);
    void StartSlides(host::Vector3 fromLeft, host::Vector3 toLeft, host::Vector3 fromRight,
                     host::Vector3 toRight, float time, const host::AnimationCurve& curve,
                     bool closed);
    host::Routine Transition(host::Ref<host::GameObject> target, host::Vector3 start,
                             host::Vector3 end, float time, host::AnimationCurve curve,
                             bool closed);
    host::Routine OpenCloseCourtine(float startDelay);

    // Authored per gate; no defaults.
    float m_openTime = 0;
    float m_closeTime = 0;
    float m_openOffset = 0;
    host::Ref<host::GameObject> m_leftGate;
    host::Ref<host::GameObject> m_rightGate;
    host::AnimationCurve m_openCurve;
    host::AnimationCurve m_closeCurve;
    host::Ref<host::GameObject> m_checkerFlag;
    bool m_closeOpen = false;
    host::AssetRef<host::Material> m_closeOpenColor;
    float m_closeOpenTimeOpen = 0;
    float m_closeOpenTimeClose = 0;
    float m_closeOpenTimeWaitOpen = 0;
    float m_closeOpenTimeWaitClose = 0;

    host::Vector3 m_initiPositionLeft;
    host::Vector3 m_initiPositionRight;
    host::Vector3 m_openPositionLeft;
    host::Vector3 m_openPositionRight;
    host::Ref<host::Collider> m_trigger;
    int32_t m_gateNumber = -1;
    bool m_triggered = false;
    bool m_closed = false;
    bool m_isEndOfLevelgate = false;
    host::Subscription m_subscription;  // reset in OnDestroy
    std::vector<host::Ref<host::PathFollower>> m_hazards;

    static inline int32_t s_masterGateNumber = 0;
};
