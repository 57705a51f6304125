#include "game/GameModule.h"

#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/GameFlowTypes.h"
#include "game/core-gameplay/TouchArea.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "game/gameplay-toolkit/GameplayToolkitTypes.h"
#include "game/level-streaming/LevelStreamingTypes.h"
#include "game/progression/GameProgressManager.h"
#include "host/data/Reflection.h"

namespace game {

void RegisterGameTypes() {
    RegisterFrameworkTypes();
    OBGameplay::RegisterLevelStreamingTypes();
    OBGameplay::RegisterGameplayToolkitTypes();
    RegisterCoreGameplayTypes();
    RegisterGameFlowTypes();
    host::RegisterComponent<OBGameplay::GameProgressManager>("GameProgressManager");
}

void StartNewRun() {
    OBCore::SingletonRegistry::ResetForNewRun();
    OBCore::Bootstrap::ResetForNewRun();
    TouchArea::ResetForNewRun();
}

}  // namespace game
