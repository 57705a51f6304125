// The window on a virtual X display (Xvfb): the window knows that the GL
// driver rasterises on the CPU, and a frame whose first pass clears a part of
// the screen (drawn as a clear of the whole target in that colour, then black
// bands beside it) shows black beside the part and the pass's colour in it,
// also in a play area offset in a wider window. With the CPU rasteriser's
// drawing (large runs flushed as queued, triangles covering no pixel left out)
// the window shows the same picture, byte for byte, as without it. Skipped
// without Xvfb.
#include <signal.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/RunGatehop.h"
#include "host/platform/Window.h"
#include "host/render/DrawList.h"
#include "host/render/SdlDrawer.h"
#include "host/render/Texture.h"

namespace {

namespace fs = std::filesystem;

// An Xvfb display of its own for one test; this process's windows open on it.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int offset) {
        m_installed = std::system("command -v Xvfb >/dev/null 2>&1") == 0;
        if (!m_installed)
            return;
        const int number = 200 + offset + static_cast<int>(getpid() % 100) * 2;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const e2e::RunResult started = e2e::RunShell("Xvfb :" + std::to_string(number) +
                                                     " -screen 0 1000x1400x24 -nolisten tcp "
                                                     ">/dev/null 2>&1 & echo $!");
        m_pid = std::atoi(started.output.c_str());
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_up = m_pid > 0 && fs::exists(socket);
        // The test run asked for the dummy video driver; a real window here.
        unsetenv("SDL_VIDEODRIVER");
        setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
    }
    ~VirtualDisplay() {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool Installed() const { return m_installed; }
    bool Up() const { return m_up; }

private:
    bool m_installed = false;
    int m_pid = 0;
    bool m_up = false;
};

// The window's whole picture as R, G, B, A bytes.
std::vector<uint8_t> ReadWindow(host::Window& window) {
    std::vector<uint8_t> pixels(static_cast<size_t>(window.Width()) * window.Height() * 4);
    if (SDL_RenderReadPixels(window.Renderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                             window.Width() * 4) != 0) {
        ADD_FAILURE() << SDL_GetError();
    }
    return pixels;
}

TEST(WindowRendererTest, TheFirstPassClearsItsPartAndLeavesTheRestBlack) {
    VirtualDisplay display(0);
    if (!display.Installed())
        GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(display.Up()) << "Xvfb did not start";

    host::Window window;
    ASSERT_TRUE(window.Open("Gatehop", 400, 300)) << window.LastError();
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(window.Renderer(), &info), 0);
    if (std::strncmp(info.name, "opengl", 6) == 0) {
        EXPECT_TRUE(window.CpuRasteriser()) << "a virtual display's GL driver draws on the CPU";
    }
    const int width = window.Width(), height = window.Height();
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 300);

    struct Case {
        const char* name;
        SDL_Rect viewport;  // the play area in the window
        host::Rect clip;    // the first pass's part, in the play area
        float gradient;
    };
    const Case cases[] = {
        {"the whole window", {0, 0, 400, 300}, {0, 0, 400, 300}, 0},
        {"a part inside", {0, 0, 400, 300}, {30, 40, 200, 100}, 0},
        {"a part in an offset play area", {100, 0, 169, 300}, {1, 0, 167, 300}, 0},
        {"a part with a gradient", {100, 0, 169, 300}, {10, 20, 100, 200}, 0.3f},
        {"a part reaching beyond the play area", {100, 0, 169, 300}, {50, 10, 300, 100}, 0},
    };
    const host::Color colour{0.2f, 0.6f, 0.4f, 1};
    const SDL_Color expected = host::ToSdlColor(colour);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::FrameDrawing frame;
        frame.Begin(c.viewport.w, c.viewport.h);
        host::DrawPass& pass = frame.AddPass();
        pass.clip = c.clip;
        pass.clear = true;
        pass.clearColour = colour;
        pass.clearGradient = c.gradient;
        frame.Finish();
        host::SdlDrawer drawer(window.Renderer());
        SDL_RenderSetViewport(window.Renderer(), &c.viewport);
        drawer.Draw(frame);
        SDL_RenderSetViewport(window.Renderer(), nullptr);
        const std::vector<uint8_t> pixels = ReadWindow(window);
        window.Present();
        SDL_Rect part{c.viewport.x + static_cast<int>(c.clip.x),
                      c.viewport.y + static_cast<int>(c.clip.y), static_cast<int>(c.clip.width),
                      static_cast<int>(c.clip.height)};
        SDL_IntersectRect(&part, &c.viewport, &part);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                const SDL_Point at{x, y};
                if (!SDL_PointInRect(&at, &part)) {
                    wrong += (p[0] | p[1] | p[2]) != 0 ? 1 : 0;  // black beside the part
                } else if (c.gradient == 0) {
                    wrong += p[0] != expected.r || p[1] != expected.g || p[2] != expected.b;
                } else if (y == part.y + part.h / 2) {
                    // The gradient passes through the colour at half height.
                    wrong += std::abs(p[0] - expected.r) > 2 || std::abs(p[1] - expected.g) > 2;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A frame like the game's: a gradient backdrop, a field of faint soft discs, many
// small triangles of several colours (some see-through) and a few UI triangles.
void BuildBusyFrame(host::FrameDrawing& frame, int width, int height,
                    const host::TexturePtr& disc) {
    frame.Begin(width, height);
    host::DrawPass& world = frame.AddPass();
    world.clip = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    world.clear = true;
    world.clearColour = {0.18f, 0.19f, 0.38f, 1};
    world.clearGradient = 0.3f;
    const SDL_Color faint{255, 255, 255, 9};
    // Tiles of 23 x 19 pixels from a little before the corner: 20 x 17 tiles, 680 triangles.
    for (int row = 0; row < 17; ++row) {
        for (int col = 0; col < 20; ++col) {
            const float x0 = -7.5f + col * 23.0f, y0 = -3.25f + row * 19.0f;
            const float x1 = x0 + 23.0f, y1 = y0 + 19.0f;
            const SDL_Vertex a{{x0, y0}, faint, {0, 0}}, b{{x1, y0}, faint, {1, 0}},
                c{{x1, y1}, faint, {1, 1}}, d{{x0, y1}, faint, {0, 1}};
            world.AddTriangle(a, b, c, &disc);
            world.AddTriangle(a, c, d, &disc);
        }
    }
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 1500; ++i) {
        const float x = static_cast<float>(next(width)) + 0.25f;
        const float y = static_cast<float>(next(height)) + 0.5f;
        const SDL_Color c{static_cast<Uint8>(next(256)), static_cast<Uint8>(next(256)),
                          static_cast<Uint8>(next(256)),
                          static_cast<Uint8>(i % 3 == 0 ? 120 + next(100) : 255)};
        world.AddTriangle({{x, y}, c, {0, 0}}, {{x + 3.5f + next(9), y + 1.0f}, c, {0, 0}},
                          {{x + 1.0f, y + 2.5f + next(9)}, c, {0, 0}}, nullptr);
    }
    // Specks smaller than a pixel, many between pixel centres, some on or near one, some
    // slivers along a row or column of centres; and triangles beside the pass.
    for (int i = 0; i < 3000; ++i) {
        const float x = static_cast<float>(next(width)) + next(64) / 64.0f;
        const float y = static_cast<float>(next(height)) + next(64) / 64.0f;
        const float w = (1 + next(24)) / 32.0f, h = (1 + next(24)) / 32.0f;
        const SDL_Color c{static_cast<Uint8>(next(256)), 255, static_cast<Uint8>(next(256)),
                          static_cast<Uint8>(i % 2 == 0 ? 255 : 160)};
        if (i % 5 == 0) {
            world.AddTriangle({{x, y + 0.5f}, c, {0, 0}},
                              {{x + 4 + w, y + 0.5f + h / 8}, c, {0, 0}},
                              {{x + 2, y + 0.5f - h / 8}, c, {0, 0}}, nullptr);
        } else if (i % 2 == 0) {
            world.AddTriangle({{x, y}, c, {0, 0}}, {{x + w, y}, c, {0, 0}}, {{x, y + h}, c, {0, 0}},
                              nullptr);
        } else {
            world.AddTriangle({{x, y}, c, {0, 0}}, {{x, y + h}, c, {0, 0}}, {{x + w, y}, c, {0, 0}},
                              nullptr);
        }
    }
    const SDL_Color red{255, 0, 0, 255};
    world.AddTriangle({{-30, 10}, red, {0, 0}}, {{-0.2f, 10}, red, {0, 0}},
                      {{-10, 60}, red, {0, 0}}, nullptr);
    world.AddTriangle({{10, height + 0.45f}, red, {0, 0}}, {{60, height + 5.0f}, red, {0, 0}},
                      {{30, height + 0.6f}, red, {0, 0}}, nullptr);
    const auto clip = world.clip;  // a new pass may move the passes
    host::DrawPass& ui = frame.AddPass();
    ui.clip = clip;
    const SDL_Color panel{240, 240, 250, 200};
    ui.AddTriangle({{20, 20}, panel, {0, 0}}, {{180, 20}, panel, {0, 0}},
                   {{180, 60}, panel, {0, 0}}, nullptr);
    ui.AddTriangle({{20, 20}, panel, {0, 0}}, {{180, 60}, panel, {0, 0}}, {{20, 60}, panel, {0, 0}},
                   nullptr);
    frame.Finish();
}

TEST(WindowRendererTest, FlushingLargeRunsOnACpuRasteriserDrawsTheSamePicture) {
    VirtualDisplay display(1);
    if (!display.Installed())
        GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(display.Up()) << "Xvfb did not start";
    host::Window window;
    ASSERT_TRUE(window.Open("Gatehop", 400, 300)) << window.LastError();
    ASSERT_EQ(window.Width(), 400);
    ASSERT_EQ(window.Height(), 300);
    host::FrameDrawing frame;
    BuildBusyFrame(frame, window.Width(), window.Height(), host::Texture::Disc());
    int large = 0;  // runs the CPU rasteriser's drawing flushes
    for (const host::DrawBatch& b : frame.passes[0].batches)
        large += b.count >= host::SdlDrawer::kFlushTriangles * 3 ? 1 : 0;
    ASSERT_EQ(large, 2) << "the frame has a large run of discs and one of small triangles";

    struct Drawn {
        std::vector<uint8_t> pixels;
        int flushes = 0;
        int dropped = 0;
    };
    auto draw = [&](bool cpu) {
        host::SdlDrawer drawer(window.Renderer());
        drawer.SetCpuRasteriser(cpu);
        EXPECT_EQ(drawer.FlushesRuns(), cpu && window.CpuRasteriser());
        drawer.Draw(frame);
        Drawn d{ReadWindow(window), drawer.Flushes(), drawer.Dropped()};
        window.Present();
        return d;
    };
    const Drawn exact = draw(false);
    const Drawn cpu = draw(true);
    EXPECT_EQ(exact.flushes, 0);
    EXPECT_EQ(cpu.flushes, window.CpuRasteriser() ? large : 0);
    EXPECT_EQ(exact.dropped, 0);
    if (window.CpuRasteriser()) {
        // Left out: the two beside the pass and many specks, not every speck.
        EXPECT_GT(cpu.dropped, 500);
        EXPECT_LT(cpu.dropped, 2800);
    }
    ASSERT_EQ(exact.pixels.size(), cpu.pixels.size());
    // Tolerance: none. Flushing changes when the driver rasterises, not what, and the
    // triangles left out cover no pixel.
    int differing = 0, most = 0;
    for (size_t i = 0; i < exact.pixels.size(); ++i) {
        const int d = std::abs(exact.pixels[i] - cpu.pixels[i]);
        differing += d != 0 ? 1 : 0;
        most = std::max(most, d);
    }
    EXPECT_EQ(differing, 0) << "largest difference " << most;
    // The frame drew something: the discs brighten the backdrop unevenly.
    int distinct = 0;
    for (size_t i = 4; i < exact.pixels.size(); i += 4)
        distinct += exact.pixels[i] != exact.pixels[i - 4] ? 1 : 0;
    EXPECT_GT(distinct, 1000);
}

}  // namespace
