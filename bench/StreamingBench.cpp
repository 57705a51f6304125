// The frame that streams a level in, on the shipped game: a session boots
// headless, then the streamer builds level after level ahead of the one in
// play and a clean routine removes each again, as the game flow does.
// Timed: the frame that creates the level's chunk scenes (objects, bodies,
// starts) and, for comparison, a quiet frame of the same session; and a
// session's start-up to the end of its first frame, with the chunk scenes
// read before that frame and the most any of the next frames took.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "game/level-streaming/ScenarioManager.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/data/DataFiles.h"

namespace {

constexpr float kFrame = 1.0f / 60;

double StepMs(gatehop::GameSession& session) {
    const auto start = std::chrono::steady_clock::now();
    session.Step(kFrame);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_StreamLevelFrame(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "gatehop-bench-streaming";
    std::filesystem::remove_all(dir);
    host::Random::Seed(3);
    gatehop::SessionConfig config;
    config.dataDir = dir;
    gatehop::GameSession session(config);
    for (int i = 0; i < 30; ++i)
        session.Step(kFrame);  // levels 0 and 1 are built
    auto* streamer = OBGameplay::ScenarioManager::Instance();
    if (!streamer) {
        state.SkipWithError("no streamer in the boot scene");
        return;
    }
    int level = 2;
    double loadMs = 0, quietMs = 0;
    int64_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int before = session.GetEngine().LiveObjectCount();
        streamer->GenerateScenario(level, {}, false);
        state.ResumeTiming();
        const double ms = StepMs(session);  // the requested scenes are created here
        state.PauseTiming();
        loadMs += ms;
        objects += session.GetEngine().LiveObjectCount() - before;
        quietMs += StepMs(session);
        streamer->CleanScenario(level, {});
        session.Step(kFrame);
        session.Step(kFrame);
        ++level;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["loadFrameMs"] = loadMs / n;
    state.counters["quietFrameMs"] = quietMs / n;
    state.counters["objectsPerLevel"] = static_cast<double>(objects) / n;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StreamLevelFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_BootToFirstFrame(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gatehop-bench-boot";
    double firstFrameMs = 0, worstEarlyFrameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        // Every file is read again, as in a new process.
        host::SetAssetsRoot(host::AssetsRoot());
        host::Random::Seed(3);
        gatehop::SessionConfig config;
        config.dataDir = dir;
        state.ResumeTiming();
        auto session = std::make_unique<gatehop::GameSession>(config);
        firstFrameMs += StepMs(*session);
        state.PauseTiming();
        // The frames after it, while the remaining chunk scenes are read.
        double worst = 0;
        for (int i = 0; i < 40; ++i)
            worst = std::max(worst, StepMs(*session));
        worstEarlyFrameMs += worst;
        session.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["firstFrameMs"] = firstFrameMs / n;
    state.counters["worstOfNext40FramesMs"] = worstEarlyFrameMs / n;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BootToFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
