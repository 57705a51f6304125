// What a camera changes in the picture only: the background's vertical
// gradient about its colour and the view offset of a screen shake, neither of
// which moves the camera's object.

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/data/SceneFile.h"
#include "host/ui/DeviceScreen.h"

namespace render_test {
namespace {

using host::Color;

int Sum(host::Pixel p) {
    return p.r + p.g + p.b;
}

TEST(BackgroundGradientTest, RunsTowardsWhiteAtTheTopAndBlackAtTheBottom) {
    const Color middle{0.2f, 0.4f, 0.6f, 1};
    Color top, bottom;
    host::BackgroundGradientColours(middle, 0.25f, top, bottom);
    EXPECT_NEAR(top.r, 0.2f + 0.8f * 0.25f, 1e-6f);
    EXPECT_NEAR(top.b, 0.6f + 0.4f * 0.25f, 1e-6f);
    EXPECT_NEAR(bottom.g, 0.4f * 0.75f, 1e-6f);
    EXPECT_EQ(top.a, 1.0f);
    host::BackgroundGradientColours(middle, 0, top, bottom);
    EXPECT_EQ(top, middle);
    EXPECT_EQ(bottom, middle);
}

class CameraPictureTest : public RenderFixture {};

TEST_F(CameraPictureTest, AGradientBackgroundHasItsColourInTheMiddleLighterAboveDarkerBelow) {
    host::Camera* camera = AddCamera();
    Render();
    const host::Pixel plainTop = At(kWidth / 2, 1), plainBottom = At(kWidth / 2, kHeight - 2);
    EXPECT_TRUE(Near(plainTop, plainBottom, 0)) << "no gradient by default";

    camera->SetBackgroundGradient(0.2f);
    Render();
    const host::Pixel top = At(kWidth / 2, 1), middle = At(kWidth / 2, kHeight / 2),
                      bottom = At(kWidth / 2, kHeight - 2);
    EXPECT_TRUE(Near(middle, Expected(kBackground), 3));
    Color wantTop, wantBottom;
    host::BackgroundGradientColours(kBackground, 0.2f, wantTop, wantBottom);
    EXPECT_TRUE(Near(top, Expected(wantTop), 4));
    EXPECT_TRUE(Near(bottom, Expected(wantBottom), 4));
    // Smooth: no row differs from the next by more than a couple of levels.
    for (int y = 1; y < kHeight; ++y)
        EXPECT_LE(std::abs(Sum(At(5, y)) - Sum(At(5, y - 1))), 6) << "row " << y;
    // Rows of equal height match across the width.
    EXPECT_TRUE(Near(At(2, kHeight / 4), At(kWidth - 3, kHeight / 4), 1));
}

TEST_F(CameraPictureTest, AGradientOutOfRangeInASceneIsLoggedAndDrawnPlain) {
    host::LogCapture log;
    auto prototype = host::SceneFiles::Read("scenes/Gradient.json", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "fields": {"backgroundGradient": 3}}]}
    ]})");
    ASSERT_NE(prototype, nullptr);
    const auto roots = host::SceneFiles::Instantiate(*prototype, *engine.CreateScene("Rig"));
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->GetComponent<host::Camera>()->BackgroundGradient(), 0.0f);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "backgroundGradient"), 1);
    roots[0]->GetComponent<host::Camera>()->SetBackgroundGradient(3);
    EXPECT_EQ(roots[0]->GetComponent<host::Camera>()->BackgroundGradient(), 1.0f)
        << "set in code: clamped";
}

TEST_F(CameraPictureTest, TheViewOffsetMovesThePictureButNotTheCamera) {
    host::Camera* camera = AddCamera({0, 0, -10});
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4);  // 20 pixels a unit
    AddShape({0, 0, 0}, {1, 0, 0}, host::PrimitiveType::Cube, true);
    Render();
    EXPECT_TRUE(Near(At(45 + 8, 80), Expected({1, 0, 0})));

    camera->SetViewOffset({0.5f, 0, 0});
    Render();
    EXPECT_EQ(camera->GetTransform().Position(), host::Vector3(0, 0, -10));
    // The view moved right by half a unit, so the box shows ten pixels further left.
    EXPECT_TRUE(Near(At(45 + 8, 80), Expected(kBackground))) << "its right edge moved away";
    EXPECT_TRUE(Near(At(45 - 18, 80), Expected({1, 0, 0}))) << "and reached further left";
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 0}).x,
                host::DeviceScreen::Width() * 0.5f - 0.5f * host::DeviceScreen::Height() / 8.0f,
                0.01f);

    camera->SetViewOffset({});
    Render();
    EXPECT_TRUE(Near(At(45 + 8, 80), Expected({1, 0, 0})));
}

}  // namespace
}  // namespace render_test
