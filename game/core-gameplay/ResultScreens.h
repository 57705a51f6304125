#pragma once
// The screens after play ends: game over and level complete go back to the
// start screen from their buttons; level select has no behaviour.

#include "game/framework/ui/Screen.h"

class GameOverScreen : public OBUserInterface::Screen {
public:
    static void Reflect(host::TypeBuilder<GameOverScreen>& type);
    // Replaces this screen with the start screen (no restart of the game).
    void ResetGame();
};

class LevelCompleteScreen : public OBUserInterface::Screen {
public:
    static void Reflect(host::TypeBuilder<LevelCompleteScreen>& type);
    void ResetGame();
};

class LevelSelectScreen : public OBUserInterface::Screen {};
