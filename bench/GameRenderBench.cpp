// Renderer cost of the game's busiest picture on a 720 x 1280 screen: the
// built-in player plays from a fresh data folder, the frame with the most
// triangles among the first levels is found, and the run is replayed to it.
//
// GameRender/Build: the renderer's own work for that frame (culling,
// projection, shading, ordering, merging into runs, the UI), meshes lit from
// the cache as in a frame where the lights stand still. Goal: median at most
// 0.6 ms, and at most 1.1 times GameRender/HandToSdl.
// GameRender/BuildRelit: the same with nothing kept between frames (every
// mesh lit, projected and sorted again), as the reference renderer draws.
// Reported, no goal.
// GameRender/CameraMoves: the same while the camera (with the lantern it
// carries) steps up and down between builds and nothing else changes, as in
// a frame of the camera following the player. Reported, no goal.
// GameRender/PlayedFrames: the same while the game plays on between builds
// (flickering lights, moving camera and player). Reported, no goal.
// GameRender/HandToSdl: handing the frame's finished vertex runs to SDL
// (SDL_RenderGeometry into a batching renderer's command queue, drawn only
// outside the timing), the yardstick for the renderer's own work.
// Counters: triangles, renderers drawn, SDL_RenderGeometry calls. Each is
// repeated five times: mean, median, min and max of the repetitions.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "game/autoplay/AutoPlayer.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"
#include "host/ui/DeviceScreen.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kScanFrames = 3600, kScanEvery = 15;

// A game session played by the built-in player up to a chosen frame.
class PlayedGame {
public:
    PlayedGame() : m_dir(std::filesystem::temp_directory_path() / "gatehop-bench-gamerender") {}
    ~PlayedGame() {
        m_player.reset();
        m_session.reset();
        host::DeviceScreen::Reset();
        std::filesystem::remove_all(m_dir);
    }

    // Plays `frames` frames; with `scan`, returns the frame (a multiple of kScanEvery)
    // whose picture had the most triangles.
    int Play(int frames, bool scan) {
        std::filesystem::remove_all(m_dir);
        host::Random::Seed(7);
        m_player.reset();
        gatehop::SessionConfig config;
        config.dataDir = m_dir;
        config.width = kWidth;
        config.height = kHeight;
        host::DeviceScreen::SetSize(kWidth, kHeight);
        m_session.reset();
        m_session = std::make_unique<gatehop::GameSession>(config);
        host::Engine& engine = m_session->GetEngine();
        m_player = std::make_unique<autoplay::AutoPlayer>(engine);
        m_frame = 0;
        host::FrameRenderer probe(nullptr);
        int best = 0, bestTriangles = -1;
        for (int frame = 1; frame <= frames; ++frame) {
            Step();
            if (scan && frame % kScanEvery == 0) {
                probe.Build(engine, kWidth, kHeight);
                if (probe.Stats().triangles > bestTriangles) {
                    bestTriangles = probe.Stats().triangles;
                    best = frame;
                }
            }
        }
        return best;
    }
    // One more frame of play.
    void Step() {
        host::Engine& engine = m_session->GetEngine();
        autoplay::ApplyEvents(m_player->EventsFor(++m_frame), engine.Pointer(),
                              {static_cast<float>(kWidth), static_cast<float>(kHeight)});
        m_session->Step(1.0f / 60.0f);
    }
    const host::Engine& Engine() const { return m_session->GetEngine(); }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<gatehop::GameSession> m_session;
    std::unique_ptr<autoplay::AutoPlayer> m_player;
    int m_frame = 0;
};

// The busiest frame, found once per benchmark process.
int BusiestFrame() {
    static const int frame = [] {
        PlayedGame game;
        return game.Play(kScanFrames, true);
    }();
    return frame;
}

void RunBuild(benchmark::State& state, bool cache) {
    const int frame = BusiestFrame();
    PlayedGame game;
    game.Play(frame, false);
    host::FrameRenderer renderer(nullptr);
    renderer.SetMeshCache(cache);
    renderer.Build(game.Engine(), kWidth, kHeight);  // labels rasterised, meshes lit once
    for (auto _ : state) {
        const host::FrameDrawing& drawing = renderer.Build(game.Engine(), kWidth, kHeight);
        benchmark::DoNotOptimize(drawing.passCount);
    }
    int runs = 0;
    const host::FrameDrawing& drawing = renderer.Build(game.Engine(), kWidth, kHeight);
    for (int i = 0; i < drawing.passCount; ++i)
        runs += static_cast<int>(drawing.passes[static_cast<size_t>(i)].batches.size());
    state.counters["frame"] = frame;
    state.counters["triangles"] = renderer.Stats().triangles;
    state.counters["drawn"] = renderer.Stats().drawn;
    state.counters["geometryCalls"] = runs;
}

void BM_GameRender_Build(benchmark::State& state) {
    RunBuild(state, true);
}
void BM_GameRender_BuildRelit(benchmark::State& state) {
    RunBuild(state, false);
}

void BM_GameRender_HandToSdl(benchmark::State& state) {
    const int frame = BusiestFrame();
    PlayedGame game;
    game.Play(frame, false);
    host::FrameRenderer renderer(nullptr);
    const host::FrameDrawing& drawing = renderer.Build(game.Engine(), kWidth, kHeight);
    // A window renderer with batching queues the calls, as a window's renderer does, and
    // draws at the flush; the flush, kept outside the timing, draws into one pixel only.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
    } else {
        const SDL_Rect pixel{0, 0, 1, 1};
        SDL_RenderSetClipRect(sdl, &pixel);
        for (auto _ : state) {
            for (int i = 0; i < drawing.passCount; ++i) {
                const host::DrawPass& pass = drawing.passes[static_cast<size_t>(i)];
                for (const host::DrawBatch& b : pass.batches)
                    SDL_RenderGeometry(sdl, nullptr, pass.vertices.data() + b.first, b.count,
                                       nullptr, 0);
            }
            state.PauseTiming();
            SDL_RenderFlush(sdl);
            state.ResumeTiming();
        }
        int triangles = 0;
        for (int i = 0; i < drawing.passCount; ++i)
            triangles += drawing.passes[static_cast<size_t>(i)].TriangleCount();
        state.counters["triangles"] = triangles;
        SDL_DestroyRenderer(sdl);
    }
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The camera moves between builds (outside the timing): every mesh is projected again and
// the lantern it carries lights the meshes it reaches again; nothing else changes.
void BM_GameRender_CameraMoves(benchmark::State& state) {
    const int frame = BusiestFrame();
    PlayedGame game;
    game.Play(frame, false);
    host::FrameRenderer renderer(nullptr);
    renderer.Build(game.Engine(), kWidth, kHeight);
    host::Camera* camera = host::Camera::Main();
    if (!camera) {
        state.SkipWithError("no main camera");
        return;
    }
    host::Transform& t = camera->GetTransform();
    const host::Vector3 start = t.Position();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A few hundredths of a unit up, then back down: a camera easing after the player.
        const float rise = 0.03f * static_cast<float>(step < 8 ? step : 16 - step);
        step = (step + 1) % 16;
        t.SetPosition({start.x, start.y + rise, start.z});
        state.ResumeTiming();
        const host::FrameDrawing& drawing = renderer.Build(game.Engine(), kWidth, kHeight);
        benchmark::DoNotOptimize(drawing.passCount);
    }
    t.SetPosition(start);
    state.counters["triangles"] = renderer.Stats().triangles;
    state.counters["meshesLit"] = renderer.Stats().meshesLit;
}

// Frames of play: the game steps between builds (outside the timing), so lights flicker,
// the camera and the player move and cached vertices are lit again where they must be.
void BM_GameRender_PlayedFrames(benchmark::State& state) {
    const int frame = BusiestFrame();
    PlayedGame game;
    game.Play(frame, false);
    host::FrameRenderer renderer(nullptr);
    renderer.Build(game.Engine(), kWidth, kHeight);
    for (auto _ : state) {
        state.PauseTiming();
        game.Step();
        state.ResumeTiming();
        const host::FrameDrawing& drawing = renderer.Build(game.Engine(), kWidth, kHeight);
        benchmark::DoNotOptimize(drawing.passCount);
    }
    state.counters["triangles"] = renderer.Stats().triangles;
}

// The fastest and slowest repetition, beside the mean and median.
double Fastest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
double Slowest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

BENCHMARK(BM_GameRender_Build)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ComputeStatistics("max", Slowest)
    ->ReportAggregatesOnly();
BENCHMARK(BM_GameRender_BuildRelit)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ComputeStatistics("max", Slowest)
    ->ReportAggregatesOnly();
BENCHMARK(BM_GameRender_CameraMoves)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(320)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ComputeStatistics("max", Slowest)
    ->ReportAggregatesOnly();
BENCHMARK(BM_GameRender_PlayedFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ComputeStatistics("max", Slowest)
    ->ReportAggregatesOnly();
BENCHMARK(BM_GameRender_HandToSdl)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ComputeStatistics("max", Slowest)
    ->ReportAggregatesOnly();
