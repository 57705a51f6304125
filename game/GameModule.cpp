#include "game/GameModule.h"

#include "game/framework/FrameworkTypes.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/boot/SingletonRegistry.h"

namespace game {

void RegisterGameTypes() { RegisterFrameworkTypes(); }

void StartNewRun() {
    OBCore::SingletonRegistry::ResetForNewRun();
    OBCore::Bootstrap::ResetForNewRun();
}

}  // namespace game
