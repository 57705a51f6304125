/*
 * Lets a test build a scene in memory, draw it and judge the result by pixel colour. The Add
 * helpers create objects in the fixture's engine, Render draws that engine's present state onto
 * the surface, and At or Centre then reads a pixel to compare through Near, often against a colour
 * put through Expected. Changes made after a Render show in the pixels once Render is called
 * again. The ambient light is static state outside the fixture, so the constructor sets it and the
 * destructor sets it again for whatever runs next.
 */
#pragma once
// A fresh engine drawing into a small headless surface, with helpers to
// place cameras, lights and shapes and to read the drawn pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"
#include "host/render/Camera.h"
#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderSettings.h"

namespace render_test {

// Channels of `c` as the renderer writes them (8 bits, clamped).
inline host::Pixel Expected(host::Color c) {
    // Clamping comes first because casting a float beyond the range of uint8_t has no defined
    // result. Adding 0.5 before the cast rounds to the nearest level: 0.5 gives 127.5 + 0.5 = 128.
    auto to8 = [](float v) {
        return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    };
    return {to8(c.r), to8(c.g), to8(c.b), 255};
}

// Colour channels within `tolerance` (SDL's code paths differ by a few levels).
inline ::testing::AssertionResult Near(host::Pixel got, host::Pixel want, int tolerance = 3) {
    // Channels arrive as int, so a difference can go below zero before abs. Alpha is not compared.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
               << "), expected (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
               << ") within " << tolerance;
    }
    return ::testing::AssertionSuccess();
}

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 90, kHeight = 160;
    static constexpr host::Color kBackground{0.2f, 0.3f, 0.4f, 1};

    RenderFixture() : surface(kWidth, kHeight), renderer(surface.Renderer()) {
        host::RegisterHostTypes();
        host::RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1});
    }
    ~RenderFixture() override { host::RenderSettings::SetAmbientLight({0.4f, 0.4f, 0.4f, 1}); }

    // A camera at `position` with `rotation`, looking along its +z.
    host::Camera* AddCamera(host::Vector3 position = {0, 0, -10}, host::Quaternion rotation = {}) {
        host::GameObject* go = engine.CreateGameObject("Camera");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetRotation(rotation);
        auto* cam = go->AddComponent<host::Camera>();
        cam->SetBackgroundColor(kBackground);
        return cam;
    }
    host::Light* AddLight(host::Quaternion rotation, float intensity = 1) {
        host::GameObject* go = engine.CreateGameObject("Light");
        go->GetTransform().SetRotation(rotation);
        auto* light = go->AddComponent<host::Light>();
        light->SetIntensity(intensity);
        return light;
    }
    host::MeshRenderer* AddShape(host::Vector3 position, host::Color colour,
                                 host::PrimitiveType type = host::PrimitiveType::Cube,
                                 bool unlit = false) {
        host::GameObject* go = engine.CreateGameObject("Shape");
        go->GetTransform().SetPosition(position);
        auto* r = go->AddComponent<host::MeshRenderer>();
        r->SetPrimitive(type);
        r->SetSharedMaterial(std::make_shared<host::Material>(colour, unlit));
        return r;
    }

    void Render() { renderer.Render(engine, kWidth, kHeight); }
    host::Pixel At(int x, int y) const { return surface.At(x, y); }
    // Pixel (45, 80) at the fixture's size.
    host::Pixel Centre() const { return surface.At(kWidth / 2, kHeight / 2); }

    host::Engine engine;
    // Must stay declared before renderer: members are built in declaration order, and renderer is
    // built from surface.Renderer().
    host::HeadlessSurface surface;
    host::FrameRenderer renderer;
};

}  // namespace render_test
