/*
 * Rasterises the icon from a short table of shapes at whatever size is asked. For each pixel
 * WindowIconPixels tests a grid of sample points with Inside, takes the colour of the topmost
 * shape at each, and averages them into one ARGB value. Edges come out smooth because the share of
 * covered samples becomes the alpha.
 */
#include "app/WindowIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gatehop {

namespace {

// The icon's shapes in the 256-unit square of its drawing, painted in order.
struct Shape {
    enum class Kind { RoundRect, Circle } kind;
    // For a rectangle x, y is the top left corner and r the corner radius.
    float x, y, w, h, r;  // a circle: centre x, y and radius r
    uint32_t rgb;
};

constexpr std::array<Shape, 9> kShapes = {{
    {Shape::Kind::RoundRect, 8, 8, 240, 240, 48, 0x2b3a67},
    {Shape::Kind::RoundRect, 40, 176, 72, 20, 6, 0xf2c14e},
    {Shape::Kind::RoundRect, 144, 176, 72, 20, 6, 0xf2c14e},
    {Shape::Kind::RoundRect, 40, 64, 64, 16, 6, 0xf78154},
    {Shape::Kind::RoundRect, 152, 64, 64, 16, 6, 0xf78154},
    {Shape::Kind::RoundRect, 125, 40, 6, 44, 3, 0xffffff},  // the aim line
    {Shape::Kind::Circle, 128, 122, 0, 0, 30, 0xffffff},
    {Shape::Kind::Circle, 118, 116, 0, 0, 5, 0x2b3a67},
    {Shape::Kind::Circle, 140, 116, 0, 0, 5, 0x2b3a67},
}};

bool Inside(const Shape& s, float px, float py) {
    if (s.kind == Shape::Kind::Circle)
        return (px - s.x) * (px - s.x) + (py - s.y) * (py - s.y) <= s.r * s.r;
    if (px < s.x || py < s.y || px > s.x + s.w || py > s.y + s.h)
        return false;
    // Distance past the inner rectangle whose corners are the rounding circles' centres.
    const float dx = std::max({s.x + s.r - px, 0.0f, px - (s.x + s.w - s.r)});
    const float dy = std::max({s.y + s.r - py, 0.0f, py - (s.y + s.h - s.r)});
    // For the first shape, the point (8, 8) gives dx = dy = 48, and 4608 exceeds 2304, so it is
    // outside; (8, 128) gives dx 48 and dy 0 and is just inside.
    return dx * dx + dy * dy <= s.r * s.r;
}

}  // namespace

std::vector<uint32_t> WindowIconPixels(int size) {
    // Keeps the division below from meeting zero.
    size = std::max(size, 1);
    constexpr int kSamples = 4;  // per axis and pixel: smooth edges
    // At size 64 a pixel spans 4 units, so the first pixel samples at 0.5, 1.5, 2.5 and 3.5.
    const float unit = 256.0f / static_cast<float>(size);
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float px = (static_cast<float>(x) + (sx + 0.5f) / kSamples) * unit;
                    const float py = (static_cast<float>(y) + (sy + 0.5f) / kSamples) * unit;
                    const Shape* top = nullptr;
                    // Runs through the whole table without stopping early, since a later shape
                    // covers an earlier one.
                    for (const Shape& s : kShapes) {
                        if (Inside(s, px, py))
                            top = &s;
                    }
                    if (!top)
                        continue;
                    r += static_cast<float>((top->rgb >> 16) & 0xff);
                    g += static_cast<float>((top->rgb >> 8) & 0xff);
                    b += static_cast<float>(top->rgb & 0xff);
                    a += 1;
                }
            }
            if (a == 0)
                continue;  // transparent
            // Divides by the covered samples, not all 16, so a half-covered edge pixel keeps its
            // full colour and only its alpha drops: 8 of 16 gives 128.
            auto channel = [&](float sum) { return static_cast<uint32_t>(std::lround(sum / a)); };
            const auto alpha =
                static_cast<uint32_t>(std::lround(255.0f * a / (kSamples * kSamples)));
            pixels[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
        }
    }
    return pixels;
}

}  // namespace gatehop
