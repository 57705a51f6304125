#pragma once
// Chooses how long to hold for the next jump, or to wait: for every hold the
// charge allows it foresees the flight (FlightModel) and keeps a hold that
// lands on the target gate with room to spare: the holds two frames shorter
// and longer land too, and so does the same hold pressed a frame earlier or
// later. Among those it prefers a rise a little above the least that lands.

#include "game/autoplay/FlightModel.h"

namespace autoplay {

struct JumpPlan {
    int holdFrames = 0;  // frames the pointer stays down; 0: no jump now
    float launchSpeed = 0;
    bool relaxed = false;  // chosen without the room to spare
};

// The launch speed after `heldFrames` held frames of `dt` seconds (the first gives the minimum).
float LaunchSpeedAfter(int heldFrames, float dt);

// `base` describes the scene now (its launch speed and time are filled per hold); a press
// goes down in the next frame. `relaxed` accepts a hold that lands without the spare room.
JumpPlan PlanJump(const FlightQuery& base, float dt, bool relaxed = false);

}  // namespace autoplay
