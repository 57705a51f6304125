// Physics world step with 200 bodies and 400 colliders: 100 columns, each a
// floor and a trigger volume without bodies and two bodies set up like the
// animal (a box, moving only vertically, never turning) standing on the floor
// inside the trigger. Measured: one world step at the fixed step, with none,
// some or all of the floors moving as lifts. Goal: median under 0.2 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

namespace {

constexpr int kColumns = 100;
constexpr float kStep = 0.02f;

struct Stage {
    host::Engine engine;
    host::PhysicsWorld& world = *engine.Physics();
    std::vector<host::GameObject*> floors;

    Stage() {
        for (int i = 0; i < kColumns; ++i) {
            const float x = 4.0f * static_cast<float>(i);
            host::GameObject* floor = Place("Floor" + std::to_string(i), {x, 0, 0});
            floor->AddComponent<host::BoxCollider>()->SetSize({3, 0.4f, 1});
            floors.push_back(floor);
            auto* trigger = Place("Trigger" + std::to_string(i), {x, 1.5f, 0})
                                ->AddComponent<host::BoxCollider>();
            trigger->SetSize({3, 2, 1});
            trigger->SetTrigger(true);
            for (float side : {-0.8f, 0.8f}) {
                host::GameObject* body = Place("Body" + std::to_string(i), {x + side, 0.7f, 0});
                auto* rb = body->AddComponent<host::Rigidbody>();
                rb->SetFreezePositionX(true);
                rb->SetFreezeRotation(true);
                body->AddComponent<host::BoxCollider>();
            }
        }
        for (int i = 0; i < 100; ++i)  // bind everything and let it settle
            world.Step(kStep);
    }

    static host::GameObject* Place(const std::string& name, host::Vector3 position) {
        host::GameObject* go = host::GameObject::Create(name);
        go->GetTransform().SetPosition(position);
        return go;
    }
};

void Check(benchmark::State& state, const Stage& stage) {
    if (stage.world.BodyCount() != 2 * kColumns || stage.world.ColliderCount() != 4 * kColumns)
        state.SkipWithError("the world does not hold 200 bodies and 400 colliders");
    state.counters["bodies"] = stage.world.BodyCount();
    state.counters["colliders"] = stage.world.ColliderCount();
}

// Arg: how many floors move as lifts, rising and falling 0.5 units once a
// second (gentler than gravity, so their bodies ride them awake): 0 is a
// level at rest, 10 the gates of a level sliding at once, 100 every floor.
void BM_PhysicsStep(benchmark::State& state) {
    Stage stage;
    Check(state, stage);
    const auto moving = static_cast<size_t>(state.range(0));
    int step = 0;
    for (auto _ : state) {
        const float y = 0.5f * std::sin(2.0f * 3.14159265f * kStep * static_cast<float>(step++));
        for (size_t i = 0; i < moving; ++i) {
            host::Transform& t = stage.floors[i]->GetTransform();
            t.SetPosition({t.Position().x, y, 0});
        }
        stage.world.Step(kStep);
    }
}
BENCHMARK(BM_PhysicsStep)
    ->ArgName("movingFloors")
    ->Arg(0)
    ->Arg(10)
    ->Arg(kColumns)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
