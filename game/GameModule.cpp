/*
 * Connects the game to the host in two ways: it enters the game's types in the host's reflection
 * under fixed text names, and it clears state kept outside the engine between runs. Registration
 * is split: whole areas bring their own register functions, while most of the progression types
 * are listed here one by one. The reset side works the same way, calling each module that holds
 * such state and then dropping the shared assets. The two halves are independent: type
 * registration is not among the things the reset calls undo.
 */
#include "game/GameModule.h"

#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/GameFlowTypes.h"
#include "game/core-gameplay/GameplayEffects.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/TouchArea.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "game/gameplay-toolkit/GameplayToolkitTypes.h"
#include "game/gameplay-toolkit/ToolkitHelperTypes.h"
#include "game/level-streaming/LevelStreamingTypes.h"
#include "game/progression/CoinWidget.h"
#include "game/progression/EconomyShowcase.h"
#include "game/progression/ExpData.h"
#include "game/progression/Experience.h"
#include "game/progression/ExperienceManager.h"
#include "game/progression/ExperienceWidget.h"
#include "game/progression/GameProgressManager.h"
#include "game/progression/ResourcesManager.h"
#include "game/progression/ResourcesWidget.h"
#include "game/progression/ScoreManager.h"
#include "game/progression/ScoreWidget.h"
#include "game/progression/SimpleBank.h"
#include "game/progression/cosmetics/CosmeticsTypes.h"
#include "game/progression/ranking/RankingTypes.h"
#include "game/progression/upgrades/UpgradeTypes.h"
#include "host/data/Assets.h"
#include "host/data/Reflection.h"

namespace game {

void RegisterGameTypes() {
    RegisterFrameworkTypes();
    OBGameplay::RegisterLevelStreamingTypes();
    OBGameplay::RegisterGameplayToolkitTypes();
    RegisterCoreGameplayTypes();
    RegisterGameFlowTypes();
    // The text is the name a scene file uses, and it carries no namespace. Renaming the C++ class
    // leaves existing data working, but changing the text makes files that use the old name fail
    // to match.
    host::RegisterComponent<OBGameplay::GameProgressManager>("GameProgressManager");
    host::RegisterComponent<OBGameplay::SimpleBank>("SimpleBank");
    host::RegisterComponent<OBGameplay::CoinWidget>("CoinWidget");
    host::RegisterComponent<OBGameplay::ResourcesManager>("ResourcesManager");
    host::RegisterComponent<OBGameplay::ResourcesWidget>("ResourcesWidget");
    host::RegisterComponent<OBGameplay::ScoreManager>("ScoreManager");
    // A nested enum is registered under its dotted name with an explicit table from text to value.
    // An enumerator added to TYPE cannot be named in data until it has a row here.
    host::RegisterEnum<OBGameplay::ScoreWidget::TYPE>(
        "ScoreWidget.TYPE", {{"START", OBGameplay::ScoreWidget::TYPE::START},
                             {"GAME", OBGameplay::ScoreWidget::TYPE::GAME},
                             {"GAMEOVER", OBGameplay::ScoreWidget::TYPE::GAMEOVER}});
    host::RegisterComponent<OBGameplay::ScoreWidget>("ScoreWidget");
    host::RegisterRecord<OBGameplay::LevelData>("LevelData");
    host::RegisterAsset<OBGameplay::ExpData>("ExpData");
    host::RegisterComponent<OBGameplay::Experience>("Experience");
    host::RegisterComponent<OBGameplay::ExperienceManager>("ExperienceManager");
    host::RegisterComponent<OBGameplay::ExperienceWidget>("ExperienceWidget");
    host::RegisterComponent<OBGameplay::EconomyShowcase>("EconomyShowcase");
    OBGameplay::RegisterRankingTypes();
    OBGameplay::RegisterToolkitHelperTypes();
    OBGameplay::RegisterUpgradeTypes();
    OBGameplay::RegisterCosmeticsTypes();
    RegisterGameplayEffectTypes();
}

void StartNewRun() {
    // These resets cover state that outlives an engine, so they belong between two runs, before
    // the next engine boots. A module that gains state of this kind needs its own call here, or
    // the next run starts with leftovers.
    OBCore::SingletonRegistry::ResetForNewRun();
    OBCore::Bootstrap::ResetForNewRun();
    TouchArea::ResetForNewRun();
    OBGameplay::ResetRankingsForNewRun();
    OBGameplay::ResetUpgradesForNewRun();
    OBGameplay::ResetCosmeticsForNewRun();
    Gate::ResetForNewRun();
    // Shared assets (materials above all) are changed in play; a new run reads them afresh.
    host::Assets::UnloadAll();
}

}  // namespace game
