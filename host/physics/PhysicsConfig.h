#pragma once
// How an engine's physics world runs: chosen in EngineConfig::physics.

#include "host/core/Math.h"

namespace host {

struct PhysicsConfig {
    // The gravity of the game's project settings; one that is not finite is
    // logged and replaced by this default.
    Vector3 gravity{0.0f, -55.0f, 0.0f};
};

}  // namespace host
