// Object pool costs: handing out and returning 1000 props against creating
// and destroying 1000 copies of the same template, each batch followed by
// one headless frame (which carries out the deferred destruction).
// Goal: the pool's batch under a tenth of the create-and-destroy batch.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/gameplay-toolkit/Pool.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/HostTypes.h"
#include "host/data/Instantiate.h"
#include "host/physics/BoxCollider.h"
#include "host/render/SpriteRenderer.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kHeadlessFrame = 1.0f / 60;

// A prop as a scene would spawn it: a sprite and a collider, with a child shadow.
host::SpriteRenderer* MakeTemplate(host::Engine& engine) {
    host::GameObject* prop = engine.CreateGameObject("Prop");
    auto* sprite = prop->AddComponent<host::SpriteRenderer>();
    prop->AddComponent<host::BoxCollider>()->SetTrigger(true);
    host::GameObject* shadow = engine.CreateGameObject("Shadow");
    shadow->GetTransform().SetParent(&prop->GetTransform(), false);
    shadow->AddComponent<host::SpriteRenderer>();
    prop->SetActive(false);
    return sprite;
}

void BM_PoolHandOutAndReturn1000(benchmark::State& state) {
    host::RegisterHostTypes();
    host::Engine engine(host::EngineConfig{}.WithoutPhysics());
    host::SpriteRenderer* prefab = MakeTemplate(engine);
    host::Transform* idle = &engine.CreateGameObject("Idle")->GetTransform();
    host::Transform* active = &engine.CreateGameObject("Active")->GetTransform();
    OBGameplay::Pool pool(false, prefab, kObjects, idle);
    std::vector<host::SpriteRenderer*> out;
    out.reserve(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i)
            out.push_back(pool.GetElement<host::SpriteRenderer>(active, false));
        for (host::SpriteRenderer* e : out)
            pool.ReturnElement(e);
        out.clear();
        engine.RunFrame(kHeadlessFrame);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PoolHandOutAndReturn1000)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy1000(benchmark::State& state) {
    host::RegisterHostTypes();
    host::Engine engine(host::EngineConfig{}.WithoutPhysics());
    host::SpriteRenderer* prefab = MakeTemplate(engine);
    prefab->GetGameObject().SetActive(true);
    host::Transform* active = &engine.CreateGameObject("Active")->GetTransform();
    std::vector<host::GameObject*> made;
    made.reserve(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i)
            made.push_back(host::Instantiate(prefab->GetGameObject(), active, false));
        for (host::GameObject* go : made)
            engine.Destroy(go);
        made.clear();
        engine.RunFrame(kHeadlessFrame);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CreateAndDestroy1000)->Unit(benchmark::kMicrosecond);

}  // namespace
