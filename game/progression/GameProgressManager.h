#pragma once
// The player's place in the game: the current level and the stage within it,
// both kept in the save store. The game flow reports finished levels; screens,
// the level bar and the colouring read the current level.

#include <optional>

#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/MonoSingleton.h"

namespace OBGameplay {

class GameProgressManager : public OBCore::MonoSingleton<GameProgressManager> {
public:
    static constexpr const char* LEVEL_KEY = "progress_manager_level";
    static constexpr const char* STAGE_KEY = "progress_manager_stage";

    // Raised once after each level completion, after both new values are stored.
    static inline OBCore::EventList<> LevelCompleted;

    static int CurrentLevel() { return Instance() ? Instance()->m_currentLevel : 0; }
    static int CurrentStage() { return Instance() ? Instance()->m_currentStage : 0; }

    // Loads both values from the store, then applies a requested start level.
    void Init() override;
    // Testers' start level (the --start-level option): applied with
    // OverrideLevel when the manager initialises. nullopt clears it.
    static void RequestStartLevel(std::optional<int> level) { s_requestedStartLevel = level; }
    // Records one finished stage; true when that completed the level.
    // `score` is accepted and not used.
    bool CompleteStage(int levelSize, int score);
    void OverrideLevel(int level);
    void OverrideStage(int stage);
    void StartStage() {}
    void FailStage() {}

private:
    void LevelCompletedInternal();
    static void SendLevelCompletedEvent() { LevelCompleted.Send(); }

    int m_currentLevel = 0;
    int m_currentStage = 0;
    static inline std::optional<int> s_requestedStartLevel;
};

}  // namespace OBGameplay
