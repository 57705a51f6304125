/*
 * Turns button presses into calls on the bank, resource, score and experience managers, and
 * reports each result on a status line. Managers are looked up on every press, and a press whose
 * manager is absent does nothing. Experience also flows back through two subscriptions made at
 * creation, which refresh the XP line and announce level-ups. Ending a game spans two frames: the
 * records are updated first, and the score panel is restarted on the next frame.
 */
#include "game/progression/EconomyShowcase.h"

#include "game/progression/Experience.h"
#include "game/progression/ExperienceManager.h"
#include "game/progression/ResourcesManager.h"
#include "game/progression/ResourcesWidget.h"
#include "game/progression/ScoreManager.h"
#include "game/progression/SimpleBank.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

void EconomyShowcase::Reflect(host::TypeBuilder<EconomyShowcase>& type) {
    type.Field("m_resource", &EconomyShowcase::m_resource)
        .Field("m_resourceName", &EconomyShowcase::m_resourceName)
        .Field("m_scorePanel", &EconomyShowcase::m_scorePanel)
        .Field("m_gameOverPanel", &EconomyShowcase::m_gameOverPanel)
        .Field("m_gameOverHint", &EconomyShowcase::m_gameOverHint)
        .Field("m_status", &EconomyShowcase::m_status)
        .Field("m_xpText", &EconomyShowcase::m_xpText)
        .Method("AddCoins", &EconomyShowcase::AddCoins)
        .Method("SpendCoins", &EconomyShowcase::SpendCoins)
        .Method("AddResource", &EconomyShowcase::AddResource)
        .Method("AddScore", &EconomyShowcase::AddScore)
        .Method("EndGame", &EconomyShowcase::EndGame)
        .Method("GiveXP", &EconomyShowcase::GiveXP);
}

void EconomyShowcase::OnCreate() {
    if (ResourcesManager* resources = ResourcesManager::Instance()) {
        // The check keeps a resource that is already registered from being registered a second
        // time.
        if (!resources->IsRegistered(m_resource))
            resources->RegisterResource(m_resource);
    }
    m_levelUpSubscription =
        ExperienceManager::LevelUp.SubscribeScoped([this](int level, int reward) {
            // Levels count from 0 in the event but from 1 on screen, so level 1 is announced as
            // level 2.
            SetStatus("Level up! Now level " + std::to_string(level + 1) + ", reward " +
                      std::to_string(reward));
        });
    m_xpSubscription = ExperienceManager::XPChanged.SubscribeScoped([this](float) { ShowXP(); });
    // Fills the XP line once by hand, since the subscription only covers later changes.
    ShowXP();
    SetStatus("Press a button");
}

void EconomyShowcase::OnDestroy() {
    // Both handlers capture this, so they are released before the base class tears down.
    m_levelUpSubscription.Reset();
    m_xpSubscription.Reset();
    BaseBehaviour::OnDestroy();
}

void EconomyShowcase::AddCoins(int32_t amount) {
    if (SimpleBank* bank = SimpleBank::Instance()) {
        bank->AddMoney(amount);
        SetStatus("Added " + std::to_string(amount) + " coins");
    }
}

void EconomyShowcase::SpendCoins(int32_t cost) {
    SimpleBank* bank = SimpleBank::Instance();
    if (!bank)
        return;
    // The purchase itself decides whether the cost is covered; a cost of 50 against a balance of
    // 30 reads "Refused: 50 coins needed, 30 in the bank".
    if (bank->Purchase(cost)) {
        SetStatus("Spent " + std::to_string(cost) + " coins");
    } else {
        SetStatus("Refused: " + std::to_string(cost) + " coins needed, " +
                  std::to_string(bank->Money()) + " in the bank");
    }
}

void EconomyShowcase::AddResource(int32_t amount) {
    if (ResourcesManager* resources = ResourcesManager::Instance()) {
        resources->Add(m_resource, amount);
        SetStatus("Added " + GroupedDigits(amount) + " " + m_resourceName);
    }
}

void EconomyShowcase::AddScore(int32_t amount) {
    if (ScoreManager* score = ScoreManager::Instance()) {
        score->AddScore(amount);
        SetStatus("Scored " + std::to_string(amount) + " points");
    }
}

void EconomyShowcase::EndGame() {
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    // Read before the steps below, so that the status line reports the finished game's score even
    // if ending the game changes it.
    const int points = score->Score();
    if (host::GameObject* panel = m_gameOverPanel.Get()) {
        // Showing the game-over widget again runs its set-up, which ends the game.
        panel->SetActive(false);
        panel->SetActive(true);
    } else {
        // With no game-over panel to end the game, the scores are folded into the records
        // directly.
        score->UpdateScores();
    }
    if (host::GameObject* hint = m_gameOverHint.Get())
        hint->SetActive(false);
    // The game-over widget starts (and ends the game) later in this frame when
    // it is shown for the first time; the score panel shows the new records
    // from the next frame on.
    StartRoutine(RestartScorePanel());
    SetStatus("Game over with " + std::to_string(points) + " points");
}

host::Routine EconomyShowcase::RestartScorePanel() {
    // Waiting a frame lets a game-over widget that is shown for the first time finish its start
    // before the score panel is switched off and on.
    co_await host::next_frame();
    if (host::GameObject* panel = m_scorePanel.Get()) {
        panel->SetActive(false);
        panel->SetActive(true);
    }
}

void EconomyShowcase::GiveXP(int32_t amount) {
    if (ExperienceManager* experience = ExperienceManager::Instance()) {
        // Written before the XP is given, so that a level-up message raised during the call
        // replaces this line instead of being overwritten by it.
        SetStatus("Gained " + std::to_string(amount) + " XP");
        experience->GiveXP(amount);
    }
}

void EconomyShowcase::SetStatus(const std::string& text) {
    if (host::Text* status = m_status.Get())
        status->SetText(text);
}

void EconomyShowcase::ShowXP() {
    host::Text* text = m_xpText.Get();
    const ExperienceManager* manager = ExperienceManager::Instance();
    const Experience* xp = manager ? manager->GetExperience() : nullptr;
    // The line keeps its previous text when the label, the manager or its experience object is
    // missing.
    if (!text || !xp)
        return;
    std::string line = std::to_string(xp->CurrentXP()) + " XP";
    // Being on the last level is not enough: with a target of 250 there, 249 XP still shows "next
    // level at 250", while 250 shows "top level reached".
    if (xp->AtLastLevel() && xp->CurrentXP() >= xp->CurrentXPTarget())
        line += ", top level reached";
    else
        line += ", next level at " + std::to_string(xp->CurrentXPTarget());
    text->SetText(line);
}

}  // namespace OBGameplay
