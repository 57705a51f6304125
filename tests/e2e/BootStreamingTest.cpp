// The shipped boot scene end to end: the boot brings up the services and the
// systems, and the scenario manager streams the first two levels from the
// real chunk scenes, chaining their chunks end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "game/framework/boot/Bootstrap.h"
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
    void Frames(int n) { testing_support::RunFrames(session->GetEngine(), n); }

    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
};

TEST_F(BootStreamingTest, TheBootSceneBringsUpTheSystems) {
    Frames(2);
    ASSERT_NE(OBCore::Bootstrap::Instance(), nullptr);
    EXPECT_NE(OBCore::Bootstrap::Instance()->GetSaveDataManager(), nullptr);
    auto managers = session->GetEngine().FindObjectsOfType<ScenarioManager>();
    ASSERT_EQ(managers.size(), 1u) << "the scene's manager, active after the boot";
    EXPECT_EQ(ScenarioManager::Instance(), managers[0]);
    EXPECT_EQ(session->GetEngine().FindObjectsOfType<OBGameplay::GameProgressManager>().size(), 1u);
    EXPECT_EQ(session->LoadedSceneNames(), Names{"Boot"});
}

TEST_F(BootStreamingTest, LevelsZeroAndOneStreamInRequestOrderAndChain) {
    Frames(2);
    ScenarioManager* manager = ScenarioManager::Instance();
    ASSERT_NE(manager, nullptr);

    // As the game flow does: the next level is asked for from the callback of the first.
    int loaded = 0;
    manager->GenerateScenario(
        0,
        [&] {
            ++loaded;
            manager->GenerateScenario(
                1, [&] { ++loaded; }, false);
        },
        true);
    Frames(4);
    ASSERT_EQ(loaded, 2);

    const Names level0 = manager->LoadedChunkNames().at(0);
    const Names level1 = manager->LoadedChunkNames().at(1);
    EXPECT_EQ(level0, (Names{"M01", "M04", "M02", "M03"}));
    ASSERT_FALSE(level1.empty());
    EXPECT_EQ(level1.front(), "M01") << "every level begins with the starter";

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
    EXPECT_FLOAT_EQ(manager->CalculateProgress(ScenarioManager::CurrentChunkPosition().y), 0.0f);
    EXPECT_FLOAT_EQ(manager->CalculateProgress(ScenarioManager::NextChunkPosition().y), 1.0f);
}

}  // namespace
