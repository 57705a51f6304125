/*
 * Ties the play screen's overlay to two events for as long as the screen exists. A release in the
 * touch area hides the hint, and a completed level shows the pop and rewrites its text. Both
 * handlers test their references first, so a screen set up without one of these objects just skips
 * that part.
 */
#include "game/core-gameplay/GameScreen.h"

#include "game/core-gameplay/GameplayEvents.h"
#include "game/framework/ui/UIAnimator.h"
#include "game/progression/GameProgressManager.h"
#include "game/progression/LevelIndex.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

void GameScreen::Reflect(host::TypeBuilder<GameScreen>& type) {
    type.Field("m_levelCOmpleteANimator", &GameScreen::m_levelCOmpleteANimator)
        .Field("m_levelCompleteText", &GameScreen::m_levelCompleteText)
        .Field("m_fute", &GameScreen::m_fute);
}

void GameScreen::OnCreate() {
    Screen::OnCreate();
    m_subscriptions.Add(GameplayEvents::LevelComplete, this, &GameScreen::OnLevelComplete);
    m_subscriptions.Add(TouchArea::Input, this, &GameScreen::OnInput);
}

void GameScreen::OnDestroy() {
    m_subscriptions.Reset();
    Screen::OnDestroy();
}

void GameScreen::OnInput(TouchArea::PressType press) {
    if (press != TouchArea::PressType::UP)
        return;
    if (host::GameObject* hint = m_fute.Get())
        hint->SetActive(false);
}

void GameScreen::OnLevelComplete() {
    if (OBCore::UIAnimator* pop = m_levelCOmpleteANimator.Get()) {
        // The callback captures a Ref and tests it again, since the object may be gone by the time
        // the animation ends.
        host::Ref<host::GameObject> popObject(&pop->GetGameObject());
        // The callback below switches the object off, so each new pop has to switch it on first.
        popObject->SetActive(true);
        pop->PlayAnimation(
            ANIM_LEVELCOMPLETEPOP,
            [popObject] {
                if (host::GameObject* o = popObject.Get())
                    o->SetActive(false);
            },
            0.0f, false, 0.0f);
    }
    // Raised after the progress advanced: the pop names the level just begun.
    if (host::Text* text = m_levelCompleteText.Get())
        text->SetText("Level " +
                      OBGameplay::LevelNumberText(OBGameplay::GameProgressManager::CurrentLevel()));
}
