/*
 * Fills in the start screen's texts once on creation, then waits for a press on TouchArea's static
 * event to swap in the gameplay screen. The press and the reflected StartGame method end in the
 * same request to GameScreenManager.
 */
#include "game/core-gameplay/StartScreen.h"

#include <string>

#include "game/core-gameplay/GameScreenManager.h"
#include "game/progression/GameProgressManager.h"
#include "game/progression/LevelIndex.h"
#include "host/core/Engine.h"
#include "host/data/Reflection.h"
#include "host/platform/Preferences.h"
#include "host/ui/Text.h"

void StartScreen::Reflect(host::TypeBuilder<StartScreen>& type) {
    type.Field("m_title", &StartScreen::m_title)
        .Field("m_saveNotice", &StartScreen::m_saveNotice)
        .Method("StartGame", &StartScreen::StartGame);
}

void StartScreen::OnCreate() {
    Screen::OnCreate();
    if (host::Text* title = m_title.Get())
        title->SetText("Level " + OBGameplay::LevelNumberText(
                                      OBGameplay::GameProgressManager::CurrentLevel()));
    if (host::Text* notice = m_saveNotice.Get()) {
        // The text is set only when a reason is reported; otherwise the notice keeps what it
        // already shows.
        if (!GetGameObject().GetEngine().Prefs().SaveBlockedReason().empty())
            notice->SetText("Progress is not saved this time:\nthe save file could not be read");
    }
    // The event is static and outlives this screen, so the subscription is held in a member that
    // OnDestroy resets.
    m_subscription = TouchArea::Input.SubscribeScoped(this, &StartScreen::OnInput);
}

void StartScreen::OnDestroy() {
    m_subscription.Reset();
    Screen::OnDestroy();
}

// An UP is ignored, so lifting a finger that was pressed on an earlier screen does not start the
// game.
void StartScreen::OnInput(TouchArea::PressType press) {
    if (press == TouchArea::PressType::DOWN)
        StartGame();
}

void StartScreen::StartGame() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false);
}
