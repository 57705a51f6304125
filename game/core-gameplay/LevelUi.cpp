/*
 * Draws the level bar and keeps it in step with the run. Landings and level completions arrive as
 * events and go through StartFill, which runs the Fill routine while the object is active. Rebuild
 * lays out pips, numbers and fill from the current game state; it runs on the first enable and
 * after each level completion. Gate counts are read from the GameManager each time they are
 * needed, so the bar keeps no copy of them.
 */
#include "game/core-gameplay/LevelUi.h"

#include <algorithm>
#include <string>

#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/progression/GameProgressManager.h"
#include "game/progression/LevelIndex.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

void LevelUi::Reflect(host::TypeBuilder<LevelUi>& type) {
    type.Field("m_pipModel", &LevelUi::m_pipModel)
        .Field("m_pipContainer", &LevelUi::m_pipContainer)
        .Field("m_progressBar", &LevelUi::m_progressBar)
        .Field("m_textA", &LevelUi::m_textA)
        .Field("m_textB", &LevelUi::m_textB);
}

void LevelUi::SetParts(const Parts& parts) {
    m_pipModel = parts.pipModel;
    m_pipContainer = parts.pipContainer;
    m_progressBar = parts.progressBar;
    m_textA = parts.textA;
    m_textB = parts.textB;
}

void LevelUi::OnCreate() {
    m_subscriptions.Add(GameplayEvents::LevelComplete, this, &LevelUi::OnLevelComplete);
    m_subscriptions.Add(GameplayEvents::LandedEvent, this, &LevelUi::OnLanded);
}

void LevelUi::OnEnable() {
    // Later enables keep the bar as it is, so hiding and showing the screen does not lay it out
    // again.
    if (m_enabledOnce)
        return;
    m_enabledOnce = true;
    Rebuild();
}

void LevelUi::OnDestroy() {
    m_subscriptions.Reset();
}

int32_t LevelUi::GateCount() const {
    const GameManager* game = GameManager::Instance();
    // Without a GameManager both counts are 0, which gives an empty bar with no pips.
    return game ? game->GateCount() : 0;
}

int32_t LevelUi::CurrentGate() const {
    const GameManager* game = GameManager::Instance();
    return game ? game->CurrentGate() : 0;
}

// The share of the level's gates landed on; 0 while the level has no gates.
float LevelUi::Progress() const {
    const int32_t n = GateCount();
    return n > 0 ? static_cast<float>(CurrentGate()) / static_cast<float>(n) : 0.0f;
}

void LevelUi::Rebuild() {
    if (host::Transform* container = m_pipContainer.Get()) {
        const host::Transform::ChildList& children = container->Children();
        // Works on a copy of the child list, so destroying pips cannot disturb the iteration.
        const std::vector<host::Transform*> pips(children.begin(), children.end());
        for (auto it = pips.rbegin(); it != pips.rend(); ++it)
            GetGameObject().GetEngine().Destroy(&(*it)->GetGameObject());
    }
    const int32_t n = GateCount();
    const int32_t level = OBGameplay::GameProgressManager::CurrentLevel();
    if (host::Text* a = m_textA.Get())
        a->SetText(std::to_string(OBGameplay::LevelNumberShown(level)));
    // The right end shows the number after the one displayed on the left, not a separate lookup of
    // the next level.
    if (host::Text* b = m_textB.Get())
        b->SetText(std::to_string(OBGameplay::LevelNumberShown(level) + 1));
    host::GameObject* model = m_pipModel.Get();
    host::Transform* container = m_pipContainer.Get();
    if (model && container) {
        // A pip marks the boundary between two gates' shares of the bar.
        for (int32_t i = 1; i < n; ++i) {
            // The model is only a template: each copy goes under the container and is switched on
            // once placed, so the model itself may stay inactive.
            host::GameObject* pip = host::Instantiate(*model, container, false);
            if (!pip)
                continue;
            if (auto* rect = pip->GetComponent<host::RectTransform>()) {
                // With 4 gates the pips stand at 0.25, 0.5 and 0.75 of the width; with 0 or 1 gate
                // the loop makes none. Both anchors get the same x, and their authored y values
                // are kept.
                const float x = static_cast<float>(i) / static_cast<float>(n);
                rect->SetAnchorMin({x, rect->AnchorMin().y});
                rect->SetAnchorMax({x, rect->AnchorMax().y});
            }
            pip->SetActive(true);
        }
    }
    if (host::Image* bar = m_progressBar.Get())
        bar->SetFillAmount(Progress());
}

void LevelUi::OnLanded(Gate*) {
    StartFill(false);
}

void LevelUi::OnLevelComplete() {
    StartFill(true);
}

void LevelUi::StartFill(bool levelComplete) {
    // The fill is a routine on this object, so it is started only while the object is active in
    // the hierarchy.
    if (GetGameObject().ActiveInHierarchy())
        StartRoutine(Fill(levelComplete));
    else if (levelComplete)
        Rebuild();  // a hidden bar skips the animation but still shows the new level
}

// A fill that would move the bar back (the landing that ends a level resets
// the count) leaves it as it is until the level-complete refill.
host::Routine LevelUi::Fill(bool levelComplete) {
    host::Image* bar = m_progressBar.Get();
    const float from = bar ? bar->FillAmount() : 0.0f;
    // The target is read once, when the fill starts. A completed level aims for 1 instead of
    // Progress(), whose count may already have been reset.
    const float to = levelComplete ? 1.0f : Progress();
    if (from < to) {
        float timer = 0.0f;
        while (timer < FILL_SECONDS) {
            // Going from 0.5 to 0.75, the bar stands at 0.625 after 0.15 seconds. The bar is
            // looked up again each frame because it may have gone while the routine was waiting.
            timer += host::Time::DeltaTime();
            if (host::Image* b = m_progressBar.Get())
                b->SetFillAmount(from + (to - from) * std::min(timer / FILL_SECONDS, 1.0f));
            co_await host::next_frame();
        }
    }
    // Runs after the animation, so the full bar is seen before the new level's layout replaces it;
    // a bar that is already full is rebuilt at once.
    if (levelComplete)
        Rebuild();
}
