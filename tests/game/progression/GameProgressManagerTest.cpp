// Level and stage progress through the save store, across restarts.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "game/framework/boot/Obran.h"
#include "game/progression/GameProgressManager.h"
#include "support/TestSupport.h"

namespace {

using OBGameplay::GameProgressManager;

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
    void TearDown() override { GameProgressManager::LevelCompleted.Unsubscribe(token); }
    gatehop::SessionConfig Config() {
        gatehop::SessionConfig c;
        c.dataDir = dir.Path();
        return c;
    }
    static std::pair<int, int> Stored() {
        return {Obran::GetInt("progress_manager_level", -1),
                Obran::GetInt("progress_manager_stage", -1)};
    }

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
    EXPECT_EQ(events, expectedEvents);
}

TEST_F(GameProgressTest, OverridesStoreWithoutAnEvent) {
    auto* m = GameProgressManager::Instance();
    m->OverrideStage(2);
    m->OverrideLevel(5);
    EXPECT_EQ(Stored(), (std::pair{5, 2}));
    m->OverrideLevel(-3);
    EXPECT_EQ(GameProgressManager::CurrentLevel(), -3);
    EXPECT_EQ(events, 0);
}

TEST_F(GameProgressTest, ValuesSurviveARestart) {
    GameProgressManager::Instance()->CompleteStage(1, -1);
    GameProgressManager::Instance()->OverrideStage(4);
    session->Quit();
    session.reset();
    session = std::make_unique<gatehop::GameSession>(Config());
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 1);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 4);
}

}  // namespace
