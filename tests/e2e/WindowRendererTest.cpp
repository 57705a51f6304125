// The window on a virtual X display (Xvfb): the window knows that the GL
// driver rasterises on the CPU, and a frame whose first pass clears a part of
// the screen (drawn as a clear of the whole target in that colour, then black
// bands beside it) shows black beside the part and the pass's colour in it,
// also in a play area offset in a wider window. Skipped without Xvfb.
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

namespace {

namespace fs = std::filesystem;

TEST(WindowRendererTest, TheFirstPassClearsItsPartAndLeavesTheRestBlack) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb";
    const int number = 200 + static_cast<int>(getpid() % 100);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    const e2e::RunResult started = e2e::RunShell("Xvfb :" + std::to_string(number) +
                                                 " -screen 0 1000x1400x24 -nolisten tcp "
                                                 ">/dev/null 2>&1 & echo $!");
    const int xvfb = std::atoi(started.output.c_str());
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(xvfb > 0 && fs::exists(socket)) << "Xvfb did not start on :" << number;
    struct Stop {
        int pid;
        ~Stop() { kill(pid, SIGTERM); }
    } stop{xvfb};
    // This process's test run asked for the dummy video driver; a real window here.
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);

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
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        ASSERT_EQ(SDL_RenderReadPixels(window.Renderer(), nullptr, SDL_PIXELFORMAT_ABGR8888,
                                       pixels.data(), width * 4),
                  0)
            << SDL_GetError();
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

}  // namespace
