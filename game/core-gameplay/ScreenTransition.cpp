/*
 * Offers two reflected hooks that each pass their work to a manager: one resets the game through
 * GameManager, the other asks GameScreenManager for the start screen.
 */
#include "game/core-gameplay/ScreenTransition.h"

#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/GameScreenManager.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"

void ScreenTransition::Reflect(host::TypeBuilder<ScreenTransition>& type) {
    type.Method("UnloadScene", &ScreenTransition::UnloadScene)
        .Method("ReplaceScreen", &ScreenTransition::ReplaceScreen);
}

void ScreenTransition::UnloadScene() {
    // Without a game manager the hook only logs an error and changes nothing.
    if (GameManager* game = GameManager::Instance())
        game->Reset();
    else
        host::Log::Error("ScreenTransition: there is no game manager to restart", this);
}

void ScreenTransition::ReplaceScreen() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}
