#include "game/progression/GameProgressManager.h"

#include "game/framework/boot/Obran.h"
#include "game/progression/LevelIndex.h"

namespace OBGameplay {

void GameProgressManager::Init() {
    m_currentLevel = Obran::GetInt(LEVEL_KEY, 0);
    m_currentStage = Obran::GetInt(STAGE_KEY, 0);
    if (s_requestedStartLevel)
        OverrideLevel(*s_requestedStartLevel);
}

bool GameProgressManager::CompleteStage(int levelSize, int /*score*/) {
    // Saturating: a stage or level at the top of the range stays there rather than wrapping
    // to a negative value that would then be saved.
    m_currentStage = LevelIndexOffset(m_currentStage, 1);
    Obran::SetInt(STAGE_KEY, m_currentStage);
    if (levelSize < 1 || m_currentStage < levelSize)
        return false;
    LevelCompletedInternal();
    return true;
}

void GameProgressManager::LevelCompletedInternal() {
    OverrideStage(0);
    m_currentLevel = NextLevelIndex(m_currentLevel);
    Obran::SetInt(LEVEL_KEY, m_currentLevel);
    SendLevelCompletedEvent();
}

void GameProgressManager::OverrideLevel(int level) {
    m_currentLevel = level;
    Obran::SetInt(LEVEL_KEY, m_currentLevel);
}

void GameProgressManager::OverrideStage(int stage) {
    m_currentStage = stage;
    Obran::SetInt(STAGE_KEY, m_currentStage);
}

}  // namespace OBGameplay
