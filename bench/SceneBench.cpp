// Scene and template costs on the files in tests/data/bench:
// - an additive load of a chunk-sized scene (40 objects, 80 components) through
//   the scene manager, the file already read: goal under 0.5 ms;
// - the frame that carries out a queued additive load, as streaming does;
// - the first load of the chunk, reading and parsing its file (for reference);
// - instantiating a 30-object template: goal under 0.2 ms.
// Each load or copy is checked once before timing, so a broken fixture shows
// as an error instead of a fast figure.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchTypes.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/data/Instantiate.h"
#include "host/data/Resources.h"
#include "host/data/SceneFile.h"
#include "host/scene/SceneManager.h"

namespace {

constexpr const char* kChunk = "Chunk40";
constexpr int kChunkObjects = 40;
constexpr int kChunkComponents = 80;
constexpr const char* kTemplate = "Bench/Tower30";
constexpr int kTemplateObjects = 30;
constexpr float kHeadlessFrame = 1.0f / 60;

struct TreeSize {
    int objects = 0;
    int components = 0;
    int unresolved = 0;  // movers whose target reference did not resolve
};

void Measure(host::GameObject& object, TreeSize& size) {
    ++size.objects;
    std::vector<host::Component*> components;
    object.GetComponents(components);
    size.components += static_cast<int>(components.size());  // the Transform is not among them
    if (auto* mover = object.GetComponent<benchtypes::BenchMover>(); mover && !mover->target)
        ++size.unresolved;
    for (host::Transform* child : object.GetTransform().Children())
        Measure(child->GetGameObject(), size);
}

TreeSize Measure(const std::vector<host::GameObject*>& roots) {
    TreeSize size;
    for (host::GameObject* root : roots)
        Measure(*root, size);
    return size;
}

bool Fits(benchmark::State& state, const TreeSize& size, int objects, int components,
          const host::LogCapture& log) {
    if (size.objects == objects && (components < 0 || size.components == components) &&
        size.unresolved == 0 && log.Count(host::LogLevel::Error) == 0)
        return true;
    state.SkipWithError("the fixture did not load as expected");
    return false;
}

// The engine and scene manager of a headless run over the bench data.
struct SceneRig {
    benchtypes::BenchData data;
    host::Engine engine;
    host::SceneManager& scenes = *engine.Scenes();

    SceneRig() { engine.SetActiveScene(engine.CreateScene("Main")); }

    // Unloads the chunk again and lets the frame reclaim its objects.
    void Unload() {
        scenes.UnloadScene(kChunk);
        engine.RunFrame(kHeadlessFrame);
    }

    // One load checked before timing; leaves the file read.
    bool CheckChunk(benchmark::State& state) {
        host::LogCapture log;
        host::Scene* scene = scenes.LoadSceneNow(kChunk, host::LoadSceneMode::Additive);
        if (!scene) {
            state.SkipWithError("the chunk scene did not load");
            return false;
        }
        const bool ok = Fits(state, Measure(scene->roots), kChunkObjects, kChunkComponents, log);
        Unload();
        return ok;
    }
};

void BM_LoadChunkAdditive(benchmark::State& state) {
    SceneRig rig;
    if (!rig.CheckChunk(state))
        return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.scenes.LoadSceneNow(kChunk, host::LoadSceneMode::Additive));
        state.PauseTiming();
        rig.Unload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadChunkAdditive)->Unit(benchmark::kMicrosecond);

// A whole frame in which a queued additive load of the chunk is carried out.
void BM_FrameStreamingChunk(benchmark::State& state) {
    SceneRig rig;
    if (!rig.CheckChunk(state))
        return;
    for (auto _ : state) {
        rig.scenes.LoadScene(kChunk, host::LoadSceneMode::Additive);
        rig.engine.RunFrame(kHeadlessFrame);
        state.PauseTiming();
        rig.Unload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FrameStreamingChunk)->Unit(benchmark::kMicrosecond);

// The first load of the chunk: the file is read and parsed each time.
void BM_LoadChunkFirstTime(benchmark::State& state) {
    SceneRig rig;
    if (!rig.CheckChunk(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        host::SceneFiles::Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.scenes.LoadSceneNow(kChunk, host::LoadSceneMode::Additive));
        state.PauseTiming();
        rig.Unload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadChunkFirstTime)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate30(benchmark::State& state) {
    SceneRig rig;
    host::GameObject* original = host::Resources::Load(kTemplate);
    if (!original) {
        state.SkipWithError("the template did not load");
        return;
    }
    {
        host::LogCapture log;
        host::GameObject* copy = host::Instantiate(*original);
        if (!copy || !Fits(state, Measure({copy}), kTemplateObjects, -1, log))
            return;
        host::Destroy(copy);
        rig.engine.RunFrame(kHeadlessFrame);
    }
    for (auto _ : state) {
        host::GameObject* copy = host::Instantiate(*original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        host::Destroy(copy);
        rig.engine.RunFrame(kHeadlessFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate30)->Unit(benchmark::kMicrosecond);

}  // namespace
