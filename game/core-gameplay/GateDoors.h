#pragma once
// What the real and the fake gate share about their two sliding doors.

#include <string_view>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"
#include "host/data/AnimationCurve.h"

struct DoorPositions {
    host::Vector3 closedLeft;
    host::Vector3 closedRight;
    host::Vector3 openLeft;
    host::Vector3 openRight;
};

// Where the doors stand now (closed) and where they stand open: each moves
// `openOffset` outwards along x. A missing door is logged, naming `kind` and
// the gate's object, and is measured at the origin.
DoorPositions MeasureDoors(const host::Component& gate, std::string_view kind,
                           const host::Ref<host::GameObject>& left,
                           const host::Ref<host::GameObject>& right, float openOffset);

// Moves `door` from `start` to `end` over `time` seconds of game time along
// `curve`, one step a frame, and leaves it at `end` (at once when `time` <= 0).
host::Routine SlideDoor(host::Ref<host::GameObject> door, host::Vector3 start, host::Vector3 end,
                        float time, host::AnimationCurve curve);
