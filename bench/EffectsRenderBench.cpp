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
// the iterations in microseconds. Goal: under 1000 us on one core.
// RenderBuild/GameWithoutEffects: the same frame with effects switched off
// for the run, so that the difference is what the particles cost.
// RenderBuild/Particles1000: one emitter of 1000 live particles alone
// (2000 triangles), the particles' own cost.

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
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"
#include "host/render/Camera.h"
#include "host/render/FrameRenderer.h"
#include "host/render/ParticleSystem.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

void RunGameFrame(benchmark::State& state, bool effects) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "gatehop-bench-effects";
    std::filesystem::remove_all(dir);
    host::Random::Seed(7);
    gatehop::SessionConfig config;
    config.dataDir = dir;
    config.effects = effects;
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
                             GameplayEffect::LAUNCH, GameplayEffect::DEATH}) {
        if (effects)
            PlayGameplayEffect(engine, e, at);
    }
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

void BM_RenderBuild_Particles1000(benchmark::State& state) {
    host::RegisterHostTypes();
    host::Engine engine;
    host::GameObject* cam = engine.CreateGameObject("Camera");
    cam->GetTransform().SetPosition({0, 0, -10});
    cam->AddComponent<host::Camera>()->SetOrthographic(true);
    host::GameObject* go = engine.CreateGameObject("Sparks");
    go->SetActive(false);
    auto* sparks = go->AddComponent<host::ParticleSystem>();
    sparks->SetMaxParticles(1000);
    sparks->SetLifetime({100, 100});
    sparks->SetSpeed({0.5f, 3});
    sparks->SetSpin({-200, 200});
    sparks->SetStartColors({{1, 0.8f, 0.2f}, {0.3f, 0.9f, 1}});
    sparks->SetColorOverLife({{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}});
    go->SetActive(true);
    sparks->Emit(1000);
    sparks->Simulate(1);
    host::FrameRenderer renderer(nullptr);
    for (auto _ : state) {
        const host::FrameDrawing& frame = renderer.Build(engine, kWidth, kHeight);
        benchmark::DoNotOptimize(frame.passCount);
    }
    state.counters["triangles"] = renderer.Stats().triangles;
}

void BM_RenderBuild_GameWithAllEffects(benchmark::State& state) {
    RunGameFrame(state, true);
}
void BM_RenderBuild_GameWithoutEffects(benchmark::State& state) {
    RunGameFrame(state, false);
}

}  // namespace

BENCHMARK(BM_RenderBuild_Particles1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_RenderBuild_GameWithAllEffects)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_RenderBuild_GameWithoutEffects)->Unit(benchmark::kMicrosecond)->Iterations(2000);
