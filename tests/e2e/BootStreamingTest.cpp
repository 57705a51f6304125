// The shipped boot scene end to end: the boot brings up the services, the
// systems and the game flow, which streams the first two levels from the
// real chunk scenes, chaining their chunks end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "e2e/ExpectErrors.h"
#include "game/core-gameplay/GameManager.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/ui/ScreenManager.h"
#include "game/level-streaming/ScenarioManager.h"
#include "game/progression/GameProgressManager.h"
#include "support/TestSupport.h"

namespace {

using OBGameplay::Chunk;
using OBGameplay::ScenarioManager;
using Names = std::vector<std::string>;

class BootStreamingTest : public ::testing::Test {
protected:
    BootStreamingTest() {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        session = std::make_unique<gatehop::GameSession>(config);
    }
    void TearDown() override {
        session.reset();
        errors.Check();
    }
    void Frames(int n) { testing_support::RunFrames(session->GetEngine(), n); }

    e2e::ErrorWatch errors;  // first, so that it outlives the session
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
};

TEST_F(BootStreamingTest, TheBootSceneBringsUpTheSystemsAndTheStartScreen) {
    Frames(1);
    ASSERT_NE(OBCore::Bootstrap::Instance(), nullptr);
    EXPECT_NE(OBCore::Bootstrap::Instance()->GetSaveDataManager(), nullptr);
    auto& engine = session->GetEngine();
    auto managers = engine.FindObjectsOfType<ScenarioManager>();
    ASSERT_EQ(managers.size(), 1u) << "the scene's manager, active after the boot";
    EXPECT_EQ(ScenarioManager::Instance(), managers[0]);
    EXPECT_EQ(engine.FindObjectsOfType<OBGameplay::GameProgressManager>().size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<GameManager>().size(), 1u);
    const auto* screens = OBUserInterface::ScreenManager::ExistingInstance();
    ASSERT_NE(screens, nullptr);
    EXPECT_EQ(screens->GetScreenStackPaths(), Names{"Prefabs/Screens/StartScreen"});
}

// The game flow streams the level to play and the one after it, asking for
// the second from the first one's callback.
TEST_F(BootStreamingTest, LevelsZeroAndOneStreamInRequestOrderAndChain) {
    Frames(4);
    ScenarioManager* manager = ScenarioManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->LoadedChunkNames().size(), 2u);
    const Names level0 = manager->LoadedChunkNames().at(0);
    const Names level1 = manager->LoadedChunkNames().at(1);
    EXPECT_EQ(level0, (Names{"M01", "M04", "M02", "M03"}));
    EXPECT_EQ(level1, (Names{"M01", "M04", "M03", "M08-Slow", "M06-Slow"}));

    Names expected{"Boot"};
    expected.insert(expected.end(), level0.begin(), level0.end());
    expected.insert(expected.end(), level1.begin(), level1.end());
    EXPECT_EQ(session->LoadedSceneNames(), expected);

    // Every chunk starts where the one before it ends, across the level boundary.
    std::vector<Chunk*> chain;
    for (int level : {0, 1})
        for (const auto& ref : manager->GetChunksForLevel(level))
            chain.push_back(ref.Get());
    ASSERT_EQ(chain.size(), level0.size() + level1.size()) << "every scene brought its chunk";
    EXPECT_EQ(chain[0]->GetTransform().Position(), host::Vector3());
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        const Chunk& c = *chain[k];
        EXPECT_EQ(chain[k + 1]->GetTransform().Position(),
                  c.GetTransform().Position() + c.EndPoint())
            << "chunk " << k + 1;
        EXPECT_GT(c.EndPoint().y, 0.0f) << c.GetGameObject().GetName() << " has height";
    }
    GameManager* game = GameManager::ExistingInstance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GateCount(), 4) << "one gate per chunk of level 0";
    EXPECT_EQ(game->CurrentGate(), 0);
    ASSERT_NE(game->CurrentCharacter(), nullptr) << "the animal is created with level 0";
}

}  // namespace
