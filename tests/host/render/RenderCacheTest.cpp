// The renderer's savings leave the picture alone: a renderer that keeps lit
// and projected vertices between frames and merges runs draws, frame after
// frame and change after change, what a renderer that works everything out
// again and keeps strictly to the drawing order draws.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "host/core/Transform.h"
#include "host/render/LineRenderer.h"
#include "host/render/SpriteRenderer.h"

namespace render_test {
namespace {

using host::Color;
using host::PrimitiveType;
using host::Quaternion;
using host::Vector3;

// A 4 x 4 checker picture, so texture coordinates and repeats show.
host::TexturePtr Checker() {
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        // Column plus row decides the square: pixel 5 is column 1, row 1, sum 2, so light; pixel 4
        // is column 0, row 1, sum 1, so dark.
        const bool on = ((i % 4) + (i / 4)) % 2 == 0;
        rgba[static_cast<size_t>(i) * 4 + 0] = on ? 240 : 30;
        rgba[static_cast<size_t>(i) * 4 + 1] = on ? 200 : 60;
        rgba[static_cast<size_t>(i) * 4 + 2] = 90;
        rgba[static_cast<size_t>(i) * 4 + 3] = 255;
    }
    // Every call makes a new texture with the same pixels, so replacing one by another changes the
    // object but not the picture.
    return std::make_shared<host::Texture>(4, 4, std::move(rgba));
}

// Two renderers draw the same engine, each to its own surface: the fixture's `renderer` with its
// savings on, and `reference` with the mesh cache and the merging of runs switched off. The scene
// mixes lit and unlit meshes, a texture, a sprite and a line, so that each kind of drawing is
// compared.
class RenderCacheTest : public RenderFixture {
protected:
    RenderCacheTest() : referenceSurface(kWidth, kHeight), reference(referenceSurface.Renderer()) {
        reference.SetMeshCache(false);
        reference.SetMergeRuns(false);
        camera = AddCamera({0, 0, -10});
        sun = AddLight(Quaternion::Euler(30, 20, 0), 0.7f);
        host::GameObject* lampObject = engine.CreateGameObject("Lamp");
        lampObject->GetTransform().SetPosition({1, 1, -3});
        lamp = lampObject->AddComponent<host::Light>();
        lamp->SetType(host::LightType::Point);
        lamp->SetRange(12);
        lamp->SetColor({1, 0.8f, 0.5f, 1});
        box = AddShape({-1.5f, 1.5f, 0}, {0.8f, 0.3f, 0.2f});
        box->GetTransform().SetRotation(Quaternion::Euler(20, 30, 0));
        ball = AddShape({1.2f, 1.0f, 1}, {0.2f, 0.6f, 0.9f}, PrimitiveType::Sphere);
        capsule = AddShape({0, -1.5f, 0.5f}, {0.9f, 0.9f, 0.3f}, PrimitiveType::Capsule);
        // The last argument makes the floor unlit, as it does the backdrop, so changes to the
        // lights leave these two alone.
        floor = AddShape({0, -4, 0}, {0.5f, 0.5f, 0.5f}, PrimitiveType::Cube, true);
        floor->GetTransform().SetLocalScale({12, 1, 6});  // reaches through the near plane
        backdrop = AddShape({0, 0, 8}, {1, 1, 1}, PrimitiveType::Quad, true);
        backdrop->GetTransform().SetLocalScale({30, 30, 1});
        backdrop->GetMaterial()->SetMainTexture(Checker());
        backdrop->GetMaterial()->SetMainTextureScale({3, 3});  // repeats: cut at seams
        host::GameObject* dotObject = engine.CreateGameObject("Dot");
        dotObject->GetTransform().SetPosition({-2, -1, -1});
        sprite = dotObject->AddComponent<host::SpriteRenderer>();
        // An alpha of 0.7 lets what lies behind show through, so drawing the sprite too early or
        // too late would change the picture.
        sprite->SetColor({0.3f, 1, 0.4f, 0.7f});
        host::GameObject* lineObject = engine.CreateGameObject("Line");
        line = lineObject->AddComponent<host::LineRenderer>();
        line->SetPositions({{-3, 3, 0}, {0, 2, 0}, {3, 3.5f, 0}});
        line->SetWidthMultiplier(0.3f);
    }

    // Draws with both renderers; the pictures agree within a level on every pixel.
    void ExpectSamePicture(const std::string& step) {
        // Nothing is changed between the two calls, so both renderers see the same scene.
        renderer.Render(engine, kWidth, kHeight);
        reference.Render(engine, kWidth, kHeight);
        const std::vector<uint8_t> got = surface.ReadPixels(), want = referenceSurface.ReadPixels();
        // The loop below indexes both lists by the first one's size. A failed ASSERT returns from
        // this helper only, and the test goes on to its next step.
        ASSERT_EQ(got.size(), want.size());
        // Counts colour channels, not pixels. A value of 100 against 101 is accepted as rounding,
        // 100 against 102 is counted.
        int off = 0;
        for (size_t i = 0; i < got.size(); ++i)
            off += std::abs(int(got[i]) - int(want[i])) > 1 ? 1 : 0;
        EXPECT_EQ(off, 0) << step << ": channels that differ";
    }

    // Declared before `reference`, which is built from this surface's renderer; members are
    // constructed in the order of their declaration.
    host::HeadlessSurface referenceSurface;
    host::FrameRenderer reference;
    // Plain pointers to components of objects created through the engine. They do not keep their
    // objects alive: after an object is destroyed its pointer must not be used.
    host::Camera* camera = nullptr;
    host::Light *sun = nullptr, *lamp = nullptr;
    host::MeshRenderer *box = nullptr, *ball = nullptr, *capsule = nullptr, *floor = nullptr,
                       *backdrop = nullptr;
    host::SpriteRenderer* sprite = nullptr;
    host::LineRenderer* line = nullptr;
};

TEST_F(RenderCacheTest, EveryChangeShowsAsIfNothingWereKept) {
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The changes add up: each step starts from the scene the one before it left, so moving a step
    // alters what the later ones test. The box is destroyed last because earlier steps still use
    // it.
    const Step steps[] = {
        {"first frame", [] {}},
        {"nothing changed", [] {}},
        {"a box moves",
         [&] {
             box->GetTransform().SetPosition({-1.2f, 1.8f, 0.3f});
         }},
        {"a box turns", [&] { box->GetTransform().SetRotation(Quaternion::Euler(40, 10, 5)); }},
        {"a ball grows",
         [&] {
             ball->GetTransform().SetLocalScale({1.5f, 1.2f, 1.5f});
         }},
        {"a ball is mirrored",
         [&] {
             // Only the sign of x differs from the step before. A mirrored scale reverses the
             // winding of the triangles, so which side faces the camera has to be worked out anew.
             ball->GetTransform().SetLocalScale({-1.5f, 1.2f, 1.5f});
         }},
        {"a colour changes in place",
         [&] {
             // The material stays the same object and only its contents change, so comparing
             // material pointers would not notice it. The next step is the opposite: a new
             // material object.
             capsule->GetMaterial()->SetColor({0.2f, 0.9f, 0.2f});
         }},
        {"a shared material is swapped",
         [&] {
             box->SetSharedMaterial(std::make_shared<host::Material>(Color{0.9f, 0.9f, 0.9f}));
         }},
        {"the lamp flickers", [&] { lamp->SetIntensity(0.6f); }},
        {"the lamp flickers again", [&] { lamp->SetIntensity(0.9f); }},
        {"the lamp moves",
         [&] {
             lamp->GetGameObject().GetTransform().SetPosition({-1, 0, -2});
         }},
        {"the sun turns",
         [&] { sun->GetGameObject().GetTransform().SetRotation(Quaternion::Euler(50, -20, 0)); }},
        {"the sun goes dark", [&] { sun->SetIntensity(0); }},
        {"the sun comes back", [&] { sun->SetIntensity(0.5f); }},
        {"the ambient light changes",
         [] {
             // A global setting, not part of any object in the scene, so no renderer, material or
             // light changes with it.
             host::RenderSettings::SetAmbientLight({0.3f, 0.25f, 0.2f, 1});
         }},
        {"the texture slides",
         [&] {
             backdrop->GetMaterial()->SetMainTextureOffset({0.25f, 0.1f});
         }},
        {"the texture is replaced", [&] { backdrop->GetMaterial()->SetMainTexture(Checker()); }},
        {"the texture is taken away", [&] { backdrop->GetMaterial()->SetMainTexture(nullptr); }},
        {"a mesh becomes another primitive",
         [&] { capsule->SetPrimitive(PrimitiveType::Cylinder); }},
        {"a custom mesh",
         [&] {
             // A copy, because PrimitiveMesh hands out a shared mesh and editing that would change
             // other spheres too.
             auto mesh = std::make_shared<host::Mesh>(*host::PrimitiveMesh(PrimitiveType::Sphere));
             for (Vector3& p : mesh->positions)
                 p.y *= 0.5f;
             // The positions were edited directly, so the bounds still describe the full sphere
             // until they are worked out again.
             mesh->RecalculateBounds();
             ball->SetMesh(mesh);
         }},
        {"a lit material turns unlit", [&] { box->GetMaterial()->SetUnlit(true); }},
        {"a renderer is switched off", [&] { ball->SetEnabled(false); }},
        {"and on again", [&] { ball->SetEnabled(true); }},
        {"an object is switched off", [&] { capsule->GetGameObject().SetActive(false); }},
        {"a light is switched off", [&] { lamp->SetEnabled(false); }},
        {"the sprite and line move",
         [&] {
             sprite->GetTransform().SetPosition({-1.5f, -0.5f, -2});
             line->SetPosition(1, {0, 1, -1});
         }},
        {"the camera moves",
         [&] {
             camera->GetTransform().SetPosition({0.5f, 0.3f, -9});
         }},
        {"the camera turns",
         [&] { camera->GetTransform().SetRotation(Quaternion::Euler(5, -8, 0)); }},
        {"the camera goes orthographic", [&] { camera->SetOrthographic(true); }},
        {"an object is destroyed", [&] { engine.DestroyImmediate(&box->GetGameObject()); }},
    };
    for (const Step& step : steps) {
        step.change();
        ExpectSamePicture(step.name);
        // The first picture shows whether the change was noticed, the second whether what was kept
        // from that frame is right when used again.
        ExpectSamePicture(std::string(step.name) + ", a frame later");
    }
    // Two empty pictures would agree as well, so this makes sure that something was drawn. Five
    // renderers are still active at the end: ball, floor, backdrop, sprite and line.
    EXPECT_GT(renderer.Stats().drawn, 3);
}

TEST_F(RenderCacheTest, UnchangedMeshesAreNotLitAgainAndFlickerOnlyRetints) {
    renderer.Render(engine, kWidth, kHeight);
    // Nothing has been kept before the first frame, so this is the full number of meshes, unlit
    // ones included.
    const int meshes = renderer.Stats().meshesLit;
    EXPECT_GE(meshes, 5);
    renderer.Render(engine, kWidth, kHeight);
    EXPECT_EQ(renderer.Stats().meshesLit, 0) << "nothing changed";
    box->GetTransform().SetPosition({-1, 1, 0});
    renderer.Render(engine, kWidth, kHeight);
    EXPECT_EQ(renderer.Stats().meshesLit, 1) << "one box moved";
    lamp->SetIntensity(0.5f);
    renderer.Render(engine, kWidth, kHeight);
    // The lamp changes box, ball and capsule. The floor and the backdrop are unlit, so their kept
    // colours still hold.
    EXPECT_EQ(renderer.Stats().meshesLit, meshes - 2) << "the lit meshes, not the two unlit ones";
}

TEST_F(RenderCacheTest, ALampCarriedByTheCameraRelightsOnlyWhatItReaches) {
    // The lamp rides on the camera, reaching the shapes near the middle but not the
    // floor's far corner or the backdrop; the box and ball stay lit by the sun.
    lamp->GetGameObject().GetTransform().SetParent(&camera->GetTransform());
    // With the camera at (0, 0, -10) this puts the lamp at (0.5, 0.5, -6). The box, about 6.4
    // units away, the ball and the capsule are all within its range of 9.
    lamp->GetGameObject().GetTransform().SetLocalPosition({0.5f, 0.5f, 4});
    lamp->SetRange(9);
    host::GameObject* farObject = engine.CreateGameObject("Far");
    // About 36 units from the lamp in z, far beyond its range, and the moves below bring it no
    // more than half a unit closer.
    farObject->GetTransform().SetPosition({-3, 4, 30});
    auto* far = farObject->AddComponent<host::MeshRenderer>();
    far->SetPrimitive(PrimitiveType::Sphere);
    far->SetSharedMaterial(std::make_shared<host::Material>(Color{0.7f, 0.7f, 0.7f}));
    farObject->GetTransform().SetLocalScale({4, 4, 4});
    // Draws once before the counting starts, so that the new ball and the lamp's new place are
    // already in what the renderer keeps.
    ExpectSamePicture("the lamp on the camera");
    const Vector3 start = camera->GetTransform().Position();
    const Vector3 moves[] = {{0, 0.05f, 0}, {0, 0.3f, 0}, {0.2f, -0.4f, 0}, {0, 0, 0.5f}};
    for (const Vector3& move : moves) {
        // Each move is measured from the start, not from the last position, so the offsets do not
        // add up.
        camera->GetTransform().SetPosition(start + move);
        ExpectSamePicture("the camera moves by " + std::to_string(move.x) + ", " +
                          std::to_string(move.y) + ", " + std::to_string(move.z));
        // The lit shapes in reach take new colours; the far ball, out of reach before
        // and after, keeps its own.
        EXPECT_EQ(renderer.Stats().meshesLit, 3) << "box, ball and capsule";
    }
    lamp->SetIntensity(0.4f);
    ExpectSamePicture("the carried lamp flickers");
    EXPECT_EQ(renderer.Stats().meshesLit, 3) << "only what the lamp reaches is re-tinted";
    sun->SetIntensity(0.3f);
    ExpectSamePicture("the sun dims");
    // Box, ball and capsule as before, and now the far ball too, since the sun has no range that
    // could leave it out.
    EXPECT_EQ(renderer.Stats().meshesLit, 4) << "the sun reaches every lit mesh";
}

TEST_F(RenderCacheTest, RenderersAndLightsOfAnotherEngineAreNotDrawn) {
    host::Engine other;
    host::GameObject* stray = other.CreateGameObject("Stray");
    stray->AddComponent<host::MeshRenderer>();
    // Strong enough to change the lit shapes plainly if it reached this engine's scene.
    stray->AddComponent<host::Light>()->SetIntensity(5);
    ExpectSamePicture("with a second engine");
    renderer.Render(engine, kWidth, kHeight);
    const int drawn = renderer.Stats().drawn;
    const int looked = renderer.Stats().renderers;
    // Five meshes, the sprite and the line make seven. The stray renderer would make it eight,
    // which the picture comparison could miss if both renderers drew it alike.
    EXPECT_EQ(looked, 7) << "only this engine's renderers";
    // A renderer that is looked at may still be culled, so the number drawn can be smaller.
    EXPECT_LE(drawn, looked);
}

}  // namespace
}  // namespace render_test
