#pragma once
// A screenshot read back for end-to-end checks: colours of pixels and regions,
// measured with a tolerance rather than compared byte for byte.

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/core/Math.h"

namespace e2e {

struct Rgb {
    int r, g, b;
};

// A PNG read back as RGBA; (x, y) from the top left.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        m_pixels.reset(stbi_load(file.string().c_str(), &m_width, &m_height, &m_channels, 4));
    }
    bool Loaded() const { return m_pixels != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Near `c` on every channel; outside the picture: never.
    bool Near(int x, int y, Rgb c, int tolerance = 24) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return false;
        const unsigned char* p = m_pixels.get() + (static_cast<size_t>(y) * m_width + x) * 4;
        return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
               std::abs(p[2] - c.b) <= tolerance;
    }
    // Near `c` anywhere within `radius` pixels of (x, y).
    bool NearAround(int x, int y, Rgb c, int radius) const {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (Near(x + dx, y + dy, c))
                    return true;
        return false;
    }
    // Pixels near `c` in the rectangle [x0, x1) x [y0, y1).
    int Count(int x0, int y0, int x1, int y1, Rgb c) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Near(x, y, c) ? 1 : 0;
        return n;
    }
    // The share of the whole picture near `c`.
    float Share(Rgb c) const {
        return static_cast<float>(Count(0, 0, m_width, m_height, c)) /
               static_cast<float>(m_width * m_height);
    }
    // The centre and pixel count of everything near `c` (a tighter tolerance).
    host::Vector2 Centroid(Rgb c, int& count) const {
        double sx = 0, sy = 0;
        count = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (Near(x, y, c, 16)) {
                    sx += x;
                    sy += y;
                    ++count;
                }
        return count ? host::Vector2(static_cast<float>(sx / count), static_cast<float>(sy / count))
                     : host::Vector2();
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<unsigned char, Free> m_pixels;
    int m_width = 0, m_height = 0, m_channels = 0;
};

}  // namespace e2e
