// The first window's size: a portrait window of 90% of the usable height when
// no size is asked, and an asked size kept up to the usable area, scaled down
// (keeping its shape) so the whole window stays on the screen.
#include <gtest/gtest.h>

#include "host/platform/Window.h"

namespace {

TEST(WindowFitTest, TheFirstWindowFitsTheScreen) {
    struct Case {
        const char* name;
        int width, height;              // asked; 0 x 0: none
        int usableWidth, usableHeight;  // the display's usable area
        float expectWidth, expectHeight;
    };
    const Case cases[] = {
        {"laptop, no size", 0, 0, 1366, 740, 374, 666},
        {"full HD, no size", 0, 0, 1920, 1050, 531, 945},
        {"4K, no size", 0, 0, 3840, 2130, 1078, 1917},
        {"laptop, 540x960 asked: fits the height", 540, 960, 1366, 740, 416, 740},
        {"4K, 540x960 asked: kept", 540, 960, 3840, 2130, 540, 960},
        {"a narrow screen: the width decides", 0, 0, 400, 2000, 360, 640},
        {"a wide size on a laptop", 1920, 1080, 1366, 740, 1315, 740},
        {"720x1280 asked on a 1440p screen: kept", 720, 1280, 2560, 1400, 720, 1280},
        {"720x1280 asked, exactly the usable area: kept", 720, 1280, 720, 1280, 720, 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::Vector2 size =
            host::Window::FitToDisplay(c.width, c.height, c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.x, c.expectWidth);
        EXPECT_EQ(size.y, c.expectHeight);
        const float share = c.width > 0 ? 1.0f : 0.9f;  // the default leaves a margin
        EXPECT_LE(size.y, share * static_cast<float>(c.usableHeight));
        EXPECT_LE(size.x, share * static_cast<float>(c.usableWidth));
    }
}

// The play area: the whole surface up to 9:16, beyond that a centred 9:16 column of the
// full height, so the portrait layout is kept in landscape windows and fullscreen.
TEST(WindowFitTest, WideSurfacesKeepACentredPortraitArea) {
    struct Case {
        const char* name;
        int width, height;
        host::Rect area;
    };
    const Case cases[] = {
        {"the portrait window", 540, 960, {0, 0, 540, 960}},
        {"the fitted laptop window", 374, 666, {0, 0, 374, 666}},
        {"narrower than 9:16: all of it", 300, 1000, {0, 0, 300, 1000}},
        {"the smallest window", 320, 480, {25, 0, 270, 480}},
        {"a laptop screen", 1366, 768, {467, 0, 432, 768}},
        {"full HD fullscreen", 1920, 1080, {656, 0, 608, 1080}},
        {"4K fullscreen", 3840, 2160, {1312, 0, 1215, 2160}},
        {"a square", 1000, 1000, {218, 0, 563, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const host::Rect area = host::Window::PortraitArea(c.width, c.height);
        EXPECT_EQ(area, c.area);
        EXPECT_LE(area.x + area.width, static_cast<float>(c.width));
        EXPECT_LE(area.width * 16.0f, area.height * 9.0f + 8.0f) << "never wider than 9:16";
    }
}

// The GL drivers that rasterise on the CPU, by their GL_RENDERER strings: a window draws
// with the software renderer on these, and keeps the GL renderer on a GPU's.
TEST(WindowFitTest, GlDriversThatDrawOnTheCpuAreKnownByName) {
    struct Case {
        const char* glRenderer;
        bool onCpu;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Gallium 0.4 on softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"virgl (Mesa Intel(R) Xe Graphics)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::Window::IsSoftwareGl(c.glRenderer), c.onCpu) << '"' << c.glRenderer << '"';
}

}  // namespace
