// Score widgets on their screens: the game screen's label follows the score,
// the game-over set-up ends the game, shows the record tags and plays the
// record sound exactly when the score is a new all-time best.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "game/framework/audio/AudioManager.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/progression/ScoreManager.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Text.h"

namespace {

using OBGameplay::ScoreManager;

// A game-over panel, inactive until a game ends, with every optional part.
constexpr const char* kGameOver = R"({"objects": [
  {"name": "Over", "active": false,
   "components": [{"type": "ScoreWidget", "fields": {
     "m_where": "GAMEOVER", "m_suffix": " pts",
     "m_score": "Over/S", "m_bestScore": "Over/B", "m_sessionBestScore": "Over/D",
     "m_bestTag": "Over/BestTag", "m_dailyBestTag": "Over/DailyTag",
     "m_toDisableOnBest": ["Over/HideOnBest"], "m_toDisableOnSessionBest": ["Over/HideOnSession"]}}],
   "children": [
     {"name": "S", "components": [{"type": "Text"}]},
     {"name": "B", "components": [{"type": "Text"}]},
     {"name": "D", "components": [{"type": "Text"}]},
     {"name": "BestTag", "active": false},
     {"name": "DailyTag", "active": false},
     {"name": "HideOnBest"},
     {"name": "HideOnSession"}]},
  {"name": "Play",
   "components": [{"type": "ScoreWidget", "fields": {
     "m_where": "GAME", "m_score": "Play/S", "m_bestScore": "Play/B", "m_sessionBestScore": "Play/D"}}],
   "children": [
     {"name": "S", "components": [{"type": "Text"}]},
     {"name": "B", "components": [{"type": "Text"}]},
     {"name": "D", "components": [{"type": "Text"}]}]}]})";

// Two panels share one score manager. `over` starts inactive, and showing it runs the set-up that
// compares the score with the records, fills the labels and then ends the game. `play` is active
// from the start and follows the score's event. `EndGame` drives the first, and the helpers below
// read either panel by the names of its children.
class ScoreWidgetTest : public economy_test::ShowcaseTest {
protected:
    void SetUp() override { BuildPanels(); }
    // This is separate from `SetUp` because a test that reboots needs new panels, and `over` and
    // `play` must then point to those.
    void BuildPanels() {
        std::vector<host::GameObject*> roots = economy_test::Build(Engine(), kGameOver);
        ASSERT_EQ(roots.size(), 2u);
        over = roots[0];
        play = roots[1];
        // The frame lets the game screen's widget start. The game-over widget is still inactive
        // and starts only within `EndGame`.
        Frames(1);
    }
    ScoreManager& Manager() { return *ScoreManager::Instance(); }
    host::AudioSource* Sfx() {
        return OBCore::Bootstrap::Instance()->GetAudioManager()->GetAudioSourceForChannel(2);
    }
    bool RecordSoundPlaying() {
        const OBAudio::AudioSoundList* sounds =
            OBCore::Bootstrap::Instance()->GetAudioManager()->GetAudioSoundList();
        // The clip is compared as well, so another sound on the same source does not pass for the
        // record sound.
        return Sfx()->IsPlaying() && Sfx()->Clip() == sounds->NewRecord.audioClip;
    }
    // Plays a game of `score` and shows the game-over panel (again).
    void EndGame(int score) {
        // The score has to be in place before the panel is shown, since the set-up reads it and
        // then resets it.
        Manager().SetScore(score);
        // Silencing the source first means that a record sound heard afterwards belongs to this
        // game and not to the one before.
        Sfx()->Stop();
        // On a second game the panel is still active, and activating it again would have no effect
        // without this.
        over->SetActive(false);
        over->SetActive(true);
        Frames(1);  // the first time, the widget starts now
    }
    bool Shown(const char* part) { return economy_test::Child(*over, part)->ActiveSelf(); }
    std::string Label(host::GameObject* panel, const char* part) {
        return economy_test::Child(*panel, part)->GetComponent<host::Text>()->GetText();
    }

    host::GameObject* over = nullptr;
    host::GameObject* play = nullptr;
};

// A score of 12 against records of 0 beats both, and the all-time best takes precedence for the
// tag. The objects to hide are hidden for both kinds of record.
TEST_F(ScoreWidgetTest, ANewBestShowsTheBestTagAndPlaysTheRecordSoundOnce) {
    EndGame(12);
    EXPECT_TRUE(Shown("BestTag"));
    EXPECT_FALSE(Shown("DailyTag")) << "a new best is not also a session best tag";
    EXPECT_FALSE(Shown("HideOnBest"));
    EXPECT_FALSE(Shown("HideOnSession"));
    EXPECT_TRUE(RecordSoundPlaying());
    EXPECT_EQ(Label(over, "S"), "12 pts");
    // The labels are filled before the game is folded into the records, which is why they read 0
    // while the preferences already hold 12.
    EXPECT_EQ(Label(over, "B"), "0 pts") << "the records as they were before this game";
    EXPECT_EQ(Label(over, "D"), "0 pts");
    EXPECT_EQ(Engine().Prefs().GetInt("bestScoreDetaulf", -1), 12);
    EXPECT_EQ(Manager().Score(), 0) << "the set-up ended the game";
}

// A record needs a strictly higher score. The second 12 equals both records, so no tag appears,
// and the tag and hidden objects of the first game have to be put back.
TEST_F(ScoreWidgetTest, TheSameScoreAgainIsNoRecordAtAll) {
    EndGame(12);
    EndGame(12);
    EXPECT_FALSE(Shown("BestTag"));
    EXPECT_FALSE(Shown("DailyTag"));
    EXPECT_TRUE(Shown("HideOnBest"));
    EXPECT_TRUE(Shown("HideOnSession"));
    EXPECT_FALSE(RecordSoundPlaying());
    EXPECT_EQ(Label(over, "B"), "12 pts");
}

TEST_F(ScoreWidgetTest, ABetterGameThanThisSessionsButNotTheBestGetsTheSessionTag) {
    EndGame(12);
    Reboot();  // a new session: the best of 12 stays, the session best starts again
    BuildPanels();
    // With 5 the session best of 0 is beaten and the best of 12 is not, so only the session's tag
    // and its own list of objects to hide apply.
    EndGame(5);
    EXPECT_FALSE(Shown("BestTag"));
    EXPECT_TRUE(Shown("DailyTag"));
    EXPECT_TRUE(Shown("HideOnBest"));
    EXPECT_FALSE(Shown("HideOnSession"));
    EXPECT_FALSE(RecordSoundPlaying());
    EXPECT_EQ(Manager().BestSessionScore(), 5);
    EXPECT_EQ(Manager().BestScore(), 12);
}

TEST_F(ScoreWidgetTest, TheGameScreenFollowsTheScoreAndShowsTheRecordsWhenShown) {
    EXPECT_EQ(Label(play, "S"), "0");
    Manager().AddScore(7);
    Manager().AddScore(3);
    // No frame has run since the points were added, so the label was updated by the event itself:
    // 7 + 3 = 10.
    EXPECT_EQ(Label(play, "S"), "10");
    EndGame(25);
    // The records are read when the panel is shown, so it is switched off and on to pick up the 25
    // that the game-over panel has just stored.
    play->SetActive(false);
    play->SetActive(true);  // a new game screen: fresh score, new records
    EXPECT_EQ(Label(play, "S"), "0");
    EXPECT_EQ(Label(play, "B"), "25");
    EXPECT_EQ(Label(play, "D"), "25");
}

TEST_F(ScoreWidgetTest, APlacementChangeSetsTheWidgetsUpAgain) {
    EndGame(40);
    // The best for "Arcade" is written straight to the preferences, with no game played there, so
    // its session best is still 0.
    Engine().Prefs().SetInt("bestScoreArcade", 9);
    Manager().ChangePlacement("Arcade");
    // The label is right without a frame or a reactivation, so the placement event alone refreshes
    // a visible widget.
    EXPECT_EQ(Label(play, "B"), "9");
    EXPECT_EQ(Label(play, "D"), "0");
    Manager().ChangePlacement(ScoreManager::DEFAULT);
    EXPECT_EQ(Label(play, "B"), "40");
}

}  // namespace
