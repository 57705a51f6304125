// Host frame cost: an empty headless frame (no work in any component) with
// 500 live objects, as the app runs it with the scene manager hooked in.
// Goal: median under 20 us.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchTypes.h"
#include "host/core/Engine.h"
#include "host/scene/SceneManager.h"

namespace {

constexpr int kLiveObjects = 500;
constexpr float kHeadlessFrame = 1.0f / 60;

// Objects in a shallow hierarchy (roots with four children), each with a
// marker; with `ticking`, each also has a component with an empty frame step.
void Populate(host::Engine& engine, bool ticking) {
    host::Scene* scene = engine.CreateScene("Bench");
    engine.SetActiveScene(scene);
    host::GameObject* root = nullptr;
    for (int i = 0; i < kLiveObjects; ++i) {
        host::GameObject* object =
            (i % 5 == 0)
                ? (root = host::GameObject::Create("Root" + std::to_string(i)))
                : host::GameObject::Create("Child" + std::to_string(i), &root->GetTransform());
        object->AddComponent<benchtypes::BenchMarker>();
        if (ticking)
            object->AddComponent<benchtypes::BenchTicker>();
    }
}

void RunEmptyFrames(benchmark::State& state, bool ticking) {
    host::Engine engine;
    Populate(engine, ticking);
    engine.RunFrame(kHeadlessFrame);  // starts run once, outside the measurement
    if (engine.LiveObjectCount() < kLiveObjects) {
        state.SkipWithError("the objects were not created");
        return;
    }
    for (auto _ : state)
        engine.RunFrame(kHeadlessFrame);
    state.counters["objects"] = engine.LiveObjectCount();
}

void BM_EmptyFrame500Objects(benchmark::State& state) {
    RunEmptyFrames(state, false);
}
BENCHMARK(BM_EmptyFrame500Objects)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same with 500 empty frame steps to call: the per-component cost of a frame.
void BM_EmptyFrame500TickingObjects(benchmark::State& state) {
    RunEmptyFrames(state, true);
}
BENCHMARK(BM_EmptyFrame500TickingObjects)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
