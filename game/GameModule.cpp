#include "game/GameModule.h"

namespace game {

void RegisterGameTypes() {
    // The game's subsystems add their registrations here as they arrive.
}

}  // namespace game
