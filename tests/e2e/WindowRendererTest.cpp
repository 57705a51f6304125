// The window's renderer on a virtual X display (Xvfb), where the GL driver
// rasterises on the CPU: the window draws through GLES2 without vsync, and
// the game's picture is the same, pixel for pixel within a step of rounding,
// as the GL renderer draws it. Skipped without Xvfb.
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

#include "app/GameSession.h"
#include "e2e/RunGatehop.h"
#include "e2e/SessionSteps.h"
#include "game/autoplay/AutoPlayer.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/platform/PointerInput.h"
#include "host/platform/Window.h"
#include "host/render/FrameRenderer.h"
#include "host/ui/DeviceScreen.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 720, kHeight = 1280;

// The window's picture of the session's frame as drawn now, RGBA rows from the top.
std::vector<uint8_t> WindowPicture(host::Window& window, const host::Engine& engine) {
    host::FrameRenderer renderer(window.Renderer());
    renderer.Render(engine, kWidth, kHeight);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    EXPECT_EQ(SDL_RenderReadPixels(window.Renderer(), nullptr, SDL_PIXELFORMAT_ABGR8888,
                                   pixels.data(), kWidth * 4),
              0)
        << SDL_GetError();
    window.Present();
    return pixels;
}

std::string RendererName(const host::Window& window) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(window.Renderer(), &info) == 0 ? info.name : "";
}

TEST(WindowRendererTest, ACpuRasteriserDrawsThroughGles2TheSamePictureAsGl) {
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

    testing_support::TempDir dir;
    host::Random::Seed(7);
    host::DeviceScreen::SetSize(kWidth, kHeight);
    gatehop::SessionConfig config;
    config.dataDir = dir.Path() / "data";
    gatehop::GameSession session(config);
    host::Engine& engine = session.GetEngine();
    autoplay::AutoPlayer player(engine);
    // Into play: the backdrop, the animal, gates and hazards, the UI on top.
    for (int frame = 1; frame <= 600; ++frame) {
        autoplay::ApplyEvents(player.EventsFor(frame), engine.Pointer(),
                              {static_cast<float>(kWidth), static_cast<float>(kHeight)});
        session.Step(e2e::kFrameTime);
    }

    host::Window chosen;
    ASSERT_TRUE(chosen.Open("Gatehop chosen", kWidth, kHeight)) << chosen.LastError();
    ASSERT_EQ(chosen.Width(), kWidth);
    ASSERT_EQ(chosen.Height(), kHeight);
    if (RendererName(chosen) != "opengles2")
        GTEST_SKIP() << "this display's GL driver draws on a GPU, or SDL has no GLES2 renderer ("
                     << RendererName(chosen) << ")";
    EXPECT_FALSE(chosen.VsyncActive()) << "no swap waits for the virtual display's refresh";
    const std::vector<uint8_t> drawn = WindowPicture(chosen, engine);

    // The GL renderer, asked for by name, is what the window draws with otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    host::Window gl;
    const bool glOpened = gl.Open("Gatehop GL", kWidth, kHeight);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    ASSERT_TRUE(glOpened) << gl.LastError();
    ASSERT_EQ(RendererName(gl), "opengl");
    const std::vector<uint8_t> reference = WindowPicture(gl, engine);

    ASSERT_EQ(drawn.size(), reference.size());
    int differing = 0, maxDifference = 0;
    for (size_t i = 0; i < drawn.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(drawn[i + c]) - int(reference[i + c])));
        differing += worst > 0 ? 1 : 0;
        maxDifference = std::max(maxDifference, worst);
    }
    EXPECT_LE(maxDifference, 1) << differing << " pixels differ";
    // A picture, not an empty screen: many colours.
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < drawn.size(); i += 4 * 97)
        colours.push_back(uint32_t(drawn[i]) << 16 | uint32_t(drawn[i + 1]) << 8 | drawn[i + 2]);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 50);
    session.Quit();
    host::DeviceScreen::Reset();
}

}  // namespace
