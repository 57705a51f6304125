/*
 * Keeps the running score and loads or saves the records of the current placement. Points arrive
 * through AddScore or SetScore, which announce them; UpdateScores then folds the total into both
 * records and clears it.
 */
#include "game/progression/ScoreManager.h"

#include "game/progression/PreferencesExtension.h"
#include "game/progression/SaturatingMath.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/platform/Preferences.h"

namespace OBGameplay {

host::Preferences& ScoreManager::Prefs() const {
    return GetGameObject().GetEngine().Prefs();
}

int ScoreManager::StoredBest(std::string_view placement) const {
    // The key must be built as in UpdateScores, or saved records are not found: placement
    // "Detaulf" reads "bestScoreDetaulf".
    return PreferencesExtension::GetInt(Prefs(), std::string(BEST_SCORE).append(placement), 0);
}

void ScoreManager::InternalInit() {
    m_score = 0;
    auto session = m_sessionScoreSave.find(m_scorePlacement);
    m_bestSessionScore = session != m_sessionScoreSave.end() ? session->second : 0;
    m_bestScore = StoredBest(m_scorePlacement);
}

void ScoreManager::ChangePlacement(const std::string& newPlacement) {
    if (newPlacement == m_scorePlacement)
        return;
    m_scorePlacement = newPlacement;
    InternalInit();
    // Sent last, so listeners that read the manager already get the new placement's records.
    SendPlacementChangedChangedEvent();
}

void ScoreManager::AddScore(int addScore) {
    m_score = SaturatingAdd(m_score, addScore);
    SendScoreChangedEvent(m_score);
}

void ScoreManager::SetScore(int newScore) {
    if (newScore == m_score)
        return;
    m_score = newScore;
    SendScoreChangedEvent(m_score);
}

void ScoreManager::UpdateScores() {
    // A tie writes nothing. The two records are tested separately, since a score can beat the
    // session best alone.
    if (m_score > m_bestScore) {
        m_bestScore = m_score;
        Prefs().SetInt(std::string(BEST_SCORE) + m_scorePlacement, m_bestScore);
    }
    if (m_score > m_bestSessionScore) {
        m_bestSessionScore = m_score;
        m_sessionScoreSave[m_scorePlacement] = m_score;
    }
    // Callers that still need the final score must read it before this call.
    m_score = 0;
}

int ScoreManager::GetBestScore(std::string_view placement) const {
    if (placement.empty() || placement == m_scorePlacement)
        return m_bestScore;
    return StoredBest(placement);
}

}  // namespace OBGameplay
