// The window icon drawn in code: the installed icon's shapes at each size,
// transparent outside its rounded square, with smooth edges.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/WindowIcon.h"

namespace {

// The pixel at the point (x, y) of the icon's 256-unit drawing.
uint32_t At(const std::vector<uint32_t>& pixels, int size, float x, float y) {
    const int px = static_cast<int>(x * static_cast<float>(size) / 256.0f);
    const int py = static_cast<int>(y * static_cast<float>(size) / 256.0f);
    return pixels[static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)];
}

TEST(WindowIconTest, DrawsTheInstalledIconsShapesAtEverySize) {
    struct Point {
        const char* what;
        float x, y;
        uint32_t argb;
    };
    const Point points[] = {
        {"outside the rounded corner", 10, 10, 0x00000000},
        {"the background", 30, 128, 0xff2b3a67},
        {"the lower gate's left door", 70, 186, 0xfff2c14e},
        {"the upper gate's right door", 184, 72, 0xfff78154},
        {"the animal", 128, 136, 0xffffffff},
        {"an eye", 118, 116, 0xff2b3a67},
    };
    for (int size : {64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::vector<uint32_t> pixels = gatehop::WindowIconPixels(size);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(size * size));
        for (const Point& p : points)
            EXPECT_EQ(At(pixels, size, p.x, p.y), p.argb) << p.what;
        int partial = 0;  // pixels on the rounded square's edge
        for (uint32_t px : pixels)
            partial += (px >> 24) > 0 && (px >> 24) < 255;
        EXPECT_GT(partial, 0) << "smooth edges";
    }
    EXPECT_EQ(gatehop::WindowIconPixels(0).size(), 1u) << "at least one pixel";
}

}  // namespace
