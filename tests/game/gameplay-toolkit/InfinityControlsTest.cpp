// Steering by drag: the push direction from the press to the pointer in the
// main camera's viewport (screen up is world forward), the push on the body
// each physics step, the inverted direction and the turn towards the push;
// and the pointer position in screen widths.
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/input/InfinityControls.h"
#include "game/gameplay-toolkit/input/InputExtension.h"
#include "host/core/Log.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/PointerInput.h"
#include "host/render/Camera.h"
#include "host/ui/DeviceScreen.h"

namespace {

using toolkit_test::ToolkitTest;
using toolkit_test::VecNear;

class InfinityControlsTest : public ToolkitTest {
protected:
    InfinityControlsTest() {
        host::DeviceScreen::Reset();
        host::GameObject* cam = engine.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<host::Camera>();
    }
    ~InfinityControlsTest() override { host::DeviceScreen::Reset(); }

    // A body without gravity carrying the controls.
    InfinityControls* MakeBall(bool lookAt = false, InfinityControls::Direction direction =
                                                        InfinityControls::Direction::NON_INVERT) {
        host::GameObject* go = engine.CreateGameObject("Ball");
        go->SetActive(false);
        body = go->AddComponent<host::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(2);
        auto* controls = go->AddComponent<InfinityControls>();
        controls->SetSpeed(1000);
        controls->SetLookAt(lookAt);
        controls->SetDirection(direction);
        go->SetActive(true);
        return controls;
    }
    // Presses in the middle, then holds at `offset` pixels from there.
    void Hold(host::Vector2 offset) {
        engine.Pointer().Press({360, 640});
        Frames(1);
        engine.Pointer().Move(host::Vector2{360, 640} + offset);
        Frames(1);
    }

    host::Rigidbody* body = nullptr;
};

TEST_F(InfinityControlsTest, TheDirectionPointsFromThePressToThePointerInViewportUnits) {
    InfinityControls* controls = MakeBall();
    EXPECT_EQ(controls->GetSpeed(), 1000);
    EXPECT_EQ(controls->GetMoveDirecrtion(), host::Vector3::Zero());
    // 72 px right and 128 px up are a tenth of the screen each way: 45 degrees in viewport units.
    Hold({72, 128});
    const float h = 0.70710677f;
    EXPECT_TRUE(VecNear(controls->GetMoveDirecrtion(), {h, 0, h}, 1e-4f));
    engine.Pointer().Release();
    Frames(1);
    EXPECT_EQ(controls->GetMoveDirecrtion(), host::Vector3::Zero());
}

TEST_F(InfinityControlsTest, HeldWithoutMovingThereIsNoPush) {
    InfinityControls* controls = MakeBall();
    Hold({0, 0});
    EXPECT_EQ(controls->GetMoveDirecrtion(), host::Vector3::Zero());
    Frames(10);
    EXPECT_TRUE(VecNear(body->Velocity(), host::Vector3::Zero(), 1e-6f));
}

TEST_F(InfinityControlsTest, EachPhysicsStepAddsThePushToTheBody) {
    struct Case {
        InfinityControls::Direction direction;
        float sign;
    };
    for (const Case c : {Case{InfinityControls::Direction::NON_INVERT, 1},
                         Case{InfinityControls::Direction::INVERT, -1}}) {
        SCOPED_TRACE(c.sign);
        InfinityControls* controls = MakeBall(false, c.direction);
        Hold({100, 0});
        ASSERT_TRUE(VecNear(controls->GetMoveDirecrtion(), {1, 0, 0}, 1e-5f));
        const float before = body->Velocity().x;
        Frames(30);  // half a second: 25 physics steps of 0.02 s
        // Each step: speed x step as the force, over the mass for one step.
        const float perStep = 1000 * 0.02f * 0.02f / 2;
        EXPECT_NEAR(body->Velocity().x - before, c.sign * 25 * perStep, 0.05f);
        EXPECT_NEAR(body->Velocity().y, 0, 1e-4f);
        engine.Pointer().Release();
        Frames(1);
        engine.DestroyImmediate(&controls->GetGameObject());
        Frames(1);
    }
}

TEST_F(InfinityControlsTest, WithLookAtTheObjectTurnsTowardsThePushOrAwayWhenInverted) {
    struct Case {
        InfinityControls::Direction direction;
        host::Vector3 facing;
    };
    for (const Case c : {Case{InfinityControls::Direction::NON_INVERT, {0, 0, 1}},
                         Case{InfinityControls::Direction::INVERT, {0, 0, -1}}}) {
        SCOPED_TRACE(c.facing.z);
        InfinityControls* controls = MakeBall(true, c.direction);
        body->SetFreezeRotation(true);
        // Straight up the screen is world forward.
        Hold({0, 200});
        ASSERT_TRUE(VecNear(controls->GetMoveDirecrtion(), {0, 0, 1}, 1e-5f));
        Frames(30);
        EXPECT_TRUE(VecNear(controls->GetTransform().Forward(), c.facing, 1e-3f));
        engine.Pointer().Release();
        Frames(1);
        engine.DestroyImmediate(&controls->GetGameObject());
        Frames(1);
    }
}

TEST_F(InfinityControlsTest, WithoutBodyOrCameraItSaysSoAndPushesNothing) {
    host::LogCapture log;
    host::GameObject* bare = engine.CreateGameObject("Bare");
    auto* controls = bare->AddComponent<InfinityControls>();
    EXPECT_EQ(log.Count(host::LogLevel::Error, "no Rigidbody"), 1);
    Hold({100, 0});
    EXPECT_TRUE(VecNear(controls->GetMoveDirecrtion(), {1, 0, 0}, 1e-5f));
    Frames(5);  // no body to push, no failure
    engine.Pointer().Release();
    Frames(1);

    engine.DestroyImmediate(host::Camera::Main());
    log.Clear();
    auto* blind = MakeBall();
    EXPECT_EQ(log.Count(host::LogLevel::Error, "no main camera"), 1);
    Hold({100, 0});
    EXPECT_EQ(blind->GetMoveDirecrtion(), host::Vector3::Zero());
}

TEST(InputExtensionTest, BothAxesAreInScreenWidths) {
    host::Engine engine;
    host::DeviceScreen::SetSize(400, 800);
    engine.Pointer().Move({100, 600});
    const host::Vector2 p = InputExtension::unescaledMousePosition();
    EXPECT_FLOAT_EQ(p.x, 0.25f);
    EXPECT_FLOAT_EQ(p.y, 1.5f);
    host::DeviceScreen::Reset();
}

}  // namespace
