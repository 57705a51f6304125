// Gameplay toolkit costs: one point of a 16-curve spline (equal spread, length
// spread, world space), the closest point on that chain, and a headless
// frame with 200 live pattern movements.
// Goals: a point under 50 ns; the 200 movements under 2% of a 60 Hz frame (333 us).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/gameplay-toolkit/GameplayToolkitTypes.h"
#include "game/gameplay-toolkit/PatternMovement.h"
#include "game/gameplay-toolkit/Spline.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace {

using host::Vector3;
using OBGameplay::PatternMovement;
using OBGameplay::Spline;

constexpr int kCurves = 16;
constexpr int kMovements = 200;
constexpr float kHeadlessFrame = 1.0f / 60;

// A closed, wavy ring of 16 mirrored curves around the origin.
std::vector<Vector3> RingPoints() {
    std::vector<Vector3> points;
    const float step = 2 * host::Mathf::PI / kCurves;
    const float handle = 4.0f / 3.0f * std::tan(step / 4);  // of a circle's quarter arc
    for (int i = 0; i <= kCurves; ++i) {
        const float a = step * static_cast<float>(i % kCurves);
        const float r = 5.0f + ((i % 2) ? 1.0f : -0.5f);
        const Vector3 anchor{r * std::cos(a), r * std::sin(a), 0};
        const Vector3 tangent = Vector3{-std::sin(a), std::cos(a), 0} * (handle * r);
        if (i > 0)
            points.push_back(anchor - tangent);
        points.push_back(anchor);
        if (i < kCurves)
            points.push_back(anchor + tangent);
    }
    return points;
}

// A 16-curve spline on its own object, created as a scene file would give it.
Spline* MakeRing(host::Engine& engine, bool worldSpace, bool distributed) {
    host::GameObject* go = engine.CreateGameObject("Ring");
    go->SetActive(false);
    auto* spline = go->AddComponent<Spline>();
    spline->SetPoints(RingPoints());
    spline->SetModes(std::vector<Spline::BezierControlPointMode>(
        kCurves + 1, Spline::BezierControlPointMode::Mirrored));
    spline->SetLoop(true);
    spline->SetWorldSpace(worldSpace);
    spline->SetDistributedEvaluation(distributed);
    go->GetTransform().SetLocalPosition({1, 2, 0});
    go->GetTransform().SetLocalEulerAngles({0, 0, 30});
    go->SetActive(true);
    return spline;
}

void PointAt(benchmark::State& state, bool worldSpace, bool distributed) {
    OBGameplay::RegisterGameplayToolkitTypes();
    host::Engine engine;
    const Spline* spline = MakeRing(engine, worldSpace, distributed);
    if (spline->CurveCount() != kCurves) {
        state.SkipWithError("the ring was not built");
        return;
    }
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline->GetPoint(t));
        t += 0.6180339f;  // golden steps visit every curve in no simple order
        if (t >= 1)
            t -= 1;
    }
}

void BM_SplinePoint16Curves(benchmark::State& state) {
    PointAt(state, false, false);
}
BENCHMARK(BM_SplinePoint16Curves)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SplinePointByLength16Curves(benchmark::State& state) {
    PointAt(state, false, true);
}
BENCHMARK(BM_SplinePointByLength16Curves)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SplinePointWorldSpace16Curves(benchmark::State& state) {
    PointAt(state, true, false);
}
BENCHMARK(BM_SplinePointWorldSpace16Curves)->Repetitions(5)->ReportAggregatesOnly(true);

// The closest point at an accuracy (samples over the whole chain, at most 1000).
void BM_SplineClosestPoint16Curves(benchmark::State& state) {
    OBGameplay::RegisterGameplayToolkitTypes();
    host::Engine engine;
    const Spline* spline = MakeRing(engine, false, false);
    const float accuracy = static_cast<float>(state.range(0));
    float angle = 0;
    for (auto _ : state) {
        float t = 0;
        const Vector3 query{7 * std::cos(angle), 7 * std::sin(angle), 0};
        benchmark::DoNotOptimize(spline->FindClosestPoint(query, t, accuracy));
        benchmark::DoNotOptimize(t);
        angle += 0.37f;
    }
}
BENCHMARK(BM_SplineClosestPoint16Curves)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 200 objects moved by never-ending ping-pong movements of every driving kind
// (a quarter each on rotation, scale, position and the ring); with `moving`
// false the same objects stand still, the frame without the movements' work.
void RunMovementFrames(benchmark::State& state, bool moving) {
    OBGameplay::RegisterGameplayToolkitTypes();
    host::Engine engine;
    engine.SetActiveScene(engine.CreateScene("Bench"));
    Spline* ring = MakeRing(engine, true, true);
    const PatternMovement::TYPE types[] = {
        PatternMovement::TYPE::ROTATION, PatternMovement::TYPE::SCALE,
        PatternMovement::TYPE::POSITION, PatternMovement::TYPE::SPLINE};
    for (int i = 0; i < kMovements; ++i) {
        host::GameObject* go = engine.CreateGameObject("Mover");
        if (!moving)
            continue;
        auto* m = go->AddComponent<PatternMovement>();
        m->SetPatternType(types[i % 4]);
        m->SetPositionInitial({0, 0, 0});
        m->SetPositionEnd({1, 2, 3});
        m->SetDuration(0.5f + 0.01f * static_cast<float>(i));
        m->SetCurve(host::AnimationCurve::EaseInOut(0, 0, 1, 1));
        m->SetLoops(-1);
        m->SetPingPong(true);
        m->SetSpline(ring);
        m->SetOrientate(i % 8 == 3);
        m->Play(nullptr, 0.003f * static_cast<float>(i), 1);
    }
    engine.RunFrame(kHeadlessFrame);  // starts run once, outside the measurement
    int active = 0;
    for (const PatternMovement* m : engine.FindObjectsOfType<PatternMovement>())
        active += m->IsActive() ? 1 : 0;
    if (moving && active != kMovements) {
        state.SkipWithError("not every movement is playing");
        return;
    }
    for (auto _ : state)
        engine.RunFrame(kHeadlessFrame);
    state.counters["movements"] = active;
}

void BM_Frame200PatternMovements(benchmark::State& state) {
    RunMovementFrames(state, true);
}
BENCHMARK(BM_Frame200PatternMovements)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_Frame200StillObjects(benchmark::State& state) {
    RunMovementFrames(state, false);
}
BENCHMARK(BM_Frame200StillObjects)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
