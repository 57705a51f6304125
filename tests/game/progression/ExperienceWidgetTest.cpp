// The experience widget: its level labels, and the bar that eases up toward
// each new value and snaps down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "game/progression/ExpData.h"
#include "game/progression/Experience.h"
#include "game/progression/ExperienceManager.h"
#include "game/progression/ExperienceWidget.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace {

using OBGameplay::ExperienceManager;
using OBGameplay::ExperienceWidget;

// Each object starts inactive so that SetUp can supply the XP table before activation. "Widget"
// has both labels, a Filled bar and a prefix but no suffix. "Plain" has only a level label, which
// covers a widget whose other references and texts are absent.
constexpr const char* kScene = R"({"objects": [
  {"name": "XP", "active": false,
   "components": [{"type": "Experience"}, {"type": "ExperienceManager"}]},
  {"name": "Widget", "active": false,
   "components": [{"type": "ExperienceWidget", "fields": {
     "m_levelText": "Widget/Level", "m_nextLevelText": "Widget/Next", "m_progressImage": "Widget/Bar",
     "m_prefix": "Lv"}}],
   "children": [
     {"name": "Level", "components": [{"type": "Text"}]},
     {"name": "Next", "components": [{"type": "Text"}]},
     {"name": "Bar", "components": [{"type": "Image", "fields": {"m_type": "Filled"}}]}]},
  {"name": "Plain", "active": false,
   "components": [{"type": "ExperienceWidget", "fields": {"m_levelText": "Plain/Level"}}],
   "children": [{"name": "Level", "components": [{"type": "Text"}]}]}]})";

class ExperienceWidgetTest : public economy_test::BareEngineTest {
protected:
    void SetUp() override {
        std::vector<host::GameObject*> roots = economy_test::Build(*engine, kScene);
        ASSERT_EQ(roots.size(), 3u);
        auto table = std::make_shared<OBGameplay::ExpData>();
        // The first number of each row is a running XP total at which a level ends: 175 XP is past
        // 100 and half of the way from 100 to 250.
        table->levelData = {{100, 0}, {250, 5}, {500, 10}};
        roots[0]->GetComponent<OBGameplay::Experience>()->SetXPData(table);
        // Activation follows scene order, so the object with the experience components wakes
        // before the two widgets that show its values.
        for (host::GameObject* root : roots)
            root->SetActive(true);
        widgetRoot = roots[1];
        widget = roots[1]->GetComponent<ExperienceWidget>();
        plain = roots[2];
        manager = ExperienceManager::Instance();
    }
    std::string Text(host::GameObject* root, const char* part) {
        return economy_test::Child(*root, part)->GetComponent<host::Text>()->GetText();
    }
    float Fill() {
        return economy_test::Child(*widgetRoot, "Bar")->GetComponent<host::Image>()->FillAmount();
    }
    // The fills shown over `frames` frames, one entry per change.
    std::vector<float> WatchFill(int frames) {
        std::vector<float> seen;
        float last = Fill();
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // Frames that leave the fill alone add nothing, so the length of the result is the
            // number of visible steps and not the number of frames.
            if (Fill() != last)
                seen.push_back(last = Fill());
        }
        return seen;
    }

    host::GameObject* widgetRoot = nullptr;
    host::GameObject* plain = nullptr;
    ExperienceWidget* widget = nullptr;
    ExperienceManager* manager = nullptr;
};

TEST_F(ExperienceWidgetTest, LabelsCountLevelsFromOneBetweenPrefixAndSuffix) {
    // The level index is zero-based and shown plus one. The spaces around the number belong to the
    // widget, not to the prefix, which is why the plain label reads " 1 ".
    EXPECT_EQ(Text(widgetRoot, "Level"), "Lv 1 ");
    EXPECT_EQ(Text(widgetRoot, "Next"), "Lv 2 ");
    EXPECT_EQ(Text(plain, "Level"), " 1 ") << "a missing prefix and suffix count as empty";
    // 130 XP passes the first threshold of 100 but not 250, so the index becomes 1 and the labels
    // show 2 and 3.
    manager->GiveXP(130);
    EXPECT_EQ(Text(widgetRoot, "Level"), "Lv 2 ");
    EXPECT_EQ(Text(widgetRoot, "Next"), "Lv 3 ");
    EXPECT_EQ(Text(plain, "Level"), " 2 ");
}

TEST_F(ExperienceWidgetTest, TheBarEasesUpInQuartersWithAMinimumStepAndSnapsAtTheEnd) {
    manager->GiveXP(50);  // progress 0.5 from 0
    EXPECT_EQ(Fill(), 0.0f) << "the bar starts from the previous target";
    // Traced: a quarter of 0.5 is 0.125, then a quarter of the remaining 0.375 gives 0.21875. At
    // 0.43325806 a quarter of the rest is about 0.0167, below the minimum, so steps of 0.02 follow
    // until 0.49325806 is close enough to snap.
    const std::vector<float> seen = WatchFill(30);
    // A quarter of what remains while that is at least 0.02, then steps of
    // 0.02, then a snap once the bar is within 0.02.
    const std::vector<float> expected = {0.125f,      0.21875f,    0.2890625f,  0.34179688f,
                                         0.38134766f, 0.41101074f, 0.43325806f, 0.45325806f,
                                         0.47325806f, 0.49325806f, 0.5f};
    // This must be an ASSERT: the loop below indexes expected with the positions of seen.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << i;
}

TEST_F(ExperienceWidgetTest, AFallSnapsAtTheNextUpdateAndALevelUpJumpsWithoutAnimation) {
    manager->GiveXP(80);
    Frames(60);
    EXPECT_FLOAT_EQ(Fill(), 0.8f);
    widget->SetValue(0.3f, true);
    EXPECT_FLOAT_EQ(Fill(), 0.8f) << "restarts from the previous target";
    // Easing down by quarters would still leave the bar near 0.58 after two frames, so reaching
    // 0.3 shows that a fall is not animated.
    Frames(2);
    EXPECT_FLOAT_EQ(Fill(), 0.3f);

    // SetValue moved only the bar; the manager still holds 80 XP, and 80 + 95 makes 175. No frame
    // runs before the check, so the level-up itself must have set the fill.
    manager->GiveXP(95);  // level 1 with 175 XP: (175 - 100) / 150
    EXPECT_FLOAT_EQ(Fill(), 0.5f) << "the level-up set the bar at once";
    EXPECT_FLOAT_EQ(widget->FollowValue(), 0.5f);
}

TEST_F(ExperienceWidgetTest, AnAnimatedValueAlreadyTargetedLeavesTheBarWhereItIs) {
    manager->GiveXP(90);
    Frames(3);
    const float midway = Fill();
    // The bar has to be caught strictly between start and target, otherwise the checks below would
    // hold without proving anything.
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 0.9f);
    // A new animated value restarts from the previous target, which here is 0.9 already. Without
    // an exception for an unchanged target, this call would make the bar jump to its end.
    widget->SetValue(0.9f, true);
    EXPECT_EQ(Fill(), midway);
    EXPECT_EQ(widget->FollowValue(), midway);
}

TEST_F(ExperienceWidgetTest, TheBarGoesOnAfterItsObjectWasHidden) {
    manager->GiveXP(60);
    Frames(2);
    // After two frames the bar is still well short of 0.6, so the object is hidden in the middle
    // of the animation.
    widgetRoot->SetActive(false);
    Frames(5);
    widgetRoot->SetActive(true);
    Frames(60);
    EXPECT_FLOAT_EQ(Fill(), 0.6f);
}

TEST(ApproximatelyEqualTest, ComparesRelativeToTheLargerMagnitude) {
    using OBGameplay::ApproximatelyEqual;
    EXPECT_TRUE(ApproximatelyEqual(0.5f, 0.5f));
    // The difference of 0.5 is only 5e-7 of the larger value, while 0.5001 differs from 0.5 by
    // about 2e-4 of it, so the tolerance lies between those ratios.
    EXPECT_TRUE(ApproximatelyEqual(1000000.0f, 1000000.5f));
    EXPECT_FALSE(ApproximatelyEqual(0.5f, 0.5001f));
    // Against zero the relative difference is the whole value, so even 1e-30 counts as different;
    // only an exact zero equals zero.
    EXPECT_FALSE(ApproximatelyEqual(0.0f, 1e-30f));
    EXPECT_TRUE(ApproximatelyEqual(0.0f, 0.0f));
}

}  // namespace
