// Renderer cost of a frame on a 720 x 1280 screen.
//
// RenderBuild/Visible: the renderer's own work (culling, projection,
// shading, sorting, vertex arrays, UI layout and text lookups) for 300
// visible lit boxes and a full UI of 20 images and 6 unchanged labels.
// Goal: median under 1 ms on one core.
// RenderBuild/OutOfView: the same scene behind the camera, so culling leaves
// nothing to do. Goal: median under 0.1 ms.
// RenderHeadless/TypicalFrame: a typical frame (a few hundred triangles and
// the UI) drawn through SDL's software renderer into a memory surface, the
// path headless screenshots take; reported, no goal (the software
// rasteriser is slow).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"
#include "host/render/Camera.h"
#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

struct RenderScene {
    host::Engine engine;

    RenderScene(int boxes, bool inView, int images, int texts) {
        host::RegisterHostTypes();
        host::DeviceScreen::SetSize(kWidth, kHeight);
        host::GameObject* cam = engine.CreateGameObject("Camera");
        cam->GetTransform().SetPosition({0, 0, -20});
        if (!inView)
            cam->GetTransform().SetRotation(host::Quaternion::Euler(0, 180, 0));
        cam->AddComponent<host::Camera>();
        host::GameObject* sun = engine.CreateGameObject("Sun");
        sun->GetTransform().SetRotation(host::Quaternion::Euler(30, 20, 0));
        sun->AddComponent<host::Light>();
        auto material = std::make_shared<host::Material>(host::Color{0.8f, 0.4f, 0.2f});
        for (int i = 0; i < boxes; ++i) {
            host::GameObject* go = engine.CreateGameObject("Box");
            go->GetTransform().SetPosition({static_cast<float>(i % 15) - 7.0f,
                                            static_cast<float>(i / 15) * 1.2f - 12.0f,
                                            static_cast<float>(i % 7)});
            go->GetTransform().SetRotation(
                host::Quaternion::Euler(15, static_cast<float>(i) * 7, 0));
            go->GetTransform().SetLocalScale({0.6f, 0.6f, 0.6f});
            go->AddComponent<host::MeshRenderer>()->SetSharedMaterial(material);
        }
        host::GameObject* canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<host::Canvas>();
        auto addRect = [&](const char* name, float y) {
            host::GameObject* go = engine.CreateGameObject(name);
            go->GetTransform().SetParent(&canvas->GetTransform(), false);
            auto& rect = host::RectTransform::Of(*go);
            rect.SetAnchorMin({0.1f, y});
            rect.SetAnchorMax({0.9f, y});
            rect.SetSizeDelta({0, 40});
            return go;
        };
        for (int i = 0; i < images; ++i) {
            auto* image = addRect("Image", 0.05f + 0.04f * i)->AddComponent<host::Image>();
            image->SetColor({0.2f, 0.9f, 0.3f, 0.8f});
            image->SetType(host::ImageType::Filled);
            image->SetFillAmount(0.5f);
        }
        for (int i = 0; i < texts; ++i) {
            auto* text = addRect("Label", 0.1f + 0.12f * i)->AddComponent<host::Text>();
            text->SetText("Level " + std::to_string(i + 1));
            text->SetFontSize(36);
        }
    }
    ~RenderScene() { host::DeviceScreen::Reset(); }
};

void RunBuild(benchmark::State& state, bool inView) {
    RenderScene scene(300, inView, 20, 6);
    host::FrameRenderer renderer(nullptr);
    renderer.Build(scene.engine, kWidth, kHeight);  // lays out and rasterises the labels once
    for (auto _ : state) {
        const host::FrameDrawing& frame = renderer.Build(scene.engine, kWidth, kHeight);
        benchmark::DoNotOptimize(frame.passCount);
    }
    state.counters["triangles"] = renderer.Stats().triangles;
    state.counters["culled"] = renderer.Stats().culled;
}

void BM_RenderBuild_Visible(benchmark::State& state) {
    RunBuild(state, true);
}
void BM_RenderBuild_OutOfView(benchmark::State& state) {
    RunBuild(state, false);
}

void BM_RenderHeadless_TypicalFrame(benchmark::State& state) {
    RenderScene scene(30, true, 20, 6);
    host::HeadlessSurface surface(kWidth, kHeight);
    host::FrameRenderer renderer(surface.Renderer());
    renderer.Render(scene.engine, kWidth, kHeight);
    for (auto _ : state)
        renderer.Render(scene.engine, kWidth, kHeight);
    state.counters["triangles"] = renderer.Stats().triangles;
}

}  // namespace

BENCHMARK(BM_RenderBuild_Visible)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_RenderBuild_OutOfView)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_RenderHeadless_TypicalFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
