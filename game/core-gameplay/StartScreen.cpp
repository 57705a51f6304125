#include "game/core-gameplay/StartScreen.h"

#include <string>

#include "game/core-gameplay/GameScreenManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

void StartScreen::Reflect(host::TypeBuilder<StartScreen>& type) {
    type.Field("m_title", &StartScreen::m_title).Method("StartGame", &StartScreen::StartGame);
}

void StartScreen::OnCreate() {
    Screen::OnCreate();
    if (host::Text* title = m_title.Get())
        title->SetText("Level " +
                       std::to_string(OBGameplay::GameProgressManager::CurrentLevel() + 1));
    m_subscription = TouchArea::Input.SubscribeScoped(this, &StartScreen::OnInput);
}

void StartScreen::OnDestroy() {
    m_subscription.Reset();
    Screen::OnDestroy();
}

void StartScreen::OnInput(TouchArea::PressType press) {
    if (press == TouchArea::PressType::DOWN)
        StartGame();
}

void StartScreen::StartGame() {
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false);
}
