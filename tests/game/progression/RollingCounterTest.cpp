// The rolling counter of the coin and resource widgets: its exact steps, its
// restarts, and the texts of both widgets.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "game/progression/CoinWidget.h"
#include "game/progression/ResourcesManager.h"
#include "game/progression/ResourcesWidget.h"
#include "game/progression/SimpleBank.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"

namespace {

using OBGameplay::GroupedDigits;
using OBGameplay::RollingCounterStep;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Every value a counter shows from `from` until it reaches `to`.
std::vector<int64_t> Roll(int64_t from, int64_t to, int32_t speed) {
    std::vector<int64_t> shown;
    // The limit of 200 ends the loop if a step stops making progress. A roll that starts at its
    // target gives an empty list.
    for (int64_t v = from; v != to && shown.size() < 200;) {
        v = RollingCounterStep(v, to, speed);
        shown.push_back(v);
    }
    return shown;
}

// Each step moves by the remaining distance divided by the speed, truncated, but by at least 1.
// From 0 to 100 at speed 4 that is 100 / 4 = 25, then 75 / 4 = 18 to reach 43, then 57 / 4 = 14 to
// reach 57. Once fewer than 8 remain the steps are single ones.
TEST(RollingCounterTest, StepsCloseAShareOfTheDistanceAndEndWithSingleSteps) {
    struct Case {
        int64_t from, to;
        int32_t speed;
        std::vector<int64_t> shown;
    };
    // The falling row mirrors the rising one, so truncation works on the distance and not on the
    // value. At speed 10 a distance of 3 divides to 0, and the minimum step of 1 is what still
    // gets it to the target.
    const Case cases[] = {
        {0, 100, 4, {25, 43, 57, 67, 75, 81, 85, 88, 91, 93, 94, 95, 96, 97, 98, 99, 100}},
        {100, 0, 4, {75, 57, 43, 33, 25, 19, 15, 12, 9, 7, 6, 5, 4, 3, 2, 1, 0}},
        {-10, -4, 2, {-7, -6, -5, -4}},
        {0, 5, 1, {5}},
        {0, 3, 10, {1, 2, 3}},
        {0, 8, 0, {8}},   // a speed below 1 counts as 1
        {0, 8, -3, {8}},  // never rolls away from the target
        {7, 7, 4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Roll(c.from, c.to, c.speed), c.shown) << c.from << " to " << c.to;
}

// The distance between the two ends is 2^64 - 1, which no signed 64-bit integer holds, so a plain
// signed subtraction would overflow.
TEST(RollingCounterTest, StepsAreExactAcrossTheWholeRange) {
    EXPECT_EQ(RollingCounterStep(kMin, kMax, 1), kMax);
    EXPECT_EQ(RollingCounterStep(kMax, kMin, 1), kMin);
    // Half the distance is 2^63 - 1, and adding that to -2^63 gives -1.
    EXPECT_EQ(RollingCounterStep(kMin, kMax, 2), -1);  // half of 2^64 - 1, truncated
    // One below the largest value, the minimum step must land on the target exactly and not go
    // past it.
    EXPECT_EQ(RollingCounterStep(kMax - 1, kMax, 4), kMax);
    // Every step removes about a quarter of what is left, so even the full range is covered within
    // the 200 values that `Roll` allows.
    const std::vector<int64_t> down = Roll(kMax, kMin, 4);
    // Calling `back()` on an empty vector is undefined, so the test has to stop here if nothing
    // was shown.
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.back(), kMin);
    for (size_t i = 1; i < down.size(); ++i)
        EXPECT_LT(down[i], down[i - 1]) << "always moving toward the target";
}

// Groups are counted from the right and the sign is not a digit, so -100 gets no comma. The
// smallest value has no positive counterpart in 64 bits and would break a version that simply
// negates first.
TEST(RollingCounterTest, ResourceNumbersHaveGroupSeparators) {
    struct Case {
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {-12345, "-12,345"},
        {1234567, "1,234,567"},
        {-100, "-100"},
        {kMax, "9,223,372,036,854,775,807"},
        {kMin, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupedDigits(c.value), c.text) << c.value;
}

// A coin widget and a resource widget on labels of their own.
constexpr const char* kWidgets = R"({"objects": [
  {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text"},
     {"type": "CoinWidget", "fields": {"m_currentMoney": "Coins", "m_currencyPrefix": "$",
                                       "m_currencySuffix": " c"}}]},
  {"name": "Gems", "components": [{"type": "RectTransform"}, {"type": "Text"},
     {"type": "ResourcesWidget", "fields": {"m_currentValue": "Gems", "m_resourcePrefix": "Gems ",
                                            "m_resource": "gems"}}]}]})";

// The bank and the resource manager are set up before the widgets are built, and both labels then
// start from a balance of 0. Tests change a balance through these two objects and watch the
// labels, running the frames themselves because the counters advance over frames.
class CounterWidgetTest : public economy_test::BareEngineTest {
protected:
    void SetUp() override {
        bank = OBGameplay::SimpleBank::Instance();
        resources = OBGameplay::ResourcesManager::Instance();
        resources->RegisterResource("gems");
        resources->RegisterResource("keys");
        std::vector<host::GameObject*> roots = economy_test::Build(*engine, kWidgets);
        // The lines below index both roots, so a build that gave fewer must end the set-up here.
        ASSERT_EQ(roots.size(), 2u);
        coins = roots[0]->GetComponent<host::Text>();
        gems = roots[1]->GetComponent<host::Text>();
        coinRoot = roots[0];
        Frames(1);  // the coin widget starts
    }
    // The distinct texts `label` shows over `frames` frames, in order.
    std::vector<std::string> Watch(host::Text* label, int frames) {
        // Starting with the current text keeps the list from being empty, so `back()` is valid in
        // the loop. Frames that leave the text as it was add nothing, and the result does not
        // depend on how many frames a step takes.
        std::vector<std::string> seen{label->GetText()};
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (label->GetText() != seen.back())
                seen.push_back(label->GetText());
        }
        return seen;
    }

    OBGameplay::SimpleBank* bank = nullptr;
    OBGameplay::ResourcesManager* resources = nullptr;
    host::Text* coins = nullptr;
    host::Text* gems = nullptr;
    host::GameObject* coinRoot = nullptr;
};

// The texts are the steps from 0 to 100 at speed 4 with the prefix and suffix around them. Sixty
// frames leave room to reach the target and to show that nothing changes afterwards.
TEST_F(CounterWidgetTest, CoinsRollTowardEachNewBalance) {
    EXPECT_EQ(coins->GetText(), "$0 c");
    bank->AddMoney(100);
    EXPECT_EQ(coins->GetText(), "$0 c") << "an animated change starts from the previous target";
    const std::vector<std::string> expected = {
        "$0 c",  "$25 c", "$43 c", "$57 c", "$67 c", "$75 c", "$81 c", "$85 c", "$88 c",
        "$91 c", "$93 c", "$94 c", "$95 c", "$96 c", "$97 c", "$98 c", "$99 c", "$100 c"};
    EXPECT_EQ(Watch(coins, 60), expected);
}

TEST_F(CounterWidgetTest, AnAnimatedChangeRestartsFromThePreviousTarget) {
    auto* widget = coinRoot->GetComponent<OBGameplay::CoinWidget>();
    bank->OverrideMoney(1000);
    Frames(5);
    const int64_t midway = widget->FollowValue();
    // The counter must really be between its ends, or the checks below could not tell a display
    // that stays put from one that jumps.
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 1000);
    bank->OverrideMoney(1000);  // already targeted: the display stays where it is
    EXPECT_EQ(widget->FollowValue(), midway);
    EXPECT_EQ(coins->GetText(), "$" + std::to_string(midway) + " c");
    bank->OverrideMoney(400);  // a new target: restart from the old one and roll down
    // The display jumps from the midway value to 1000, the target it had not yet reached. Coins
    // carry no group separator, unlike resources.
    EXPECT_EQ(coins->GetText(), "$1000 c");
    // The first entry is the restart value "$1000 c", so index 1 is the first step down.
    const std::vector<std::string> seen = Watch(coins, 60);
    EXPECT_EQ(seen.back(), "$400 c");
    EXPECT_EQ(seen[1], "$850 c") << "1000 - 600 / 4";
}

// No new balance is announced after the label is shown again, so the remaining way to 500 has to
// be resumed by the widget itself.
TEST_F(CounterWidgetTest, ACounterHiddenHalfWayGoesOnWhenShownAgain) {
    bank->OverrideMoney(500);
    Frames(3);
    coinRoot->SetActive(false);  // stops its routine
    Frames(3);
    coinRoot->SetActive(true);
    Frames(60);
    EXPECT_EQ(coins->GetText(), "$500 c");
}

// Changes to every resource go through one event, so the widget has to compare the id: adding 5
// keys leaves the gems label alone. Only the final texts are checked, including a negative one
// with its separator.
TEST_F(CounterWidgetTest, AResourceWidgetFollowsOnlyItsOwnResource) {
    EXPECT_EQ(gems->GetText(), "Gems 0");
    resources->Add("keys", 5);
    Frames(10);
    EXPECT_EQ(gems->GetText(), "Gems 0");
    resources->Add("gems", 12345);
    Frames(120);
    EXPECT_EQ(gems->GetText(), "Gems 12,345");
    resources->OverrideValue("gems", -2500);
    Frames(120);
    EXPECT_EQ(gems->GetText(), "Gems -2,500");
}

// Both widgets count with a speed of at least 1: the coin widget raises a
// lower one as it starts; for the resource widget it is an authoring error.
TEST(CounterSpeedTest, ASpeedBelowOneCountsAsOne) {
    host::RegisterHostTypes();
    game::RegisterGameTypes();
    // This test builds its own engine, so it clears the singletons itself and starts without a
    // manager or bank from an earlier test.
    OBCore::SingletonRegistry::ResetForNewRun();
    {
        host::Engine engine(host::EngineConfig{}.WithoutPhysics());
        OBGameplay::ResourcesManager::Instance()->RegisterResource("gems");
        // The capture starts before the build because the speed error is expected while the
        // widgets are being built.
        host::LogCapture log;
        std::vector<host::GameObject*> roots = economy_test::Build(engine, R"({"objects": [
          {"name": "Gems", "components": [{"type": "Text"},
             {"type": "ResourcesWidget", "fields": {"m_currentValue": "Gems", "m_resource": "gems",
                                                    "m_valueInterpSpeed": 0}}]},
          {"name": "Coins", "components": [{"type": "Text"},
             {"type": "CoinWidget", "fields": {"m_currentMoney": "Coins", "m_valueInterpSpeed": -2}}]}]})");
        ASSERT_EQ(roots.size(), 2u);
        // The coin widget's -2 must not be reported, so exactly one error is allowed in total.
        EXPECT_EQ(log.Count(host::LogLevel::Error), 1) << "the resource widget's speed only";
        EXPECT_EQ(log.Count(host::LogLevel::Error, "m_valueInterpSpeed"), 1);
        EXPECT_TRUE(log.Contains("\"Gems\""));
        testing_support::RunFrames(engine, 1);
        OBGameplay::ResourcesManager::Instance()->Add("gems", 70);
        OBGameplay::SimpleBank::Instance()->AddMoney(30);
        // Three frames are enough only if the speed counts as 1, where a single step covers the
        // whole distance. At speed 4 neither label would have arrived.
        testing_support::RunFrames(engine, 3);
        EXPECT_EQ(roots[0]->GetComponent<host::Text>()->GetText(), "70") << "one step at speed 1";
        EXPECT_EQ(roots[1]->GetComponent<host::Text>()->GetText(), "30");
    }
    // The reset comes after the inner block, so the engine has been destroyed before the registry
    // is cleared for the next test.
    OBCore::SingletonRegistry::ResetForNewRun();
}

}  // namespace
