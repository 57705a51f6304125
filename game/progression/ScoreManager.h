#pragma once
// The score of the running game with the best ever reached and the best of
// this app session, each per placement (a name under which a separate set of
// scores lives, e.g. one per game mode). The all-time best is kept in the
// engine's preferences under "bestScore" + placement; session bests live in
// memory until the app ends. Score widgets show them.

#include <map>
#include <string>
#include <string_view>

#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/MonoSingleton.h"

namespace host {
class Preferences;
}

namespace OBGameplay {

class ScoreManager : public OBCore::MonoSingleton<ScoreManager> {
public:
    // The default placement, spelt so.
    static constexpr const char* DEFAULT = "Detaulf";
    // Prefix of each placement's all-time best preference key.
    static constexpr const char* BEST_SCORE = "bestScore";

    // Receives the running score after every change.
    static inline OBCore::EventList<int> ScoreChanged;
    // Raised after the placement has switched and its records are loaded.
    static inline OBCore::EventList<> PlacementChanged;

    int Score() const { return m_score; }
    int BestScore() const { return m_bestScore; }
    int BestSessionScore() const { return m_bestSessionScore; }
    const std::string& Placement() const { return m_scorePlacement; }

    void Init() override { InternalInit(); }
    // Switches to another placement: the running score is dropped and that
    // placement's records are loaded. The current placement changes nothing.
    void ChangePlacement(const std::string& newPlacement);
    // Adds to the running score; always announced.
    void AddScore(int addScore);
    // Sets the running score; announced when it changed.
    void SetScore(int newScore);
    // Ends a game: folds the score into the records and resets it (no event).
    void UpdateScores();
    // The all-time best of `placement` (the current one when empty).
    int GetBestScore(std::string_view placement = {}) const;

    static void SendScoreChangedEvent(int newValue) { ScoreChanged.Send(newValue); }
    static void SendPlacementChangedChangedEvent() { PlacementChanged.Send(); }

private:
    void InternalInit();
    host::Preferences& Prefs() const;
    int StoredBest(std::string_view placement) const;

    int m_score = 0;
    int m_bestScore = 0;
    int m_bestSessionScore = 0;
    std::string m_scorePlacement = DEFAULT;
    std::map<std::string, int, std::less<>> m_sessionScoreSave;
};

}  // namespace OBGameplay
