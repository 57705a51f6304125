// Frames of play in a real 720 x 1280 window (run it under a virtual X
// display: xvfb-run -s "-screen 0 1000x1500x24"): the built-in player plays
// while each frame's work is timed, from the game step through drawing to
// the present, without the frame pacing's wait. Skipped without a display.
// Counters: shareOver16ms (frames whose work took more than 16.7 ms, in
// percent), medianMs, p95Ms, maxMs, frames; the medians of the game step, of
// building and submitting the drawing, and of the present; the last frame's
// SDL_RenderGeometry calls, flushes of runs and triangles left out as covering no
// pixel. _Play draws as the game's window does (on a GL driver that rasterises on the
// CPU, see SdlDrawer::SetCpuRasteriser); _PlayOneScene draws every triangle in one scene.
// Run it with SDL_RENDER_VSYNC=0 so that a virtual display's refresh wait is not counted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameSession.h"
#include "game/autoplay/AutoPlayer.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/platform/PointerInput.h"
#include "host/platform/Window.h"
#include "host/render/FrameRenderer.h"
#include "host/ui/DeviceScreen.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280, kFrames = 1200;

// state.range(0): 1 as the game's window draws, 0 as any other renderer.
void BM_WindowFrames(benchmark::State& state) {
    if (!host::Window::DisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "gatehop-bench-window";
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        host::Window window;
        if (!window.Open("Gatehop bench", kWidth, kHeight)) {
            state.SkipWithError(window.LastError().c_str());
            return;
        }
        if (window.Width() != kWidth || window.Height() != kHeight) {
            state.SkipWithError("the display is too small for a 720 x 1280 window");
            return;
        }
        host::Random::Seed(7);
        host::DeviceScreen::SetSize(kWidth, kHeight);
        gatehop::SessionConfig config;
        config.dataDir = dir;
        config.width = kWidth;
        config.height = kHeight;
        gatehop::GameSession session(config);
        host::Engine& engine = session.GetEngine();
        autoplay::AutoPlayer player(engine);
        host::FrameRenderer renderer(window.Renderer());
        if (state.range(0) != 0 && window.CpuRasteriser())
            renderer.Drawer().SetCpuRasteriser(true);
        host::PointerInput ignored;
        std::vector<double> ms, stepMs, drawMs, presentMs;
        ms.reserve(kFrames);
        using Clock = std::chrono::steady_clock;
        auto since = [](Clock::time_point t) {
            return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        };
        for (int frame = 1; frame <= kFrames; ++frame) {
            window.Poll(ignored, nullptr);
            autoplay::ApplyEvents(player.EventsFor(frame), engine.Pointer(),
                                  {static_cast<float>(kWidth), static_cast<float>(kHeight)});
            const auto start = Clock::now();
            session.Step(1.0f / 60.0f);
            stepMs.push_back(since(start));
            const auto draw = Clock::now();
            renderer.Render(engine, kWidth, kHeight);
            drawMs.push_back(since(draw));
            const auto present = Clock::now();
            window.Present();
            presentMs.push_back(since(present));
            ms.push_back(since(start));
        }
        const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.7; });
        std::sort(ms.begin(), ms.end());
        state.counters["shareOver16ms"] = 100.0 * static_cast<double>(over) / ms.size();
        state.counters["medianMs"] = ms[ms.size() / 2];
        state.counters["p95Ms"] = ms[ms.size() * 95 / 100];
        state.counters["maxMs"] = ms.back();
        state.counters["frames"] = static_cast<double>(ms.size());
        auto median = [](std::vector<double> v) {
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2),
                             v.end());
            return v[v.size() / 2];
        };
        state.counters["stepMedianMs"] = median(stepMs);
        state.counters["drawMedianMs"] = median(drawMs);
        state.counters["presentMedianMs"] = median(presentMs);
        state.counters["geometryCalls"] = renderer.Drawer().GeometryCalls();
        state.counters["flushes"] = renderer.Drawer().Flushes();
        state.counters["dropped"] = renderer.Drawer().Dropped();
    }
    host::DeviceScreen::Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WindowFrames)
    ->Name("BM_WindowFrames_Play")
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrames)
    ->Name("BM_WindowFrames_PlayOneScene")
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
