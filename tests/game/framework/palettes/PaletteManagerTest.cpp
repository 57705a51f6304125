// The palette managers: levels cycle through the palettes, the game's
// manager hands them out typed, and Instance finds or creates the manager.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/framework/boot/SingletonRegistry.h"
#include "game/framework/palettes/PaletteTypes.h"
#include "game/framework/palettes/ProjectPaletteManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/data/SceneFile.h"

namespace {

using Palettes = std::vector<host::AssetRef<OBGameplay::SimplePaletteScriptable>>;

// The registry's state is shared by the whole process, so it is reset both before and after each
// test; otherwise an instance or temporary flag from one test could show up in the next.
class PaletteManagerTest : public ::testing::Test {
protected:
    // The types are registered first so that the scene test can create components and palettes by
    // their type names.
    PaletteManagerTest() {
        host::RegisterHostTypes();
        OBGameplay::RegisterPaletteTypes();
        OBCore::SingletonRegistry::ResetForNewRun();
    }
    ~PaletteManagerTest() override { OBCore::SingletonRegistry::ResetForNewRun(); }

    // A manager on its own object with `n` palettes of distinct colours.
    ProjectPaletteManager* MakeManager(int n) {
        host::GameObject* go = engine.CreateGameObject("Palettes");
        auto* manager = go->AddComponent<ProjectPaletteManager>();
        Palettes list;
        for (int i = 0; i < n; ++i) {
            auto palette = std::make_shared<ProjectPalette>();
            // Only red differs: slot 0 gets 0, slot 3 gets 0.3.
            palette->backgroundColour = {0.1f * static_cast<float>(i), 0, 0, 1};
            list.push_back(palette);
        }
        manager->SetPalettes(list);
        return manager;
    }

    host::Engine engine;
};

// The slot is the index in the manager's list that the level must map to.
struct LevelCase {
    int32_t level;
    int expectedSlot;
};

class PaletteCycleTest : public PaletteManagerTest,
                         public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PaletteCycleTest, FourPalettesCycleByLevel) {
    ProjectPaletteManager* manager = MakeManager(4);
    const LevelCase c = GetParam();
    EXPECT_EQ(manager->GetPaletteForLevel(c.level),
              manager->Palettes()[static_cast<size_t>(c.expectedSlot)])
        << "level " << c.level;
}

// With four palettes, level 5 leaves remainder 1 and 2147483647 leaves 3. In C++, -1 % 4 is -1,
// which is no valid index, so negative levels need wrapping to reach slot 3. The lowest int32
// value divides evenly by four and gives slot 0; it is written as a subtraction because 2147483648
// does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Levels, PaletteCycleTest,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{4, 0}, LevelCase{8, 0},
                                           LevelCase{5, 1}, LevelCase{3, 3},
                                           LevelCase{2147483647, 3},
                                           // A negative index counts back from the end.
                                           LevelCase{-1, 3}, LevelCase{-2147483647 - 1, 0}));

TEST_F(PaletteManagerTest, GetPaletteTypesTheEntryAndRefusesOtherPaletteKinds) {
    ProjectPaletteManager* manager = MakeManager(2);
    // Level 3 with two palettes wraps to slot 1.
    EXPECT_EQ(manager->GetPalette(3), manager->Palettes()[1]);

    Palettes list = manager->Palettes();
    // The list holds the base palette type, so SetPalettes accepts this entry; the mismatch only
    // shows when GetPalette is asked for slot 2 of the three.
    list.push_back(std::make_shared<OBGameplay::SimplePaletteScriptable>());
    manager->SetPalettes(list);
    host::LogCapture capture;
    // The caller gets null and a logged error, so code using GetPalette has to cope with null even
    // when the list is not empty.
    EXPECT_EQ(manager->GetPalette(2), nullptr);
    EXPECT_EQ(capture.Count(host::LogLevel::Error, "is not a ProjectPalette"), 1);
}

TEST_F(PaletteManagerTest, AnEmptyListGivesNoPaletteAndSaysSoOnce) {
    ProjectPaletteManager* manager = MakeManager(0);
    host::LogCapture capture;
    EXPECT_EQ(manager->GetPalette(0), nullptr);
    EXPECT_EQ(manager->GetPalette(7), nullptr);
    // Two failed requests leave one error in total, so asking every frame would not flood the log.
    // The next check ties that one error to the empty list.
    EXPECT_EQ(capture.Count(host::LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(host::LogLevel::Error, "\"m_palettes\" is empty"), 1);
}

TEST_F(PaletteManagerTest, InstanceFindsTheSceneManagerOrCreatesABareOne) {
    ProjectPaletteManager* configured = MakeManager(3);
    // The manager was added to an active object, so Instance returns it and does not mark it as
    // temporary.
    EXPECT_EQ(ProjectPaletteManager::Instance(), configured);
    EXPECT_EQ(ProjectPaletteManager::ExistingInstance(), configured);
    EXPECT_FALSE(ProjectPaletteManager::isTemporaryInstance());
}

TEST_F(PaletteManagerTest, InstanceBeforeTheSceneManagerIsActiveCreatesABareOne) {
    host::GameObject* later = engine.CreateGameObject("Palettes");
    // The object is deactivated before the component is added, so the manager on it never becomes
    // active and Instance does not find it.
    later->SetActive(false);
    later->AddComponent<ProjectPaletteManager>();
    ProjectPaletteManager* made = ProjectPaletteManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(&made->GetGameObject(), later);
    // The created manager has no palettes: asking for Instance too early loses the configured
    // list.
    EXPECT_TRUE(made->Palettes().empty());
    EXPECT_TRUE(ProjectPaletteManager::isTemporaryInstance());
}

TEST_F(PaletteManagerTest, APaletteFileReadsItsColourAndMaterials) {
    const char* scene = R"({"objects": [{"name": "Palettes", "components": [
        {"type": "ProjectPaletteManager", "fields": {"m_palettes": ["palettes/Dusk", "palettes/Lagoon"]}}]}]})";
    // Read only parses the text into a prototype; the objects come into being when it is
    // instantiated in a scene.
    std::unique_ptr<host::FilePrototype> file = host::SceneFiles::Read("test.json", scene);
    ASSERT_NE(file, nullptr);
    host::SceneFiles::Instantiate(*file, *engine.CreateScene("Test"));
    // ExistingInstance is used so that a manager missing from the scene shows up as null; Instance
    // would create a bare one and hide the failure.
    ProjectPaletteManager* manager = ProjectPaletteManager::ExistingInstance();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->Palettes().size(), 2u);
    host::AssetRef<ProjectPalette> lagoon = manager->GetPalette(1);
    ASSERT_NE(lagoon, nullptr);
    EXPECT_NE(lagoon->doorColour, nullptr);
    EXPECT_NE(lagoon->floorColour, nullptr);
    // Differing colours show that each palette took its values from its own file and not from
    // shared defaults.
    EXPECT_NE(lagoon->backgroundColour, manager->GetPalette(0)->backgroundColour);
}

}  // namespace
