// Object pool costs: handing out and returning 1000 props against creating
// and destroying 1000 copies of the same template, each batch followed by
// one headless frame (which carries out the deferred destruction).
// The argument is 1 for props with a trigger collider, 0 for sprites only.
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

// A prop as a scene would spawn it: a sprite with a child shadow, and with
// `collider` a trigger collider (which joins and leaves the physics world as
// the prop is switched on and off, or made and destroyed).
host::SpriteRenderer* MakeTemplate(host::Engine& engine, bool collider) {
    host::GameObject* prop = engine.CreateGameObject("Prop");
    auto* sprite = prop->AddComponent<host::SpriteRenderer>();
    if (collider)
        prop->AddComponent<host::BoxCollider>()->SetTrigger(true);
    host::GameObject* shadow = engine.CreateGameObject("Shadow");
    shadow->GetTransform().SetParent(&prop->GetTransform(), false);
    shadow->AddComponent<host::SpriteRenderer>();
    prop->SetActive(false);
    return sprite;
}

// Hands out `kObjects` props and returns them, then runs a frame. With
// `newParent` the props go under another parent while out (each move takes
// the prop from the front of its old parent's child list, first in, first
// out); without, they stay under the pool's parent.
void PoolRound(benchmark::State& state, bool newParent) {
    host::RegisterHostTypes();
    host::Engine engine;
    host::SpriteRenderer* prefab = MakeTemplate(engine, state.range(0) != 0);
    host::Transform* idle = &engine.CreateGameObject("Idle")->GetTransform();
    host::Transform* active = &engine.CreateGameObject("Active")->GetTransform();
    OBGameplay::Pool pool(false, prefab, kObjects, idle);
    std::vector<host::SpriteRenderer*> out;
    out.reserve(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            out.push_back(newParent ? pool.GetElement<host::SpriteRenderer>(active, false)
                                    : pool.GetElement<host::SpriteRenderer>());
        }
        for (host::SpriteRenderer* e : out)
            pool.ReturnElement(e);
        out.clear();
        engine.RunFrame(kHeadlessFrame);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_PoolHandOutAndReturn1000(benchmark::State& state) {
    PoolRound(state, false);
}
BENCHMARK(BM_PoolHandOutAndReturn1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PoolHandOutUnderAnotherParentAndReturn1000(benchmark::State& state) {
    PoolRound(state, true);
}
BENCHMARK(BM_PoolHandOutUnderAnotherParentAndReturn1000)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy1000(benchmark::State& state) {
    host::RegisterHostTypes();
    host::Engine engine;
    host::SpriteRenderer* prefab = MakeTemplate(engine, state.range(0) != 0);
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
BENCHMARK(BM_CreateAndDestroy1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
