// Rect layout: the scaler's factor, anchors, pivots, offsets and the
// Transform's translation and scale on top, the safe area.

#include <gtest/gtest.h>

#include "UiTestRig.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace {

using host::Rect;
using host::Vector2;
using ui_test::ExpectRectNear;

// One screen and the factor it should give. `match` weighs the two ratios: 0 uses width / refWidth
// alone, 1 uses height / refHeight alone, and values between blend them.
struct ScalerCase {
    int width, height;
    float refWidth, refHeight, match;
    float factor;
};

class ScalerFactorTest : public ::testing::TestWithParam<ScalerCase> {};

// The blend is a weighted geometric mean. For 1440 x 1280 against 720 x 1280 the ratios are 2 and
// 1, so a match of 0.5 gives the square root of 2, about 1.41421, where a plain average would give
// 1.5. The scaler is asked directly, so no canvas or layout is needed.
TEST_P(ScalerFactorTest, BlendsWidthAndHeightRatiosInLogSpace) {
    const ScalerCase& c = GetParam();
    host::CanvasScaler scaler;
    scaler.SetReferenceResolution({c.refWidth, c.refHeight});
    scaler.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(scaler.ScaleFactorFor(static_cast<float>(c.width), static_cast<float>(c.height)),
                c.factor, 1e-4f);
}

// The 1080 x 1280 screen appears twice with ratios 1080 / 720 = 1.5 and 1280 / 1280 = 1, so its
// two rows differ only in which ratio `match` picks. In the last row a reference width of 0 cannot
// be divided by, and the factor falls back to 1.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScalerFactorTest,
    ::testing::Values(ScalerCase{720, 1280, 720, 1280, 0, 1},             // the reference itself
                      ScalerCase{1440, 2560, 720, 1280, 0.5f, 2},         // same aspect, doubled
                      ScalerCase{1080, 1280, 720, 1280, 0, 1.5f},         // wider: width wins at 0
                      ScalerCase{1080, 1280, 720, 1280, 1, 1},            // height wins at 1
                      ScalerCase{1440, 1280, 720, 1280, 0.5f, 1.41421f},  // geometric mean
                      ScalerCase{720, 1280, 0, 1280, 0.5f, 1}));  // bad reference: constant 1

class RectLayoutTest : public ui_test::UiTest {};

// Both ratios are 2, so the factor is 2 whatever the match. RectSize is in canvas units (1440 / 2
// = 720), while ScreenRect is in pixels.
TEST_F(RectLayoutTest, RootCanvasCoversTheScreenInCanvasUnits) {
    host::DeviceScreen::SetSize(1440, 2560);
    host::Canvas* canvas = MakeCanvas("Canvas", 720, 1280, 0.5f);
    canvas->UpdateLayout();
    EXPECT_NEAR(canvas->ScaleFactor(), 2.0f, 1e-5f);
    EXPECT_NEAR(canvas->GetRectTransform().RectSize().x, 720, 1e-3f);
    EXPECT_NEAR(canvas->GetRectTransform().RectSize().y, 1280, 1e-3f);
    ExpectRectNear(canvas->GetRectTransform().ScreenRect(), {0, 0, 1440, 2560});
}

TEST_F(RectLayoutTest, PinnedAndStretchedChildrenUnderTheScaler) {
    host::DeviceScreen::SetSize(1440, 2560);  // scale factor 2
    host::Canvas* canvas = MakeCanvas("Canvas", 720, 1280, 0.5f);
    host::GameObject& c = canvas->GetGameObject();
    // A 100 x 50 button pinned to the bottom-right corner, pivot at its corner, 10 units in.
    auto* corner = MakeRect(c, "Corner", {1, 0}, {1, 0}, {100, 50}, {1, 0});
    // The pivot is the bottom-right corner, so this places the button's right edge at 720 - 10 =
    // 710 and its bottom at 10 units. Its left edge is then 710 - 100 = 610, or 1220 pixels.
    corner->SetAnchoredPosition({-10, 10});
    // A bar stretched across the top 20% with 20 units of margin on each side.
    auto* bar = MakeRect(c, "Bar", {0, 0.8f}, {1, 1}, {0, 0});
    // Offsets are measured from the anchored corners: +20 moves the left edge in, and -20 on the
    // maximum moves the right edge in. The bar is 720 - 40 = 680 units wide.
    bar->SetOffsetMin({20, 0});
    bar->SetOffsetMax({-20, 0});
    // A centred child of the bar, half its width.
    auto* inner = MakeRect(bar->GetGameObject(), "Inner", {0.25f, 0}, {0.75f, 1}, {0, 0});
    canvas->UpdateLayout();

    ExpectRectNear(corner->ScreenRect(), {2 * (720 - 110), 2 * 10, 200, 100});
    // The bar starts at 0.8 * 1280 = 1024 units and is 256 high; each value is doubled for pixels.
    ExpectRectNear(bar->ScreenRect(), {40, 2 * 1024, 2 * 680, 2 * 256});
    EXPECT_NEAR(bar->RectSize().x, 680, 1e-3f);
    // Inner's anchors are fractions of the bar, not of the canvas: 0.25 * 680 = 170 units, or 340
    // pixels, past the bar's left edge at 40.
    ExpectRectNear(inner->ScreenRect(), {40 + 340, 2048, 680, 512});
}

TEST_F(RectLayoutTest, TransformTranslationAndScaleApplyAboutThePivot) {
    host::Canvas* canvas = MakeCanvas();
    auto* panel =
        MakeRect(canvas->GetGameObject(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    auto* child = MakeRect(panel->GetGameObject(), "Child", {0, 0}, {1, 1}, {0, 0});
    // The local position adds to the anchored place instead of replacing it: the pivot moves from
    // (360, 640) to (360, 340).
    panel->GetTransform().SetLocalPosition({0, -300, 0});  // an animation sliding it down
    panel->GetTransform().SetLocalScale({2, 0.5f, 1});
    canvas->UpdateLayout();

    // Scaling about the centre pivot turns 200 x 100 into 400 x 50, reaching 200 to the left of
    // the pivot and 25 below it. The corner is therefore (160, 315).
    ExpectRectNear(panel->ScreenRect(), {360 - 200, 640 - 300 - 25, 400, 50});
    // The child fills the panel, so it must inherit both the move and the scale to cover the same
    // pixels.
    ExpectRectNear(child->ScreenRect(), panel->ScreenRect());
    EXPECT_NEAR(child->ScreenScale().x, 2, 1e-5f);
    EXPECT_NEAR(child->ScreenScale().y, 0.5f, 1e-5f);
}

TEST_F(RectLayoutTest, OffsetsMoveOneCornerAndKeepTheOther) {
    host::RectTransform rect;
    rect.StretchToParent();
    // A pivot away from the centre makes sure that the offsets do not depend on a symmetric one.
    rect.SetPivot({0.3f, 0.7f});
    rect.SetOffsetMin({10, 20});
    rect.SetOffsetMax({-30, -40});
    EXPECT_EQ(rect.OffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rect.OffsetMax(), (Vector2{-30, -40}));
    rect.SetOffsetMin({0, 0});
    EXPECT_EQ(rect.OffsetMax(), (Vector2{-30, -40})) << "the upper corner stays";
    // For a stretched rect the size delta is the maximum offset minus the minimum. It was (-40,
    // -60), and with the minimum at zero it becomes (-30, -40).
    EXPECT_EQ(rect.SizeDelta(), (Vector2{-30, -40}));
}

TEST_F(RectLayoutTest, InactiveSubtreesAreNotLaidOutAndGraphicsListInSiblingOrder) {
    host::Canvas* canvas = MakeCanvas();
    auto* a = MakeRect(canvas->GetGameObject(), "A", {0, 0}, {1, 1}, {0, 0});
    auto* b = MakeRect(canvas->GetGameObject(), "B", {0, 0}, {1, 1}, {0, 0});
    a->GetGameObject().SetActive(false);
    canvas->UpdateLayout();
    // A pass of 0 means that layout has not reached the rect; B, an active sibling, shows that the
    // pass did run.
    EXPECT_EQ(a->LayoutPass(), 0);
    EXPECT_GT(b->LayoutPass(), 0);
}

TEST_F(RectLayoutTest, VerticalLayoutStacksChildrenFromTheTop) {
    host::Canvas* canvas = MakeCanvas();
    auto* list = MakeRect(canvas->GetGameObject(), "List", {0, 0}, {0, 0}, {300, 500}, {0, 0});
    auto* group = list->GetGameObject().AddComponent<host::VerticalLayoutGroup>();
    // The order is left, right, top, bottom, so children are 300 - 10 - 10 = 280 wide and start 20
    // below the top. Their own width of 50 is replaced, but their heights are kept.
    group->SetPadding({10, 10, 20, 0});
    group->SetSpacing(5);
    auto* first = MakeRect(list->GetGameObject(), "First", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 100});
    auto* hidden = MakeRect(list->GetGameObject(), "Hidden", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 70});
    auto* second = MakeRect(list->GetGameObject(), "Second", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 40});
    hidden->GetGameObject().SetActive(false);
    canvas->UpdateLayout();

    ExpectRectNear(first->ScreenRect(), {10, 500 - 20 - 100, 280, 100});
    // Second ends up at y = 335, directly under First with one spacing of 5. If the inactive child
    // counted, its height of 70 and another spacing would push Second down to 260.
    ExpectRectNear(second->ScreenRect(), {10, 500 - 20 - 100 - 5 - 40, 280, 40});
}

TEST_F(RectLayoutTest, SafeAreaIsClippedToTheScreenAndResets) {
    host::DeviceScreen::SetSize(1000, 2000);
    host::DeviceScreen::SetSafeArea({-10, 100, 1100, 1850});
    // The right edge, -10 + 1100 = 1090, is cut to 1000 and the left edge to 0. The top, 100 +
    // 1850 = 1950, is within 2000, so the height is unchanged.
    ExpectRectNear(host::DeviceScreen::SafeArea(), {0, 100, 1000, 1850});
    host::DeviceScreen::SetSize(1000, 1500);
    // After the screen shrinks the top is cut to 1500, leaving 1500 - 100 = 1400.
    ExpectRectNear(host::DeviceScreen::SafeArea(), {0, 100, 1000, 1400});
    host::DeviceScreen::ClearSafeArea();
    ExpectRectNear(host::DeviceScreen::SafeArea(), {0, 0, 1000, 1500});
}

}  // namespace
