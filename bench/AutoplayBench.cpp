// Frame cost of long play: the built-in player runs thirty levels headless
// from a fresh data folder while every frame's duration is taken. Goal: the
// slowest frame, level streaming included, under three times the median.
// Counters: medianFrameMs, maxFrameMs, maxOverMedian, and the same maximum
// after the first five levels (caches warm), maxWarmFrameMs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core-gameplay/GameManager.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/core/Random.h"

namespace {

constexpr int kLevels = 30;
// 108000 frames, half an hour of play at 60 steps a second; it ends the run when the player gets
// stuck.
constexpr int kFrameLimit = 60 * 60 * 30;

void BM_AutoplayThirtyLevels(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "gatehop-bench-autoplay";
    for (auto _ : state) {
        // Progress left by an earlier run would change what is played, so the folder goes before
        // the session is built.
        std::filesystem::remove_all(dir);
        // A fixed seed, set before the session exists, so that its start-up draws from the same
        // sequence each time.
        host::Random::Seed(3);
        gatehop::SessionConfig config;
        config.dataDir = dir;
        gatehop::GameSession session(config);
        host::Engine& engine = session.GetEngine();
        autoplay::AutoPlayer player(engine);
        const host::Vector2 screen{static_cast<float>(config.width),
                                   static_cast<float>(config.height)};
        std::vector<double> all, warm;
        int completed = 0;
        for (int frame = 1; frame < kFrameLimit && completed < kLevels; ++frame) {
            // The player's input goes in before the clock starts, so its own cost stays out of the
            // frame time.
            autoplay::ApplyEvents(player.EventsFor(frame), engine.Pointer(), screen);
            const auto start = std::chrono::steady_clock::now();
            session.Step(1.0f / 60.0f);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            all.push_back(ms);
            // completed still holds the count from before this step, so the frame that finishes
            // the fifth level is not yet warm.
            if (completed >= 5)
                warm.push_back(ms);
            // Looked up again after each step rather than kept; while no manager exists the count
            // is 0.
            const GameManager* game = GameManager::ExistingInstance();
            completed = game ? game->LevelsCompleted() : 0;
        }
        // An empty warm list must stop here, because its maximum is dereferenced below.
        if (completed < kLevels || warm.empty()) {
            state.SkipWithError(
                ("the player finished only " + std::to_string(completed) + " levels").c_str());
            break;
        }
        // nth_element reorders its input, so it works on a copy; for an even count the upper of
        // the two middle values is the median.
        std::vector<double> sorted = all;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double median = sorted[sorted.size() / 2];
        const double max = *std::max_element(all.begin(), all.end());
        state.counters["medianFrameMs"] = median;
        state.counters["maxFrameMs"] = max;
        state.counters["maxOverMedian"] = median > 0 ? max / median : 0;
        state.counters["maxWarmFrameMs"] = *std::max_element(warm.begin(), warm.end());
        state.counters["frames"] = static_cast<double>(all.size());
    }
    std::filesystem::remove_all(dir);
}
// One iteration, as each pass plays a whole run and overwrites the counters of the pass before.
BENCHMARK(BM_AutoplayThirtyLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
