// The score manager: the running score and its events, the all-time best per
// placement in the preferences, the session best in memory only.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "EconomyFixture.h"
#include "game/progression/ScoreManager.h"
#include "host/core/Log.h"

namespace {

using OBGameplay::ScoreManager;

// The fixture records both static events, the new score in `scores` and a plain count for
// placement changes. `Game` plays one whole game: it sets the score, then `UpdateScores` compares
// it with the records and puts it back to 0. The handlers capture `this`, so they are removed in
// `TearDown`.
class ScoreManagerTest : public economy_test::BareEngineTest {
protected:
    void SetUp() override {
        scoreToken = ScoreManager::ScoreChanged.Subscribe([this](int s) { scores.push_back(s); });
        placementToken = ScoreManager::PlacementChanged.Subscribe([this] { ++placementEvents; });
    }
    void TearDown() override {
        ScoreManager::ScoreChanged.Unsubscribe(scoreToken);
        ScoreManager::PlacementChanged.Unsubscribe(placementToken);
    }
    // Looking the instance up each time lets the tests use the new manager after `Restart`.
    ScoreManager& Manager() { return *ScoreManager::Instance(); }
    void Game(int score) {
        Manager().SetScore(score);
        Manager().UpdateScores();
    }

    host::EventToken scoreToken, placementToken;
    std::vector<int> scores;
    int placementEvents = 0;
};

TEST_F(ScoreManagerTest, AFirstRunStartsFromNothingUnderTheDefaultPlacement) {
    // The placement's name is part of the preference key, "bestScore" followed by the name, so
    // this exact spelling decides where the stored best is found.
    EXPECT_EQ(Manager().Placement(), "Detaulf");
    EXPECT_EQ(Manager().Score(), 0);
    EXPECT_EQ(Manager().BestScore(), 0);
    EXPECT_EQ(Manager().BestSessionScore(), 0);
    // Reading a best that does not exist gives 0 without creating an entry for it.
    EXPECT_FALSE(Prefs().HasKey("bestScoreDetaulf"));
}

// Five calls give four events: 5, 5 again for the added 0, 9 and 7. `SetScore` compares with the
// current score before it announces, while `AddScore` does not.
TEST_F(ScoreManagerTest, ScoreEventsFollowEveryChange) {
    Manager().AddScore(5);
    Manager().AddScore(0);  // announced even without a change
    Manager().SetScore(5);  // the same value: nothing
    Manager().SetScore(9);
    Manager().AddScore(-2);
    EXPECT_EQ(scores, (std::vector<int>{5, 5, 9, 7}));
    Manager().SetScore(std::numeric_limits<int>::max());
    // A plain addition would overflow here, which is undefined for a signed integer.
    Manager().AddScore(1);
    EXPECT_EQ(Manager().Score(), std::numeric_limits<int>::max()) << "stops at the largest";
}

TEST_F(ScoreManagerTest, EndingAGameFoldsTheScoreIntoTheRecords) {
    struct Game {
        int score;
        int best, session;
    };
    // The games are played in order on one manager, so each row builds on the records before it. A
    // tie at 12 and a lower 5 change nothing, and 20 raises both records.
    const Game games[] = {{12, 12, 12}, {12, 12, 12}, {5, 12, 12}, {20, 20, 20}, {0, 20, 20}};
    for (const Game& g : games) {
        scores.clear();
        Manager().SetScore(g.score);
        // The count is taken after `SetScore`, which may or may not have raised an event: the last
        // game sets 0 on a score that is already 0.
        const size_t raised = scores.size();
        Manager().UpdateScores();
        EXPECT_EQ(scores.size(), raised) << "ending a game raises nothing";
        EXPECT_EQ(Manager().Score(), 0);
        EXPECT_EQ(Manager().BestScore(), g.best) << g.score;
        EXPECT_EQ(Manager().BestSessionScore(), g.session) << g.score;
        // The fallback of -1 tells a missing entry from a stored 0.
        EXPECT_EQ(Prefs().GetInt("bestScoreDetaulf", -1), g.best) << g.score;
    }
}

// After the restart a game of 5 is a session best against 0 but no all-time best against 12, so
// the two records part.
TEST_F(ScoreManagerTest, TheBestLastsAcrossBootsTheSessionBestDoesNot) {
    Game(12);
    Restart();
    EXPECT_EQ(Manager().BestScore(), 12);
    EXPECT_EQ(Manager().BestSessionScore(), 0);
    Game(5);
    EXPECT_EQ(Manager().BestScore(), 12);
    EXPECT_EQ(Manager().BestSessionScore(), 5);
}

TEST_F(ScoreManagerTest, EachPlacementKeepsItsOwnRecords) {
    Game(30);
    // A running score of 4 makes a reset visible: if selecting the current placement did anything,
    // it would be lost.
    Manager().AddScore(4);
    Manager().ChangePlacement("Detaulf");  // the current one: nothing
    EXPECT_EQ(placementEvents, 0);
    EXPECT_EQ(Manager().Score(), 4);

    Manager().ChangePlacement("Arcade");
    EXPECT_EQ(placementEvents, 1);
    EXPECT_EQ(Manager().Score(), 0) << "the running score is dropped";
    EXPECT_EQ(Manager().BestScore(), 0);
    // This game goes to "Arcade" only, and the best of 30 can still be asked for by name while
    // another placement is current.
    Game(8);
    EXPECT_EQ(Prefs().GetInt("bestScoreArcade", -1), 8);
    EXPECT_EQ(Manager().GetBestScore("Detaulf"), 30);
    EXPECT_EQ(Manager().GetBestScore(), 8);
    EXPECT_EQ(Manager().GetBestScore("Arcade"), 8);

    Manager().ChangePlacement("Detaulf");
    EXPECT_EQ(Manager().BestScore(), 30);
    EXPECT_EQ(Manager().BestSessionScore(), 30) << "session bests of every placement are kept";
}

TEST_F(ScoreManagerTest, AStoredBestThatIsNotANumberReadsAsZeroWithAnError) {
    Prefs().SetString("bestScoreDetaulf", "lots");
    Prefs().SetInt("bestScoreArcade", -7);  // a negative best is read as it is
    host::LogCapture log;
    // The restart makes a manager that meets the prepared entries, and the capture is already
    // running so that its error is counted.
    Restart();
    EXPECT_EQ(Manager().BestScore(), 0);
    EXPECT_EQ(Manager().GetBestScore("Arcade"), -7);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"bestScoreDetaulf\""), 1);
    // The unreadable best counts as 0, so a score of 3 beats it and is written.
    Game(3);
    EXPECT_EQ(Prefs().GetInt("bestScoreDetaulf", -1), 3) << "a new best replaces the bad entry";
}

}  // namespace
