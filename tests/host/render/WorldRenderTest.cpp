// Headless renders of small scenes, checked by measurable properties: colours
// of regions, what was culled, which surface ends up in front.

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "host/core/Transform.h"

namespace render_test {
namespace {

using host::Color;
using host::PrimitiveType;
using host::Quaternion;
using host::Vector3;

class WorldRenderTest : public RenderFixture {};

TEST_F(WorldRenderTest, ClearsToTheBackgroundAndLeavesBandsOutsideTheViewportBlack) {
    host::Camera* cam = AddCamera();
    cam->SetRect({0, 0.25f, 1, 0.5f});  // a band above and below
    Render();
    EXPECT_TRUE(Near(Centre(), Expected(kBackground)));
    EXPECT_TRUE(Near(At(2, 2), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(kWidth - 3, kHeight - 3), {0, 0, 0, 255}));
}

TEST_F(WorldRenderTest, MainCameraIsTheTaggedOrOldestSwitchedOnCamera) {
    EXPECT_EQ(host::Camera::Main(), nullptr);
    host::Camera* a = AddCamera();
    host::Camera* b = AddCamera();
    EXPECT_EQ(host::Camera::Main(), a) << "untagged: the oldest";
    b->GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(host::Camera::Main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(host::Camera::Main(), a) << "a disabled camera is skipped";
    b->SetEnabled(true);
    EXPECT_EQ(host::Camera::Main(), b);
    b->GetGameObject().SetActive(false);
    EXPECT_EQ(host::Camera::Main(), a) << "so is one on an inactive object";
    b->GetGameObject().SetActive(true);
    engine.DestroyImmediate(&b->GetGameObject());
    EXPECT_EQ(host::Camera::Main(), a) << "a destroyed camera is forgotten";
    a->SetEnabled(false);
    EXPECT_EQ(host::Camera::Main(), nullptr);
}

TEST_F(WorldRenderTest, WithoutACameraNothingButBlackIsDrawn) {
    AddShape({0, 0, 0}, {1, 0, 0});
    Render();
    EXPECT_TRUE(Near(Centre(), {0, 0, 0, 255}));
    EXPECT_EQ(renderer.Stats().cameras, 0);
}

// A box seen face-on, lit by a directional light at an angle to that face.
struct LitCase {
    const char* name;
    Vector3 lightEuler;  // the light shines along its forward (+z) axis
    float intensity;
    float expectedFactor;  // ambient (0.2) + intensity * cos(angle to the face normal)
};

class LitFaceTest : public RenderFixture, public ::testing::WithParamInterface<LitCase> {};

TEST_P(LitFaceTest, FaceColourIsAlbedoTimesAmbientPlusLambert) {
    const LitCase& c = GetParam();
    AddCamera();
    AddLight(Quaternion::Euler(c.lightEuler), c.intensity);
    const Color albedo{0.8f, 0.6f, 0.4f};
    AddShape({0, 0, 0}, albedo)->GetTransform().SetLocalScale({3, 3, 3});
    Render();
    float k = c.expectedFactor;
    EXPECT_TRUE(Near(Centre(), Expected({albedo.r * k, albedo.g * k, albedo.b * k})));
}

INSTANTIATE_TEST_SUITE_P(
    Lights, LitFaceTest,
    ::testing::Values(LitCase{"HeadOn", {0, 0, 0}, 0.5f, 0.7f},
                      LitCase{"SixtyDegrees", {0, 60, 0}, 1.0f, 0.7f},
                      LitCase{"FromBehind", {0, 180, 0}, 1.0f, 0.2f},
                      LitCase{"Bright", {0, 0, 0}, 2.0f, 2.2f}),  // clamps to white-ish
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldRenderTest, UnlitMaterialIgnoresLightsAndAmbient) {
    AddCamera();
    AddLight({}, 3.0f);
    AddShape({0, 0, 0}, {0.1f, 0.5f, 0.9f}, PrimitiveType::Cube, true)
        ->GetTransform()
        .SetLocalScale({3, 3, 3});
    Render();
    EXPECT_TRUE(Near(Centre(), Expected({0.1f, 0.5f, 0.9f})));
}

TEST_F(WorldRenderTest, PointLightFadesWithDistance) {
    AddCamera();
    host::GameObject* go = engine.CreateGameObject("Lamp");
    go->GetTransform().SetPosition({0, 0, -4.25f});  // 4 units in front of the face at z = -0.25
    auto* lamp = go->AddComponent<host::Light>();
    lamp->SetType(host::LightType::Point);
    lamp->SetRange(8);
    AddShape({0, 0, 0}, {1, 1, 1})->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    Render();
    // (1 - 4 / 8)^2 = 0.25 from the lamp, 0.2 ambient.
    EXPECT_TRUE(Near(Centre(), Expected({0.45f, 0.45f, 0.45f})));
}

// The camera looks at a box at the origin from several sides; the face toward
// it is drawn at the screen centre, unlit red.
struct ViewCase {
    const char* name;
    Vector3 position;
    Vector3 euler;
    bool orthographic;
};

class CameraViewTest : public RenderFixture, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraViewTest, BoxAtOriginAppearsAtTheCentre) {
    const ViewCase& c = GetParam();
    AddCamera(c.position, Quaternion::Euler(c.euler))->SetOrthographic(c.orthographic);
    AddShape({0, 0, 0}, {1, 0, 0}, PrimitiveType::Cube, true);
    Render();
    EXPECT_TRUE(Near(Centre(), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(1, 1), Expected(kBackground)));
    EXPECT_EQ(renderer.Stats().drawn, 1);
}

INSTANTIATE_TEST_SUITE_P(Views, CameraViewTest,
                         ::testing::Values(ViewCase{"Front", {0, 0, -10}, {0, 0, 0}, false},
                                           ViewCase{"Behind", {0, 0, 10}, {0, 180, 0}, false},
                                           ViewCase{"Above", {0, 10, 0}, {90, 0, 0}, false},
                                           ViewCase{"Rolled", {0, 0, -10}, {0, 0, 30}, false},
                                           ViewCase{"Ortho", {0, 0, -10}, {0, 0, 0}, true},
                                           ViewCase{"OrthoSide", {10, 0, 0}, {0, -90, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a box sits relative to a camera at the origin looking along +z, and
// whether it must be culled before any triangle is made.
struct CullCase {
    const char* name;
    Vector3 position;
    bool orthographic;
    bool culled;
};

class CullingTest : public RenderFixture, public ::testing::WithParamInterface<CullCase> {};

TEST_P(CullingTest, OnlyBoxesInsideTheViewVolumeReachTriangles) {
    const CullCase& c = GetParam();
    AddCamera({0, 0, 0})->SetOrthographic(c.orthographic);
    AddShape(c.position, {1, 1, 1});
    Render();
    const host::RenderStats& s = renderer.Stats();
    EXPECT_EQ(s.renderers, 1);
    EXPECT_EQ(s.culled, c.culled ? 1 : 0);
    EXPECT_EQ(s.drawn, c.culled ? 0 : 1);
    if (c.culled) {
        EXPECT_EQ(s.triangles, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, CullingTest,
                         ::testing::Values(CullCase{"InFront", {0, 0, 10}, false, false},
                                           CullCase{"Behind", {0, 0, -10}, false, true},
                                           CullCase{"FarLeft", {-40, 0, 10}, false, true},
                                           CullCase{"FarAbove", {0, 40, 10}, false, true},
                                           CullCase{"PastFarPlane", {0, 0, 2000}, false, true},
                                           CullCase{
                                               "StraddlesTheEdge", {-3.2f, 0, 10}, false, false},
                                           CullCase{"OrthoInside", {2, 4, 10}, true, false},
                                           CullCase{"OrthoBeside", {8, 0, 10}, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldRenderTest, InactiveAndDisabledRenderersAreNotLookedAt) {
    AddCamera();
    AddShape({0, 0, 0}, {1, 0, 0})->SetEnabled(false);
    AddShape({0, 0, 0}, {0, 1, 0})->GetGameObject().SetActive(false);
    Render();
    EXPECT_EQ(renderer.Stats().renderers, 0);
    EXPECT_TRUE(Near(Centre(), Expected(kBackground)));
}

// Two quads overlap at the centre; the nearer one must end up on top whatever
// order they were created in.
class SortOrderTest : public RenderFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SortOrderTest, NearerSurfaceIsDrawnOverTheFartherOne) {
    AddCamera();
    const bool nearFirst = GetParam();
    auto addQuad = [&](float z, Color colour) {
        AddShape({0, 0, z}, colour, PrimitiveType::Quad, true)
            ->GetTransform()
            .SetLocalScale({4, 4, 1});
    };
    if (nearFirst) {
        addQuad(-2, {0, 1, 0});
        addQuad(2, {1, 0, 0});
    } else {
        addQuad(2, {1, 0, 0});
        addQuad(-2, {0, 1, 0});
    }
    Render();
    EXPECT_TRUE(Near(Centre(), {0, 255, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(CreationOrder, SortOrderTest, ::testing::Bool());

TEST_F(WorldRenderTest, BackFacesAreNotDrawn) {
    AddCamera();
    // A quad faces -z (toward the camera); turned around it shows its back.
    AddShape({0, 0, 0}, {1, 0, 0}, PrimitiveType::Quad, true)
        ->GetTransform()
        .SetRotation(Quaternion::Euler(0, 180, 0));
    Render();
    EXPECT_TRUE(Near(Centre(), Expected(kBackground)));
    EXPECT_EQ(renderer.Stats().triangles, 0);
}

TEST_F(WorldRenderTest, MirroredBoxStillShowsItsOuterFaces) {
    AddCamera();
    AddShape({0, 0, 0}, {1, 0, 0}, PrimitiveType::Cube, true)
        ->GetTransform()
        .SetLocalScale({-3, 3, 3});
    Render();
    EXPECT_TRUE(Near(Centre(), {255, 0, 0, 255}));
    // A mirrored cube still shows only its three front-facing faces at most.
    EXPECT_LE(renderer.Stats().triangles, 6);
}

TEST_F(WorldRenderTest, FloorThroughTheNearPlaneIsClippedNotDropped) {
    host::Camera* cam = AddCamera({0, 0, 0});
    cam->SetNearClipPlane(1);
    // A floor under the camera from 5 units behind it to 5 in front: the cells
    // around the camera cross the near plane and must be cut there, so the
    // bottom of the screen shows the floor and nothing spills above the horizon.
    AddShape({0, -1, 0}, {0, 0, 1}, PrimitiveType::Plane, true);
    Render();
    EXPECT_EQ(renderer.Stats().drawn, 1);
    EXPECT_GT(renderer.Stats().triangles, 0);
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight - 2), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(kWidth / 2, 2), Expected(kBackground)));
}

TEST_F(WorldRenderTest, HigherDepthCameraDrawsOverTheLowerOne) {
    host::Camera* back = AddCamera();
    back->SetDepth(0);
    host::Camera* front = AddCamera();
    front->SetDepth(1);
    front->SetRect({0.5f, 0, 0.5f, 1});
    front->SetBackgroundColor({1, 1, 0});
    Render();
    EXPECT_TRUE(Near(At(10, 80), Expected(kBackground)));
    EXPECT_TRUE(Near(At(80, 80), {255, 255, 0, 255}));
}

}  // namespace
}  // namespace render_test
