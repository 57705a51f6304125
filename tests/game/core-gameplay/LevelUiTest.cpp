// The level bar: pips between the gates, the level numbers at its ends, the
// fill that eases forward on landings, never backward, and the refill and
// rebuild at a level's end. The gate counts come from a stand-in for the
// game flow, so each case sets exactly the level it needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/LevelUi.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "game/progression/GameProgressManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"
#include "host/data/SceneFile.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "support/TestSupport.h"

namespace {

// A level bar whose level has the gate counts the test sets.
class CountedLevelUi final : public LevelUi {
public:
    int32_t gates = 0;
    int32_t landed = 0;

protected:
    int32_t GateCount() const override { return gates; }
    int32_t CurrentGate() const override { return landed; }
};

constexpr const char* kBar = R"({"objects": [{"name": "Bar", "active": false, "children": [
    {"name": "Fill", "components": [{"type": "RectTransform"},
                                    {"type": "Image", "fields": {"m_type": "Filled", "m_fillAmount": 0.7}}]},
    {"name": "Pips", "components": [{"type": "RectTransform"}],
     "children": [{"name": "Stale", "components": [{"type": "RectTransform"}]}]},
    {"name": "Pip", "active": false,
     "components": [{"type": "RectTransform", "fields": {"m_anchorMin": [0, 0.5], "m_anchorMax": [0, 0.5]}}]},
    {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";

class LevelUiTest : public ::testing::Test {
protected:
    LevelUiTest() {
        host::RegisterHostTypes();
        game::RegisterFrameworkTypes();
        RegisterCoreGameplayTypes();
        OBCore::SingletonRegistry::ResetForNewRun();
    }
    ~LevelUiTest() override { OBCore::SingletonRegistry::ResetForNewRun(); }

    // Builds the bar for a level of `gates` gates and switches it on.
    void Show(int32_t gates, int32_t landed = 0) {
        std::unique_ptr<host::FilePrototype> file = host::SceneFiles::Read("bar.json", kBar);
        ASSERT_NE(file, nullptr);
        root = host::SceneFiles::Instantiate(*file, *engine.CreateScene("Ui")).at(0);
        bar = root->AddComponent<CountedLevelUi>();
        bar->gates = gates;
        bar->landed = landed;
        bar->SetParts(
            {Part("Pip"), &Part("Pips")->GetTransform(), Part("Fill")->GetComponent<host::Image>(),
             Part("A")->GetComponent<host::Text>(), Part("B")->GetComponent<host::Text>()});
        root->SetActive(true);
        Frames(1);  // the pips the rebuild removed are gone at the end of a frame
    }
    host::GameObject* Part(const std::string& path) {
        return &root->GetTransform().Find(path)->GetGameObject();
    }
    float Fill() { return Part("Fill")->GetComponent<host::Image>()->FillAmount(); }
    int Pips() { return Part("Pips")->GetTransform().ChildCount(); }
    void Frames(int n) { testing_support::RunFrames(engine, n); }
    void Land(int32_t count) {
        bar->landed = count;
        GameplayEvents::SendLandedEvent(nullptr);
    }

    host::Engine engine;
    host::GameObject* root = nullptr;
    CountedLevelUi* bar = nullptr;
};

struct PipCase {
    int32_t gates;
    int pips;
};

class LevelUiPipTest : public LevelUiTest, public ::testing::WithParamInterface<PipCase> {};

TEST_P(LevelUiPipTest, APipSitsBetweenEachTwoGates) {
    Show(GetParam().gates);
    ASSERT_EQ(Pips(), GetParam().pips) << "the stale pip went, the new ones came";
    for (int i = 0; i < Pips(); ++i) {
        host::GameObject& pip = Part("Pips")->GetTransform().GetChild(i)->GetGameObject();
        EXPECT_TRUE(pip.ActiveSelf());
        EXPECT_FLOAT_EQ(pip.GetComponent<host::RectTransform>()->AnchorMin().x,
                        static_cast<float>(i + 1) / static_cast<float>(GetParam().gates));
    }
}

INSTANTIATE_TEST_SUITE_P(Gates, LevelUiPipTest,
                         ::testing::Values(PipCase{5, 4}, PipCase{4, 3}, PipCase{1, 0},
                                           PipCase{0, 0}));

TEST_F(LevelUiTest, TheEndsShowThisLevelAndTheNextAndTheFillTheGatesPassed) {
    Show(4, 1);
    const int level = OBGameplay::GameProgressManager::CurrentLevel();
    EXPECT_EQ(Part("A")->GetComponent<host::Text>()->GetText(), std::to_string(level + 1));
    EXPECT_EQ(Part("B")->GetComponent<host::Text>()->GetText(), std::to_string(level + 2));
    EXPECT_FLOAT_EQ(Fill(), 0.25f);
}

TEST_F(LevelUiTest, ALandingEasesTheFillForwardOverAThirdOfASecond) {
    Show(5, 1);
    Land(2);
    EXPECT_NEAR(Fill(), 0.2f + 0.2f / 18.0f, 1e-5f) << "one frame of 18 already";
    Frames(8);
    EXPECT_NEAR(Fill(), 0.2f + 0.2f * 9.0f / 18.0f, 1e-5f);
    Frames(9);
    EXPECT_FLOAT_EQ(Fill(), 0.4f);
    Frames(5);
    EXPECT_FLOAT_EQ(Fill(), 0.4f);
}

TEST_F(LevelUiTest, TheLastLandingLeavesTheBarUntilTheLevelCompleteRefill) {
    Show(2, 1);
    Land(0);  // the end-of-level landing resets the count
    Frames(20);
    EXPECT_FLOAT_EQ(Fill(), 0.5f) << "no easing backward";

    // The next level has 4 gates; the refill runs to full, then the bar is rebuilt.
    bar->gates = 4;
    GameplayEvents::SendLevelCompleteEvent();
    Frames(9);
    EXPECT_GT(Fill(), 0.5f);
    EXPECT_LT(Fill(), 1.0f);
    Frames(9);
    EXPECT_FLOAT_EQ(Fill(), 0.0f) << "full, then rebuilt empty for the new level";
    Frames(1);
    EXPECT_EQ(Pips(), 3);
}

TEST_F(LevelUiTest, ADestroyedBarNoLongerListens) {
    Show(3);
    const int landed = GameplayEvents::LandedEvent.Count();
    const int completes = GameplayEvents::LevelComplete.Count();
    engine.DestroyImmediate(root);
    EXPECT_EQ(GameplayEvents::LandedEvent.Count(), landed - 1);
    EXPECT_EQ(GameplayEvents::LevelComplete.Count(), completes - 1);
}

}  // namespace
