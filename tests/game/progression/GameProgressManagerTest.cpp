// Level and stage progress through the save store, across restarts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/GameSession.h"
#include "game/framework/boot/Obran.h"
#include "game/progression/GameProgressManager.h"
#include "game/progression/LevelIndex.h"
#include "host/core/Log.h"
#include "support/TestSupport.h"

namespace {

using OBGameplay::GameProgressManager;

// Runs a full session on a temporary data directory, so a test can restart the game by building a
// second session on the same directory. The event subscription lasts for the whole test and
// records what a subscriber sees.
class GameProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<gatehop::GameSession>(Config());
        token = GameProgressManager::LevelCompleted.Subscribe([this] {
            ++events;
            // Subscribers already see the new level and a stage of 0.
            seenAtEvent = {GameProgressManager::CurrentLevel(),
                           GameProgressManager::CurrentStage()};
        });
    }
    // LevelCompleted is static and outlives the fixture, and its handler captures this, so leaving
    // it subscribed would have a later test call into a destroyed object.
    void TearDown() override { GameProgressManager::LevelCompleted.Unsubscribe(token); }
    gatehop::SessionConfig Config() {
        gatehop::SessionConfig c;
        c.dataDir = dir.Path();
        return c;
    }
    // Reads the saved entries directly instead of through the manager. The default of -1 keeps an
    // entry that was never written apart from a stored 0.
    static std::pair<int, int> Stored() {
        return {Obran::GetInt("progress_manager_level", -1),
                Obran::GetInt("progress_manager_stage", -1)};
    }

    // Declared before the session so that it is destroyed after it: the directory has to exist for
    // as long as a session may use it.
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
    host::EventToken token;
    int events = 0;
    std::pair<int, int> seenAtEvent{-1, -1};
};

TEST_F(GameProgressTest, FreshInstallStartsAtZero) {
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 0);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 0);
}

TEST_F(GameProgressTest, CompleteStageFollowsTheLevelSize) {
    auto* m = GameProgressManager::Instance();
    struct Step {
        int levelSize;
        bool completes;
        std::pair<int, int> stored;  // level, stage after the call
    };
    // The rows build on each other, each starting from the state the row above left. With size 3
    // the stage goes 0, 1, 2, and the third call reaches the size, so the level rises and the
    // stage returns to 0. The final row starts at stage 2, left by the two calls without a usable
    // size.
    const Step steps[] = {
        {1, true, {1, 0}},                                           // the game's own call
        {3, false, {1, 1}}, {3, false, {1, 2}},  {3, true, {2, 0}},  // three stages
        {0, false, {2, 1}}, {-4, false, {2, 2}},                     // no size: never completes
        {2, true, {3, 0}},                                           // already at the size
    };
    int expectedEvents = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(m->CompleteStage(s.levelSize, -1), s.completes) << s.levelSize;
        EXPECT_EQ(Stored(), s.stored);
        if (s.completes) {
            ++expectedEvents;
            EXPECT_EQ(seenAtEvent, s.stored);
        }
    }
    // The total of three also shows that the calls which only advanced the stage raised no event.
    EXPECT_EQ(events, expectedEvents);
}

TEST_F(GameProgressTest, OverridesStoreWithoutAnEvent) {
    auto* m = GameProgressManager::Instance();
    m->OverrideStage(2);
    // Setting the level keeps the stage at 2, unlike completing a level, which resets it.
    m->OverrideLevel(5);
    EXPECT_EQ(Stored(), (std::pair{5, 2}));
    // A negative level is stored as given, not clamped to 0.
    m->OverrideLevel(-3);
    EXPECT_EQ(GameProgressManager::CurrentLevel(), -3);
    EXPECT_EQ(events, 0);
}

// The progress has no bounds, so a level or stage at the end of the range must neither wrap
// (and save a negative level) nor overflow: it stays at the end.
TEST_F(GameProgressTest, ProgressAtTheEndsOfTheRangeSaturates) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int level, stage, levelSize;
        bool completes;
        std::pair<int, int> stored;  // level, stage after the call
    };
    // Each case sets its own start. With stage and size both at the maximum, the stage cannot grow
    // further but has already reached the size, so the level still completes: 5 becomes 6 and the
    // stage 0.
    const Case cases[] = {
        {kMax - 1, 0, 1, true, {kMax, 0}},
        {kMax, 0, 1, true, {kMax, 0}},  // the last level stays the last
        {kMin, 0, 1, true, {kMin + 1, 0}},
        {5, kMax, 0, false, {5, kMax}},  // so does the last stage
        {5, kMax, kMax, true, {6, 0}},
        {5, kMax - 1, kMax, true, {6, 0}},
    };
    auto* m = GameProgressManager::Instance();
    for (const Case& c : cases) {
        m->OverrideLevel(c.level);
        m->OverrideStage(c.stage);
        EXPECT_EQ(m->CompleteStage(c.levelSize, -1), c.completes) << c.level << "/" << c.stage;
        EXPECT_EQ(Stored(), c.stored) << c.level << "/" << c.stage;
        // The value the manager reports must agree with the saved one, so saturation may not
        // happen in just one of them.
        EXPECT_EQ(GameProgressManager::CurrentLevel(), c.stored.first);
    }
}

TEST(LevelIndexTest, StepsSaturateAndShownNumbersDoNotOverflow) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t level, offset, moved;
    };
    // Offsets can be as extreme as levels. Opposite extremes meet inside the range, as in
    // -2147483648 + 2147483647 = -1, and must not be clamped; only a sum outside the range stops
    // at its end.
    const Case cases[] = {{0, 1, 1},          {kMax - 1, 1, kMax}, {kMax, 1, kMax},
                          {kMax, kMax, kMax}, {kMin, -2, kMin},    {kMin + 1, -2, kMin},
                          {1, -2, -1},        {kMin, kMax, -1},    {kMax, kMin, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(OBGameplay::LevelIndexOffset(c.level, c.offset), c.moved)
            << c.level << " + " << c.offset;
    EXPECT_EQ(OBGameplay::NextLevelIndex(kMax), kMax);
    // The step has no floor at 0: from -1 it leads to 0 by plain addition.
    EXPECT_EQ(OBGameplay::NextLevelIndex(-1), 0);
    EXPECT_EQ(OBGameplay::LevelNumberText(0), "1");
    // The shown number is the index plus one, which for the largest index no longer fits 32 bits,
    // so the addition has to be done in a wider type.
    EXPECT_EQ(OBGameplay::LevelNumberText(kMax), "2147483648");
    EXPECT_EQ(OBGameplay::LevelNumberText(kMin), "-2147483647");
}

// A stored level of the wrong type (a hand edit, another version) reads as the default, and
// the log names the key rather than saying nothing.
TEST_F(GameProgressTest, AWrongTypedStoredLevelIsLoggedWithItsKey) {
    struct Case {
        const char* name;
        void (*store)();
        const char* held;
    };
    // The 64-bit case is held as text because long values are saved as decimal strings, so even a
    // plain 1 has the wrong type for the integer read of the level.
    const Case cases[] = {
        {"text", [] { Obran::SetString("progress_manager_level", "7"); }, "the text \"7\""},
        {"fraction", [] { Obran::SetFloat("progress_manager_level", 7.9f); }, "the number 7.9"},
        {"64-bit", [] { Obran::SetLong("progress_manager_level", 1); }, "the text \"1\""},
    };
    for (const Case& c : cases) {
        c.store();
        session->Quit();
        // The capture starts before the restart, so it also catches an error logged while the new
        // session starts, and the count of one covers startup and the read below together.
        host::LogCapture log;
        // The old session must be gone first: assigning the new one directly would construct it
        // while the old one was still alive.
        session.reset();
        session = std::make_unique<gatehop::GameSession>(Config());
        EXPECT_EQ(GameProgressManager::CurrentLevel(), 0) << c.name;
        EXPECT_EQ(log.Count(host::LogLevel::Error, "\"progress_manager_level\" holds"), 1)
            << c.name;
        EXPECT_TRUE(log.Contains(c.held)) << c.name;
        EXPECT_TRUE(log.Contains("BUCKET_GAMEPLAYSUBMODULE")) << c.name;
    }
}

TEST_F(GameProgressTest, ValuesSurviveARestart) {
    // Leaves level 1 and stage 4, both different from the 0 of a fresh install, so values lost in
    // the restart could not pass unnoticed.
    GameProgressManager::Instance()->CompleteStage(1, -1);
    GameProgressManager::Instance()->OverrideStage(4);
    session->Quit();
    session.reset();
    session = std::make_unique<gatehop::GameSession>(Config());
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 1);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 4);
}

}  // namespace
