// The headless screenshot of a test scene file (lit boxes, a sprite, a line,
// a filled bar and a label), written as PNG, read back and checked by
// measurable properties.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <memory>

#include "RenderFixture.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/render/Screenshot.h"
#include "host/scene/SceneManager.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/Image.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

constexpr int kW = 180, kH = 320;

class SceneShotTest : public ::testing::Test {
protected:
    SceneShotTest() {
        host::RegisterHostTypes();
        host::SetAssetsRoot(std::filesystem::path(GATEHOP_TEST_DATA_DIR) / "render");
        host::DeviceScreen::SetSize(kW, kH);
        host::RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
    }
    ~SceneShotTest() override {
        host::DeviceScreen::Reset();
        host::RenderSettings::SetAmbientLight({0.4f, 0.4f, 0.4f, 1});
        host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
    }

    // The PNG read back: RGB of pixel (x, y) from the top left.
    host::Pixel Png(int x, int y) const {
        const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * kW + x) * 4;
        return {p[0], p[1], p[2], 255};
    }
    void Shoot() {
        std::string error;
        auto file = dir.Path() / "shot.png";
        ASSERT_TRUE(host::SaveScreenshot(engine, kW, kH, file, &error)) << error;
        int w = 0, h = 0, n = 0;
        pixels.reset(stbi_load(file.string().c_str(), &w, &h, &n, 4));
        ASSERT_TRUE(pixels);
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    // The screen pixel (top-left origin) of a world point.
    std::pair<int, int> ScreenOf(host::Vector3 world) const {
        host::Vector3 s = host::Camera::Main()->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y)};
    }

    host::Engine engine;
    host::SceneManager& scenes = *engine.Scenes();
    testing_support::TempDir dir;
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<unsigned char, Free> pixels;
};

TEST_F(SceneShotTest, TestSceneShowsEachKindOfDrawingWhereItBelongs) {
    host::LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("TestScene"));
    testing_support::RunFrames(engine, 1);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    Shoot();

    // Background in a corner.
    EXPECT_TRUE(
        Near(Png(2, kH / 2), Expected(host::Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f))));
    // The unrotated box faces the light head-on: albedo x (0.2 ambient + 0.6).
    auto [bx, by] = ScreenOf({-1.5f, 2, -0.75f});
    const float k = 0.8f;
    EXPECT_TRUE(
        Near(Png(bx, by), Expected({0xCC / 255.0f * k, 0x33 / 255.0f * k, 0x22 / 255.0f * k})));
    // The sprite dot is white at its centre.
    auto [sx, sy] = ScreenOf({-1.5f, -1.5f, -1});
    EXPECT_TRUE(Near(Png(sx, sy), {255, 255, 255, 255}));
    // The line is yellow, wider at its start than its end.
    auto [lx0, ly] = ScreenOf({-2.3f, -3.5f, 0});
    auto [lx1, ly1] = ScreenOf({2.3f, -3.5f, 0});
    EXPECT_TRUE(Near(Png(lx0, ly), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(Png(lx1, ly1), {255, 255, 0, 255}));
    auto thickness = [&](int x) {
        int n = 0;
        for (int y = ly - 20; y <= ly + 20; ++y)
            n += Near(Png(x, y), {255, 255, 0, 255}, 40) ? 1 : 0;
        return n;
    };
    EXPECT_GT(thickness(lx0), thickness(lx1));

    // The bar spans 10% to 90% of the width; a quarter of it is filled.
    const int barY = static_cast<int>(kH * 0.1f);
    const float left = kW * 0.1f, boundary = left + kW * 0.8f * 0.25f;
    EXPECT_TRUE(Near(Png(static_cast<int>(boundary) - 2, barY), {0, 255, 0, 255}));
    EXPECT_FALSE(Near(Png(static_cast<int>(boundary) + 2, barY), {0, 255, 0, 255}, 60));
    // The label draws white glyph pixels inside its rectangle.
    int white = 0;
    for (int y = kH - 16 - 40; y < kH - 16; ++y) {
        for (int x = 0; x < kW; ++x)
            white += Near(Png(x, y), {255, 255, 255, 255}, 30) ? 1 : 0;
    }
    EXPECT_GT(white, 30);
}

}  // namespace
}  // namespace render_test
