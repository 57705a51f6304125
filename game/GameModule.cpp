#include "game/GameModule.h"

#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/GameFlowTypes.h"
#include "game/core-gameplay/TouchArea.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "game/level-streaming/LevelStreamingTypes.h"
#include "game/progression/GameProgressManager.h"
#include "game/progression/ranking/RankingTypes.h"
#include "host/data/Reflection.h"

namespace game {

void RegisterGameTypes() {
    RegisterFrameworkTypes();
    OBGameplay::RegisterLevelStreamingTypes();
    RegisterCoreGameplayTypes();
    RegisterGameFlowTypes();
    host::RegisterComponent<OBGameplay::GameProgressManager>("GameProgressManager");
    OBGameplay::RegisterRankingTypes();
}

void StartNewRun() {
    OBCore::SingletonRegistry::ResetForNewRun();
    OBCore::Bootstrap::ResetForNewRun();
    TouchArea::ResetForNewRun();
    OBGameplay::ResetRankingsForNewRun();
}

}  // namespace game
