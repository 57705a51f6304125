/*
 * Gives the game manager and the screens their names in the host's reflection; the gameplay
 * components that the manager works with, such as Gate and Character, get theirs in
 * RegisterCoreGameplayTypes.
 */
#include "game/core-gameplay/GameFlowTypes.h"

#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/GameScreen.h"
#include "game/core-gameplay/ResultScreens.h"
#include "game/core-gameplay/ScreenTransition.h"
#include "game/core-gameplay/StartScreen.h"
#include "host/data/Reflection.h"

void RegisterGameFlowTypes() {
    host::RegisterComponent<GameManager>("GameManager");
    host::RegisterComponent<StartScreen>("StartScreen");
    host::RegisterComponent<GameScreen>("GameScreen");
    host::RegisterComponent<GameOverScreen>("GameOverScreen");
    host::RegisterComponent<LevelCompleteScreen>("LevelCompleteScreen");
    host::RegisterComponent<LevelSelectScreen>("LevelSelectScreen");
    host::RegisterComponent<ScreenTransition>("ScreenTransition");
}
