/*
 * Measures a gate's two doors and slides a single door between two points. A gate calls
 * MeasureDoors first, while its doors stand closed, and later hands the resulting positions to one
 * SlideDoor routine per door.
 */
#include "game/core-gameplay/GateDoors.h"

#include <string>

#include "game/core-gameplay/ObjectPath.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"

DoorPositions MeasureDoors(const host::Component& gate, std::string_view kind,
                           const host::Ref<host::GameObject>& left,
                           const host::Ref<host::GameObject>& right, float openOffset) {
    if (!left || !right) {
        host::Log::Error(std::string(kind) + " of " + QuotedObjectPath(gate.GetGameObject()) +
                             ": field \"" + (left ? "m_rightGate" : "m_leftGate") +
                             "\" names no door object; that door stays where it is",
                         &gate);
    }
    const host::Vector3 offset(openOffset, 0, 0);
    DoorPositions doors;
    doors.closedLeft = left ? left->GetTransform().Position() : host::Vector3();
    doors.closedRight = right ? right->GetTransform().Position() : host::Vector3();
    // With closed doors at x -1 and 1 and an offset of 2, the open positions are x -3 and 3.
    doors.openLeft = doors.closedLeft - offset;
    doors.openRight = doors.closedRight + offset;
    return doors;
}

// The parameters are taken by value because the routine outlives the call that starts it; each
// running slide keeps its own copy of the curve.
host::Routine SlideDoor(host::Ref<host::GameObject> door, host::Vector3 start, host::Vector3 end,
                        float time, host::AnimationCurve curve) {
    float timer = 0;
    // A time of 0 or less skips the loop, which also keeps the division below from seeing zero.
    while (timer < time) {
        timer += host::Time::DeltaTime();
        if (door) {
            // The last step usually overshoots: a timer of 0.52 against a time of 0.5 is clamped
            // to 1.
            const float k = host::Mathf::Clamp01(timer / time);
            door->GetTransform().SetPosition(host::Vector3::Lerp(start, end, curve.Evaluate(k)));
        }
        co_await host::next_frame();
    }
    // Lands exactly on the end point even if the curve does not evaluate to 1 at its end.
    if (door)
        door->GetTransform().SetPosition(end);
}
