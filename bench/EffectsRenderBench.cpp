// Renderer cost of a game frame with every particle effect alive, on a
// 720 x 1280 screen.
//
// RenderBuild/GameWithAllEffects: the shipped game booted and played a
// little by the built-in player, then a landing's dust, a launch puff, a
// death burst and a level's end (confetti, rockets, fireworks) played at
// the animal at once, and the frame stepped on so that all are in the air.
// Each iteration times the renderer's own work for that frame (culling,
// projection, shading, sorting, vertex arrays, UI) on a still scene.
// Counters: particles and triangles drawn, and the min, median and max of
// the iterations in microseconds. Goal: max under 1000 us on one core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/GameSession.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/GameplayEffects.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/render/FrameRenderer.h"
#include "host/render/ParticleSystem.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

void BM_RenderBuild_GameWithAllEffects(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "gatehop-bench-effects";
    std::filesystem::remove_all(dir);
    host::Random::Seed(7);
    gatehop::SessionConfig config;
    config.dataDir = dir;
    gatehop::GameSession session(config);
    host::Engine& engine = session.GetEngine();
    autoplay::AutoPlayer player(engine);
    for (int frame = 1; frame <= 600; ++frame) {
        autoplay::ApplyEvents(player.EventsFor(frame), engine.Pointer(), {kWidth, kHeight});
        session.Step(1.0f / 60.0f);
    }
    const GameManager* game = GameManager::ExistingInstance();
    const Character* animal = game ? game->CurrentCharacter() : nullptr;
    if (!animal) {
        state.SkipWithError("no animal after the boot");
        return;
    }
    const host::Vector3 at = animal->GetTransform().Position();
    for (GameplayEffect e : {GameplayEffect::LEVEL_END, GameplayEffect::LANDING,
                             GameplayEffect::LAUNCH, GameplayEffect::DEATH})
        PlayGameplayEffect(engine, e, at);
    // Into the second firework: confetti, a burst and a rocket are out together.
    for (int i = 0; i < 80; ++i)
        session.Step(1.0f / 60.0f);
    for (GameplayEffect e :
         {GameplayEffect::LANDING, GameplayEffect::LAUNCH, GameplayEffect::DEATH})
        PlayGameplayEffect(engine, e, at);
    session.Step(1.0f / 60.0f);

    int particles = 0;
    for (const host::ParticleSystem* p : engine.FindObjectsOfType<host::ParticleSystem>())
        particles += p->ParticleCount();

    host::FrameRenderer renderer(nullptr);
    renderer.Build(engine, kWidth, kHeight);  // lays out and rasterises the labels once
    std::vector<double> us;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const host::FrameDrawing& frame = renderer.Build(engine, kWidth, kHeight);
        benchmark::DoNotOptimize(frame.passCount);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(us.begin(), us.end());
    state.counters["particles"] = particles;
    state.counters["triangles"] = renderer.Stats().triangles;
    if (!us.empty()) {
        state.counters["min_us"] = us.front();
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["max_us"] = us.back();
    }
}

}  // namespace

BENCHMARK(BM_RenderBuild_GameWithAllEffects)->Unit(benchmark::kMicrosecond)->Iterations(2000);
