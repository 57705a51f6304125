/*
 * Fills the score labels, and on the game-over screen also closes the game. Start and game screens
 * read the records through SetUp, with the game screen following ScoreChanged as well.
 * SetUpGameOver compares the final score with the old records before UpdateScores changes them, so
 * the order of its steps matters.
 */
#include "game/progression/ScoreWidget.h"

#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/boot/Umbrella.h"
#include "game/progression/ScoreManager.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

void ScoreWidget::Reflect(host::TypeBuilder<ScoreWidget>& type) {
    type.Field("m_where", &ScoreWidget::m_where)
        .Field("m_score", &ScoreWidget::m_score)
        .Field("m_bestScore", &ScoreWidget::m_bestScore)
        .Field("m_sessionBestScore", &ScoreWidget::m_sessionBestScore)
        .Field("m_suffix", &ScoreWidget::m_suffix)
        .Field("m_useUpdatedRecords", &ScoreWidget::m_useUpdatedRecords)
        .Field("m_bestTag", &ScoreWidget::m_bestTag)
        .Field("m_dailyBestTag", &ScoreWidget::m_dailyBestTag)
        .Field("m_toDisableOnBest", &ScoreWidget::m_toDisableOnBest)
        .Field("m_toDisableOnSessionBest", &ScoreWidget::m_toDisableOnSessionBest);
}

void ScoreWidget::OnStart() {
    if (m_where == TYPE::GAME) {
        m_scoreSubscription =
            ScoreManager::ScoreChanged.SubscribeScoped([this](int score) { Show(m_score, score); });
    }
    m_placementSubscription = ScoreManager::PlacementChanged.SubscribeScoped([this] { SetUp(); });
    SetUp();
    // Set last, so an OnEnable that comes before OnStart does no set-up. On the game-over screen
    // an extra pass would find the score already reset to 0.
    m_started = true;
}

void ScoreWidget::OnEnable() {
    if (m_started)
        SetUp();
}

void ScoreWidget::OnDestroy() {
    m_scoreSubscription.Reset();
    m_placementSubscription.Reset();
    BaseBehaviour::OnDestroy();
}

void ScoreWidget::SetUp() {
    if (m_where == TYPE::GAMEOVER) {
        SetUpGameOver();
        return;
    }
    const ScoreManager* manager = ScoreManager::Instance();
    Show(m_score, 0);
    Show(m_bestScore, manager ? manager->BestScore() : 0);
    Show(m_sessionBestScore, manager ? manager->BestSessionScore() : 0);
}

void ScoreWidget::SetUpGameOver() {
    ScoreManager* manager = ScoreManager::Instance();
    if (!manager)
        return;
    // Copies taken before UpdateScores, which zeroes the score and may raise both records. The
    // comparisons and labels below rely on these old values.
    const int score = manager->Score();
    const int best = manager->BestScore();
    const int sessionBest = manager->BestSessionScore();

    const bool newBest = score > best;
    if (host::GameObject* tag = m_bestTag.Get()) {
        tag->SetActive(newBest);
        // The sound is tied to the tag: with no m_bestTag assigned, a new record plays nothing.
        if (newBest) {
            OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
            if (OBAudio::AudioSoundList* sounds = audio ? audio->AudioSoundList() : nullptr)
                Obran::PlaySFX(sounds->NewRecord, 0, true, false, nullptr, 2, 1.0f);
        }
    }
    if (host::GameObject* tag = m_dailyBestTag.Get())
        tag->SetActive(score > sessionBest && !newBest);
    for (const auto& ref : m_toDisableOnBest) {
        if (host::GameObject* go = ref.Get())
            go->SetActive(!newBest);
    }
    // Unlike the session tag, this test does not exclude an all-time best: with the numbers above,
    // both 50 and 90 hide these objects.
    for (const auto& ref : m_toDisableOnSessionBest) {
        if (host::GameObject* go = ref.Get())
            go->SetActive(score <= sessionBest);
    }

    if (m_useUpdatedRecords)
        manager->UpdateScores();
    Show(m_score, score);
    Show(m_bestScore, best);
    Show(m_sessionBestScore, sessionBest);
    if (!m_useUpdatedRecords)
        manager->UpdateScores();
}

void ScoreWidget::Show(const host::Ref<host::Text>& label, int value) const {
    if (host::Text* text = label.Get())
        text->SetText(std::to_string(value) + m_suffix);
}

}  // namespace OBGameplay
