// The UI pass over the world: sibling order, filled images, canvas-group
// alpha and the text cache.

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "host/core/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Sprite.h"
#include "host/ui/Text.h"

namespace render_test {
namespace {

using host::Color;
using host::Vector2;

int Sum(host::Pixel p) {
    return p.r + p.g + p.b;
}

class UiRenderTest : public RenderFixture {
protected:
    UiRenderTest() {
        // The UI's screen size is static state and is set to the surface's size, so that anchor
        // fractions map straight to surface pixels: 0.5 of the width is x = 45.
        host::DeviceScreen::SetSize(kWidth, kHeight);
        AddCamera();
        canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<host::Canvas>();
    }
    ~UiRenderTest() override { host::DeviceScreen::Reset(); }

    // An image covering the rect from `min` to `max` (fractions of the screen).
    host::Image* AddImage(Color colour, Vector2 min = {0, 0}, Vector2 max = {1, 1},
                          host::GameObject* parent = nullptr) {
        host::GameObject* go = engine.CreateGameObject("Image");
        // A null parent means the canvas; passing a group instead puts the image in that group's
        // subtree.
        go->GetTransform().SetParent(&(parent ? parent : canvas)->GetTransform(), false);
        auto& rect = host::RectTransform::Of(*go);
        rect.SetAnchorMin(min);
        rect.SetAnchorMax(max);
        // With no extra size the rect is exactly the area between the anchors. A test that joins
        // both anchors at one point gets an empty rect here and must set a size itself, as the
        // disc test does.
        rect.SetSizeDelta({0, 0});
        auto* image = go->AddComponent<host::Image>();
        image->SetColor(colour);
        return image;
    }
    host::Text* AddText(const std::string& s) {
        host::GameObject* go = engine.CreateGameObject("Label");
        go->GetTransform().SetParent(&canvas->GetTransform(), false);
        auto& rect = host::RectTransform::Of(*go);
        rect.StretchToParent();
        auto* text = go->AddComponent<host::Text>();
        text->SetText(s);
        text->SetFontSize(20);
        text->SetAlignment(host::TextAnchor::MiddleCenter);
        return text;
    }

    host::GameObject* canvas = nullptr;
};

TEST_F(UiRenderTest, LaterSiblingsDrawOnTopAndOrderFollowsSiblingIndex) {
    AddImage({1, 0, 0});
    host::Image* green = AddImage({0, 1, 0});
    Render();
    EXPECT_TRUE(Near(Centre(), {0, 255, 0, 255}));
    // The same two images are drawn again with just their order changed, so the colour at the
    // centre can flip only because of the sibling index.
    green->GetTransform().SetAsFirstSibling();
    Render();
    EXPECT_TRUE(Near(Centre(), {255, 0, 0, 255}));
}

TEST_F(UiRenderTest, CanvasGroupAlphaBlendsTheSubtreeOverTheWorld) {
    host::GameObject* group = engine.CreateGameObject("Group");
    group->GetTransform().SetParent(&canvas->GetTransform(), false);
    host::RectTransform::Of(*group).StretchToParent();
    group->AddComponent<host::CanvasGroup>()->SetAlpha(0.5f);
    AddImage({1, 1, 1}, {0, 0}, {1, 1}, group);
    Render();
    // Half white plus half background: for red (1 + 0.2) * 0.5 = 0.6, which Expected turns into
    // 153.
    Color mix{(1 + kBackground.r) * 0.5f, (1 + kBackground.g) * 0.5f, (1 + kBackground.b) * 0.5f};
    EXPECT_TRUE(Near(Centre(), Expected(mix)));
}

// A horizontal or vertical fill by amount: the boundary sits at that fraction.
struct FillCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold no
    // spaces.
    const char* name;
    host::FillMethod method;
    host::FillOrigin origin;
    float amount;
};

class FillTest : public UiRenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FilledPartEndsAtTheFillFraction) {
    const FillCase& c = GetParam();
    host::Image* bar = AddImage({1, 0, 0});
    bar->SetType(host::ImageType::Filled);
    bar->SetFillMethod(c.method);
    bar->SetFillOrigin(c.origin);
    bar->SetFillAmount(c.amount);
    Render();
    const host::Pixel red{255, 0, 0, 255};
    if (c.method == host::FillMethod::Horizontal) {
        // Filling from the right leaves the boundary at 1 - amount: 0.3 puts it near x = 63 of 90.
        // From the left, 0.25 gives 22.5, cut to 22. Sampling two pixels to either side keeps
        // rounding and edge blending out of the result.
        int edge = static_cast<int>(kWidth *
                                    (c.origin == host::FillOrigin::Left ? c.amount : 1 - c.amount));
        bool leftFilled = c.origin == host::FillOrigin::Left;
        EXPECT_EQ(Near(At(edge - 2, kHeight / 2), red), leftFilled);
        EXPECT_EQ(Near(At(edge + 2, kHeight / 2), red), !leftFilled);
    } else {
        // Rows count downwards while the bar fills upwards, so an amount of 0.6 starts at about
        // row 64 of 160 and covers the rows below it.
        int edge = static_cast<int>(kHeight * (1 - c.amount));  // from the top
        EXPECT_FALSE(Near(At(kWidth / 2, edge - 2), red));
        EXPECT_TRUE(Near(At(kWidth / 2, edge + 2), red));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        FillCase{"LeftQuarter", host::FillMethod::Horizontal, host::FillOrigin::Left, 0.25f},
        FillCase{"LeftMost", host::FillMethod::Horizontal, host::FillOrigin::Left, 0.8f},
        FillCase{"FromRight", host::FillMethod::Horizontal, host::FillOrigin::Right, 0.3f},
        FillCase{"FromBottom", host::FillMethod::Vertical, host::FillOrigin::Bottom, 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiRenderTest, RadialFillCoversTheWedgeClockwiseFromTheTop) {
    host::Image* dial = AddImage({1, 0, 0});
    dial->SetType(host::ImageType::Filled);
    dial->SetFillMethod(host::FillMethod::Radial360);
    dial->SetFillOrigin(host::FillOrigin::Top);
    // A quarter of the full turn is the 90 degrees between twelve and three o'clock, so of the
    // points probed below just (67, 40) lies inside the wedge.
    dial->SetFillAmount(0.25f);
    Render();
    const host::Pixel red{255, 0, 0, 255};
    EXPECT_TRUE(Near(At(kWidth * 3 / 4, kHeight / 4), red));       // upper right: filled
    EXPECT_FALSE(Near(At(kWidth / 4, kHeight / 4), red));          // upper left: not
    EXPECT_FALSE(Near(At(kWidth * 3 / 4, kHeight * 3 / 4), red));  // lower right: not
}

TEST_F(UiRenderTest, TextDrawsGlyphsAndUnchangedLabelsAreNotRasterisedAgain) {
    std::vector<host::Text*> labels;
    for (int i = 0; i < 6; ++i)
        labels.push_back(AddText("Label " + std::to_string(i)));
    // The labels share one rect and would overlap, so the pixel count is taken with the first one
    // alone.
    for (int i = 1; i < 6; ++i)
        labels[i]->SetEnabled(false);
    Render();
    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            lit += Near(At(x, y), {255, 255, 255, 255}, 40) ? 1 : 0;
    }
    EXPECT_GT(lit, 20) << "white glyph pixels expected";

    for (host::Text* t : labels)
        t->SetEnabled(true);
    Render();
    // Label 0 was rasterised in the first Render and the other five in this one, which makes 6. A
    // total of 7 would mean that label 0 had not been reused.
    const int afterFirst = renderer.Ui().Texts().Rasterisations();
    EXPECT_EQ(afterFirst, 6);
    for (int frame = 0; frame < 5; ++frame)
        Render();
    EXPECT_EQ(renderer.Ui().Texts().Rasterisations(), afterFirst);

    // One changed string costs one more rasterisation; the five other labels must still come from
    // the cache.
    labels[2]->SetText("Changed");
    Render();
    EXPECT_EQ(renderer.Ui().Texts().Rasterisations(), afterFirst + 1);
}

TEST_F(UiRenderTest, TextsNotDrawnForAWhileLeaveTheCache) {
    host::Text* counter = AddText("0");
    // Each pass draws a string not seen before, so without eviction the cache would grow to 200
    // entries. The limit checked below ties its size to the number of frames an undrawn text is
    // kept.
    for (int i = 1; i <= 200; ++i) {
        counter->SetText(std::to_string(i));
        Render();
    }
    EXPECT_LE(renderer.Ui().Texts().Size(), host::TextCache::kKeepFrames + 2);
}

// Pixels of row `y` near `c` (a run across a shape).
int RowCount(const host::HeadlessSurface& s, int y, host::Pixel c) {
    // Counts matches over the whole row, not the longest run, so a gap inside a shape lowers the
    // number but does not end the count.
    int n = 0;
    for (int x = 0; x < s.Width(); ++x)
        n += Near(s.At(x, y), c, 40) ? 1 : 0;
    return n;
}

TEST_F(UiRenderTest, ADiscImageIsRoundAtEverySizeWithNoFlatEdge) {
    auto sprite = std::make_shared<host::Sprite>();
    sprite->texture = "builtin/Disc";
    host::Image* image = AddImage({1, 1, 0}, {0.5f, 0.5f}, {0.5f, 0.5f});
    image->SetSprite(sprite);
    for (float diameter : {20.0f, 61.0f, 84.0f}) {
        // Both anchors sit at the screen's centre, so the size delta is the whole size of the
        // image. The largest, 84, still fits the 90 pixel width.
        host::RectTransform::Of(image->GetGameObject()).SetSizeDelta({diameter, diameter});
        Render();
        const host::Pixel yellow{255, 255, 0, 255};
        // The chord of every row matches a circle: a disc cut flat at its
        // sides or its foot has rows of nearly the full width at its edge.
        // The disc's rows, found in the picture (the drawer may place it a
        // pixel off); its middle is where they centre.
        int first = -1, last = -1;
        for (int y = 0; y < kHeight; ++y)
            if (RowCount(surface, y, yellow) > 0) {
                // first keeps the earliest row with yellow in it, while last moves on to the
                // latest one.
                first = first < 0 ? y : first;
                last = y;
            }
        ASSERT_GE(first, 0);
        const float r = diameter * 0.5f;
        // last is inclusive, hence the + 1: rows 70 to 89 give a middle of 80, on the border
        // between rows 79 and 80.
        const float cy = (first + last + 1) * 0.5f;
        int rows = 0;
        for (int y = 0; y < kHeight; ++y) {
            // Measured from the row's pixel centre, with the radius cut by half a pixel because
            // blended edge pixels may not count as yellow. For a diameter of 20 centred on 80, row
            // 80 gives 0.5 / 9.5 = 0.053 and a chord of about 19.
            const float dy = (y + 0.5f - cy) / (r - 0.5f);
            const float chord = dy * dy < 1 ? 2 * (r - 0.5f) * std::sqrt(1 - dy * dy) : 0;
            const int run = RowCount(surface, y, yellow);
            rows += run > 0 ? 1 : 0;
            // For that same disc the top row, 70, expects a chord of 0, so a short run of up to 4
            // pixels passes there but a flat edge nearly 20 wide fails.
            EXPECT_NEAR(run, chord, 4.5f) << "row " << y << " of a disc of " << diameter;
        }
        EXPECT_NEAR(rows, diameter, 2.5f);
    }
}

TEST_F(UiRenderTest, ATextShadowDarkensAroundTheGlyphsAndFadesWithTheText) {
    AddImage({0.9f, 0.9f, 0.9f});  // a light backdrop the white text would vanish on
    host::Text* label = AddText("Hi");
    label->SetFontSize(40);
    Render();
    auto dark = [&] {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += Sum(At(x, y)) < 3 * 120 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dark(), 0) << "no shadow by default";
    label->SetShadowColor({0, 0, 0, 0.8f});
    label->SetShadowSoftness(6);
    Render();
    const int shaded = dark();
    EXPECT_GT(shaded, 100) << "a dark glow around the glyphs";
    int white = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            white += Near(At(x, y), {255, 255, 255, 255}, 30) ? 1 : 0;
    EXPECT_GT(white, 20) << "the glyphs stay on top of their shadow";
    // With the shadow's 0.8 scaled by the text's 0.2 it has an alpha of 0.16, which leaves the
    // backdrop near 193 a channel, well above the dark limit. A shadow that ignored the text's
    // alpha would keep its dark pixels.
    label->SetColor({1, 1, 1, 0.2f});
    Render();
    EXPECT_LT(dark(), shaded / 4) << "the shadow fades with the text";
}

}  // namespace
}  // namespace render_test
