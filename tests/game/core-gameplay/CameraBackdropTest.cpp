// The camera and the backdrop: the climb and the restart of the game camera,
// parallax layers and their recycled batches, the letterboxing fitter and the
// flickering light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core-gameplay/CameraAutoFit.h"
#include "game/core-gameplay/CameraController.h"
#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/FlickerLight.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/Parallax.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"
#include "host/data/SceneFile.h"
#include "host/physics/PhysicsWorld.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/ui/DeviceScreen.h"
#include "support/TestSupport.h"

namespace {

// Builds small scenes, some from JSON text and some by hand, steps the engine a set number of
// frames and compares positions, viewport rectangles and light intensities with values worked out
// beforehand. The shared fixture owns the engine and the helpers that load, find and step objects;
// the camera and batch fixtures prepare a scene on top of it. Its constructor registers the
// component types first, because scene text names components by string. Moving the camera has no
// effect on a layer until the next frame runs, so those tests set a position, step and then read.
class BackdropTest : public ::testing::Test {
protected:
    BackdropTest() {
        host::RegisterHostTypes();
        RegisterCoreGameplayTypes();
    }
    void Frames(int n) { testing_support::RunFrames(engine, n); }
    // Builds the objects of a scene file's text in a scene of their own.
    void Load(const std::string& text) {
        // A failed read leaves only this helper, not the test that called it, which then goes on
        // without the objects.
        std::unique_ptr<host::FilePrototype> file = host::SceneFiles::Read("test.json", text);
        ASSERT_NE(file, nullptr);
        host::SceneFiles::Instantiate(*file, *engine.CreateScene("Test"));
    }
    // The part before the first slash names a root and the rest is looked up below it, so
    // "Layer/Batch" is the child Batch of the root Layer. A root that matches but lacks the child
    // does not end the search. Returns null when nothing fits.
    host::GameObject* Find(const std::string& path) {
        for (const auto& scene : engine.SceneList())
            for (host::GameObject* root : scene->roots) {
                const size_t slash = path.find('/');
                // Without a slash the position is npos, and substr(0, npos) is the whole path.
                if (root->GetName() != path.substr(0, slash))
                    continue;
                if (slash == std::string::npos)
                    return root;
                if (host::Transform* t = root->GetTransform().Find(path.substr(slash + 1)))
                    return &t->GetGameObject();
            }
        return nullptr;
    }
    // The path must exist, as the result of Find is used without a check.
    float Y(const std::string& path) { return Find(path)->GetTransform().Position().y; }

    host::Engine engine;
};

// ---------------------------------------------------------------- camera

class CameraClimbTest : public BackdropTest {
protected:
    void SetUp() override {
        camera = engine.CreateGameObject("Camera");
        camera->GetTransform().SetPosition({1, 5.8f, -10});
        controller = camera->AddComponent<CameraController>();
        // A straight curve makes half the time mean half the height, which the halfway check
        // counts on.
        controller->SetCurve(host::AnimationCurve::Linear(0, 0, 1, 1));
        gateObject = engine.CreateGameObject("Gate");
        gateObject->GetTransform().SetPosition({3, 20, 0});
        gate = gateObject->AddComponent<Gate>();
        Frames(1);
    }
    host::Vector3 Position() const { return camera->GetTransform().Position(); }

    host::GameObject* camera = nullptr;
    CameraController* controller = nullptr;
    host::GameObject* gateObject = nullptr;
    Gate* gate = nullptr;
};

TEST_F(CameraClimbTest, ALandingEasesTheCameraToAboveTheGateInSixTenthsOfASecond) {
    GameplayEvents::SendLandedEvent(gate);
    Frames(17);  // 18 frames of 1/60 s so far: halfway
    // The end is the gate's 20 plus 5.8, so halfway is 15.8. One frame of the climb covers 20 /
    // 36, about 0.56, so the tolerance of 0.05 also pins down the frame.
    EXPECT_NEAR(Position().y, 5.8f + (25.8f - 5.8f) * 0.5f, 0.05f);
    // 17 + 19 = 36 frames of 1/60 s, the full 0.6 s.
    Frames(19);
    EXPECT_FLOAT_EQ(Position().y, 25.8f);
    EXPECT_FLOAT_EQ(Position().x, 1.0f) << "x is kept, not the gate's";
    EXPECT_FLOAT_EQ(Position().z, -10.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(Position().y, 25.8f);
}

TEST_F(CameraClimbTest, ARestartPutsTheCameraBackAtOnceEvenDuringAClimb) {
    GameplayEvents::SendLandedEvent(gate);
    Frames(10);
    // Makes sure that the climb is under way, or the restart would have nothing to interrupt.
    ASSERT_GT(Position().y, 6.0f);
    GameplayEvents::SendRestartGameEvent();
    // No frame has run since the event, so the camera must be moved inside the send itself.
    EXPECT_EQ(Position(), (host::Vector3{1, 5.8f, -10}));
    // More than the 36 frames of a whole climb, so one that survived the restart would show.
    Frames(40);
    EXPECT_EQ(Position(), (host::Vector3{1, 5.8f, -10})) << "the climb must not go on";
}

TEST_F(CameraClimbTest, ADestroyedCameraNoLongerListens) {
    // The event does not belong to this test's engine, so the count is compared with its own
    // earlier value, not with a fixed number.
    const int before = GameplayEvents::LandedEvent.Count();
    engine.DestroyImmediate(camera);
    EXPECT_EQ(GameplayEvents::LandedEvent.Count(), before - 1);
}

// ---------------------------------------------------------------- parallax

constexpr const char* kCamera =
    R"({"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 5, -10]},
        "components": [{"type": "Camera"}]})";

class ParallaxSpeedTest : public BackdropTest, public ::testing::WithParamInterface<float> {};

TEST_P(ParallaxSpeedTest, ALayerFollowsTheCameraByItsFraction) {
    const float speed = GetParam();
    Load(std::string(R"({"objects": [)") + kCamera +
         R"(, {"name": "Layer", "transform": {"position": [7, -3, 4]},
               "components": [{"type": "Parallax", "fields": {"m_speed": )" +
         std::to_string(speed) + "}}]}]}");
    Frames(1);
    EXPECT_EQ(Find("Layer")->GetTransform().Position(), (host::Vector3{0, 5, 4}))
        << "the layer starts at the camera, at its own depth";
    Find("Cam")->GetTransform().SetPosition({2, 45, -10});
    Frames(1);
    // Speeds outside 0 to 1 act as the nearer end: 3 follows like 1, and -1 stays put like 0. At
    // 0.25 the camera's move of (2, 40) takes the layer from (0, 5) to (0.5, 15).
    const float k = std::min(std::max(speed, 0.0f), 1.0f);
    const host::Vector3 p = Find("Layer")->GetTransform().Position();
    EXPECT_NEAR(p.x, 2 * k, 1e-4f);
    EXPECT_NEAR(p.y, 5 + 40 * k, 1e-4f);
    EXPECT_EQ(p.z, 4);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ParallaxSpeedTest,
                         ::testing::Values(0.0f, 0.25f, 1.0f, 3.0f, -1.0f));

// Counts the enables of a batch piece.
class EnableProbe final : public host::Component {
public:
    int enables = 0;

protected:
    void OnEnable() override { ++enables; }
};

class ParallaxBatchTest : public BackdropTest {
protected:
    void SetUp() override {
        // Must come before Load, whose text names this type.
        host::RegisterComponent<EnableProbe>("EnableProbe");
        // A fixed layer whose batch spans -4 to 4 around its position, with a gap of 1.
        Load(std::string(R"({"objects": [)") + kCamera +
             R"(, {"name": "Layer", "components": [{"type": "Parallax", "fields": {"m_speed": 0,
                    "m_reciclingBatch": "Layer/Batch", "m_batchOffset": 1}}],
                 "children": [{"name": "Batch", "components": [{"type": "EnableProbe"}], "children": [
                    {"name": "Low", "transform": {"position": [0, -4, 0]}},
                    {"name": "Mid", "transform": {"position": [2, 1, 0]}},
                    {"name": "High", "transform": {"position": [0, 4, 0]}}]}]}]})");
        layer = Find("Layer")->GetComponent<Parallax>();
        ASSERT_NE(layer, nullptr);
    }
    // Heights in pool order, not from bottom to top: a recycled batch keeps its slot, so tests
    // that care about spacing sort the result first.
    std::vector<float> PoolY() const {
        std::vector<float> ys;
        for (const auto& b : layer->Pool())
            ys.push_back(b->GetTransform().Position().y);
        return ys;
    }
    void MoveCamera(float y) { Find("Cam")->GetTransform().SetPosition({0, y, -10}); }

    Parallax* layer = nullptr;
};

// The lowest and highest children, at -4 and 4, give a size of 8; with the gap of 1 the batches
// repeat every 9. The original sits in slot 1 with a copy on either side.
TEST_F(ParallaxBatchTest, TheBatchIsMeasuredAndStackedWithTwoCopies) {
    EXPECT_FLOAT_EQ(layer->BatchSize(), 8);
    EXPECT_FLOAT_EQ(layer->DiffBottom(), 4);
    EXPECT_FLOAT_EQ(layer->DiffTop(), 4);
    EXPECT_EQ(layer->CurrentIndex(), 1);
    EXPECT_EQ(layer->Pool()[1].Get(), Find("Layer/Batch"));
    EXPECT_EQ(PoolY(), (std::vector<float>{-9, 0, 9}));
    Frames(1);  // the layer moves to the camera, the stack with it
    EXPECT_EQ(PoolY(), (std::vector<float>{-4, 5, 14}));
}

TEST_F(ParallaxBatchTest, BatchesComeRoundAsTheCameraClimbsAndComesBack) {
    Frames(1);
    auto* moved = layer->Pool()[0]->GetComponent<EnableProbe>();
    const int enablesBefore = moved->enables;
    // The middle batch is at 5, so the border is 5 + 4 + 0.5 = 9.5 and the camera, at 9.6, is just
    // over it.
    MoveCamera(5 + 4.6f);  // past the middle batch's top plus half the gap
    Frames(1);
    EXPECT_EQ(layer->CurrentIndex(), 2);
    // Slot 0 rises by three periods, -4 + 27 = 23, while the other two stay where they are.
    EXPECT_EQ(PoolY(), (std::vector<float>{23, 5, 14})) << "the bottom batch went to the top";
    EXPECT_EQ(moved->enables, enablesBefore + 1) << "a batch put on top starts afresh";

    // Far above: one batch moves per frame until the stack catches up.
    MoveCamera(60);
    // The current batch has to go from 14 to 59, five moves of 9, so eight frames are enough.
    for (int i = 0; i < 8; ++i) {
        const std::vector<float> before = PoolY();
        Frames(1);
        const std::vector<float> after = PoolY();
        int changed = 0;
        for (size_t b = 0; b < 3; ++b)
            changed += before[b] != after[b] ? 1 : 0;
        EXPECT_LE(changed, 1);
    }
    const float current = PoolY()[static_cast<size_t>(layer->CurrentIndex())];
    // 4.5 is half the period of 9, so a batch within it is the nearest one to the camera.
    EXPECT_LE(std::abs(current - 60), 4.5f) << "the batch around the camera is current";
    std::vector<float> up = PoolY();
    std::sort(up.begin(), up.end());
    EXPECT_FLOAT_EQ(up[1] - up[0], 9);
    EXPECT_FLOAT_EQ(up[2] - up[1], 9);

    // Back from 59 to 5 takes six moves, within the ten frames allowed.
    MoveCamera(5);
    Frames(10);
    std::vector<float> ys = PoolY();
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<float>{-4, 5, 14})) << "and back down again";
    EXPECT_EQ(Y("Layer/Batch"), PoolY()[1]);
}

TEST_F(ParallaxBatchTest, ALayerWithoutABatchOnlyFollows) {
    // This adds a second scene to the same engine; the camera is still the one from SetUp.
    Load(
        R"({"objects": [{"name": "Plain", "components": [{"type": "Parallax", "fields": {"m_speed": 1}}]}]})");
    Parallax* plain = Find("Plain")->GetComponent<Parallax>();
    EXPECT_EQ(plain->Pool()[0].Get(), nullptr);
    MoveCamera(12);
    Frames(1);
    EXPECT_FLOAT_EQ(Y("Plain"), 12);
}

// ---------------------------------------------------------------- fitter

struct FitCase {
    int width, height;
    host::Rect expected;
};

class CameraFitTest : public BackdropTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CameraFitTest, TheViewportKeepsTheTargetAspect) {
    const FitCase c = GetParam();
    const host::Rect r = CameraAutoFit::ViewportFor(c.width, c.height);
    EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-4f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-4f);
    // Whatever the screen, the picture inside the bands has the target's shape.
    if (c.width > 0 && c.height > 0) {
        EXPECT_NEAR(r.width * c.width / (r.height * c.height), CameraAutoFit::TARGET_ASPECT, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CameraFitTest,
    ::testing::Values(
        FitCase{23, 41, {0, 0, 1, 1}},                    // the target itself
        FitCase{720, 1560, {0, 0.08867f, 1, 0.82266f}},   // 9:19.5, bands above and below
        FitCase{1080, 1080, {0.21951f, 0, 0.56097f, 1}},  // square, bands at the sides
        FitCase{0, 0, {0, 0, 1, 1}}));                    // no screen yet

// No frame runs here, so the fit has to happen while the component is being added; the camera and
// the first screen size must be in place by then. On 720 x 1280, slightly wider than the target,
// the height would be 1, so a second fit would be noticed.
TEST_F(BackdropTest, TheFitterSetsItsCameraForTheDeviceScreen) {
    host::DeviceScreen::SetSize(720, 1560);
    host::GameObject* go = engine.CreateGameObject("Cam");
    auto* camera = go->AddComponent<host::Camera>();
    go->AddComponent<CameraAutoFit>();
    host::DeviceScreen::SetSize(720, 1280);
    EXPECT_NEAR(camera->GetRect().height, 0.82266f, 1e-4f) << "fitted once, when first enabled";
}

// ---------------------------------------------------------------- light

// Records, after every physics step of the light, its intensity and target.
class FlickerProbe final : public host::Component {
public:
    // Both pointers are borrowed and must be set before the first physics step, which uses them
    // unchecked.
    FlickerLight* flicker = nullptr;
    host::Light* light = nullptr;
    // Equal indexes belong to the same step.
    std::vector<float> intensities, targets;

protected:
    void OnPhysicsStep() override {
        intensities.push_back(light->Intensity());
        targets.push_back(flicker->TargetIntensity());
    }
};

TEST_F(BackdropTest, AFlickeringLightReachesEachTargetAfterItsEaseAndPicksTheNext) {
    host::RegisterComponent<FlickerProbe>("FlickerProbe");
    host::GameObject* go = engine.CreateGameObject("Lantern");
    auto* light = go->AddComponent<host::Light>();
    auto* flicker = go->AddComponent<FlickerLight>();
    // At intensity 1 the first target (1) is reached at once: a new one is chosen.
    EXPECT_NE(flicker->TargetIntensity(), 1.0f);
    auto* probe = go->AddComponent<FlickerProbe>();
    probe->flicker = flicker;
    probe->light = light;
    // Two seconds, or about 100 physics steps of 0.02 s, enough for about twelve changes of
    // target.
    Frames(120);

    ASSERT_GT(probe->targets.size(), 50u);
    std::vector<size_t> changes;
    for (size_t i = 1; i < probe->targets.size(); ++i) {
        EXPECT_GE(probe->targets[i], 0.5f);
        EXPECT_LE(probe->targets[i], 2.3f);
        if (probe->targets[i] != probe->targets[i - 1]) {
            changes.push_back(i);
            // Compared exactly: the ease must end on the old target itself, in the same step that
            // picks the new one.
            EXPECT_EQ(probe->intensities[i], probe->targets[i - 1]) << "it got there first";
        }
    }
    // Only gaps between recorded changes are measured, because the first target was chosen before
    // the probe existed.
    ASSERT_GE(changes.size(), 4u);
    // Steps of 0.02 s: the eighth step after a choice is the first at 0.15 s or more.
    for (size_t k = 1; k < changes.size(); ++k)
        EXPECT_EQ(changes[k] - changes[k - 1], 8u) << "change " << k;
}

}  // namespace
