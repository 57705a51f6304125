/*
 * Gives each result screen one reflected method, and both methods make the same request:
 * GameScreenManager replaces the current screen with the start screen, while nothing here resets
 * the game.
 */
#include "game/core-gameplay/ResultScreens.h"

#include "game/core-gameplay/GameScreenManager.h"
#include "host/data/Reflection.h"

void GameOverScreen::Reflect(host::TypeBuilder<GameOverScreen>& type) {
    type.Method("ResetGame", &GameOverScreen::ResetGame);
}

void GameOverScreen::ResetGame() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}

void LevelCompleteScreen::Reflect(host::TypeBuilder<LevelCompleteScreen>& type) {
    type.Method("ResetGame", &LevelCompleteScreen::ResetGame);
}

void LevelCompleteScreen::ResetGame() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}
