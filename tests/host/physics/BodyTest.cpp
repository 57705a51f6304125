// Bodies in motion: the kinematic switch, colliders that follow their
// transforms, flight under the game's gravity, continuous collision and the
// position constraints the animal uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PhysicsTestRig.h"

namespace physics_test {
namespace {

// ---------------------------------------------------------------- kinematic switch

TEST_F(PhysicsTest, KinematicSwitchMidFlightFreezesTheBodyWhereItIs) {
    GameObject* body = Object("Animal", {0, 0, 0});
    Rigidbody* rb = Body(body);
    rb->SetVelocity({3, 20, 0});
    Step(10);
    const Vector3 frozenAt = body->GetTransform().Position();
    ASSERT_GT(frozenAt.y, 1.0f);

    rb->SetKinematic(true);
    EXPECT_EQ(rb->Velocity(), Vector3{});
    Step(50);
    EXPECT_EQ(body->GetTransform().Position(), frozenAt);
    EXPECT_EQ(rb->Velocity(), Vector3{});

    // Dynamic again: it falls from rest, not with the speed it had.
    rb->SetKinematic(false);
    Step(10);
    EXPECT_FLOAT_EQ(body->GetTransform().Position().x, frozenAt.x);
    EXPECT_NEAR(body->GetTransform().Position().y, frozenAt.y - 0.5f * 55 * 0.2f * 0.2f, 0.02f);
}

// As the animal dies: velocity zero and kinematic inside its contact call; the
// door it hit then slides on through it without moving it.
TEST_F(PhysicsTest, KinematicSwitchInsideAContactCallHoldsAgainstAMovingDoor) {
    GameObject* door = Object("Door", {-2, 3, 0});
    Box(door, {2, 0.3f, 1});
    Slider* slide = door->AddComponent<Slider>();
    slide->from = {-2, 3, 0};
    slide->to = {2, 3, 0};
    slide->seconds = 2;
    GameObject* body = Object("Animal", {-2, 0, 0});
    Rigidbody* rb = Body(body);
    rb->SetVelocity({0, 20, 0});
    Vector3 hitAt;
    int hits = 0;
    Record(body)->onContactBegin = [&](const ContactInfo&) {
        ++hits;
        rb->SetVelocity({});
        rb->SetKinematic(true);
        hitAt = body->GetTransform().Position();
    };

    Step(120);
    ASSERT_EQ(hits, 1);
    EXPECT_EQ(body->GetTransform().Position(), hitAt);
    EXPECT_NEAR(door->GetTransform().Position().x, 2.0f, 1e-4f);
}

// ---------------------------------------------------------------- colliders that follow

struct FollowCase {
    const char* name;
    Vector3 bodyStart;
    Vector3 moverFrom, moverTo, moverSize;
    float seconds;  // of the mover's slide
    bool floor;     // a fixed floor (top at y = 0.2) under the body
    Vector3 axis;   // the body's centre never comes closer to the mover's along it than
    float minGap;   // this (less a skin's tolerance)
    Vector3 expectedEnd;
    float endTolerance;
};

class FollowingColliderTest : public PhysicsTest,
                              public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowingColliderTest, PushesOrStopsTheBodyAndNeverPassesThroughIt) {
    const FollowCase& c = GetParam();
    if (c.floor)
        Box(Object("Floor", {0, 0, 0}), {40, 0.4f, 1});
    GameObject* mover = Object("Mover", c.moverFrom);
    Box(mover, c.moverSize);
    Slider* slide = mover->AddComponent<Slider>();
    slide->from = c.moverFrom;
    slide->to = c.moverTo;
    slide->seconds = c.seconds;
    GameObject* body = Object("Animal", c.bodyStart);
    Body(body);

    float closest = 1e9f;
    for (int i = 0; i < 150; ++i) {
        // The frame's physics step sees the mover where the last frame left it;
        // its own frame step then moves it on.
        const Vector3 moverAtStep = mover->GetTransform().Position();
        Step();
        const Vector3 d = body->GetTransform().Position() - moverAtStep;
        closest = std::min(closest, Vector3::Dot(d, c.axis));
    }
    EXPECT_GE(closest, c.minGap - 0.02f);
    const Vector3 end = body->GetTransform().Position();
    EXPECT_NEAR(end.x, c.expectedEnd.x, c.endTolerance);
    EXPECT_NEAR(end.y, c.expectedEnd.y, c.endTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Movers, FollowingColliderTest,
    ::testing::Values(
        // A wall slides 5 units to the right across a floor into a resting body:
        // the body is carried to at least where the wall stops (it may slide on).
        FollowCase{"PushesSideways",
                   {0, 0.7f, 0},
                   {-3, 0.7f, 0},
                   {2, 0.7f, 0},
                   {0.3f, 1, 1},
                   1.0f,
                   true,
                   {1, 0, 0},
                   0.65f,
                   {3.5f, 0.7f, 0},
                   0.9f},
        // A lift carries a body resting on it three units up.
        FollowCase{"LiftsUp",
                   {0, 0.7f, 0},
                   {0, 0, 0},
                   {0, 3, 0},
                   {4, 0.4f, 1},
                   1.0f,
                   false,
                   {0, 1, 0},
                   0.7f,
                   {0, 3.7f, 0},
                   0.02f},
        // A door slides shut under a falling body, which lands on it.
        FollowCase{"StopsAFallingBody",
                   {0, 8, 0},
                   {-3, 0, 0},
                   {0, 0, 0},
                   {2.5f, 0.3f, 1},
                   0.2f,
                   false,
                   {0, 1, 0},
                   0.65f,
                   {0, 0.65f, 0},
                   0.02f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- flight

struct LaunchCase {
    const char* name;
    float speed;
    bool fromFloor;  // launched from rest on a floor, as the animal is
};

class LaunchTest : public PhysicsTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, ReachesTheApexOfItsSpeedUnderTheGamesGravity) {
    const LaunchCase& c = GetParam();
    if (c.fromFloor)
        Box(Object("Floor", {0, 0, 0}), {4, 0.4f, 1});
    GameObject* body = Object("Animal", {0, 0.7f, 0});
    Rigidbody* rb = Body(body);
    rb->SetFreezePositionX(true);
    if (!c.fromFloor)
        rb->SetUseGravity(false);
    ContactRecorder* log = Record(body);
    Step(20);  // settled (or floating)
    const float startY = body->GetTransform().Position().y;
    log->calls.clear();
    rb->SetUseGravity(true);

    rb->SetVelocity({0, c.speed, 0});
    float apex = startY;
    int landingStep = -1;
    for (int i = 1; i <= 120 && landingStep < 0; ++i) {
        Step();
        apex = std::max(apex, body->GetTransform().Position().y);
        if (log->Count(Received::ContactBegin) > 0)
            landingStep = i;
    }
    const float expected = c.speed * c.speed / 110.0f;
    EXPECT_NEAR((apex - startY) / expected, 1.0f, 0.02f);
    if (c.fromFloor) {
        // Back on the floor after the flight time 2v/g, within a step.
        ASSERT_GT(landingStep, 0);
        EXPECT_NEAR(landingStep * 0.02f, 2.0f * c.speed / 55.0f, 0.021f);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, LaunchTest,
                         ::testing::Values(LaunchCase{"MaxFromFloor", 34, true},
                                           LaunchCase{"MinFromFloor", 15, true},
                                           LaunchCase{"MaxInFreeFlight", 34, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- continuous collision

enum class DoorKind { FollowsTransform, KinematicBody, DynamicBody };

struct TunnelCase {
    const char* name;
    float speed;
    DoorKind door;
    bool downward;
};

class TunnellingTest : public PhysicsTest, public ::testing::WithParamInterface<TunnelCase> {};

// A ball of 0.2 across moves further in one step than the ball and the door
// are thick together, so only continuous collision can stop it.
TEST_P(TunnellingTest, FastBodyNeverPassesThroughAThinDoor) {
    const TunnelCase& c = GetParam();
    constexpr float kHalfDoor = 0.15f, kRadius = 0.1f;
    GameObject* door = Object("Door", {0, 0, 0});
    Box(door, {4, 2 * kHalfDoor, 1});
    if (c.door != DoorKind::FollowsTransform) {
        Rigidbody* doorBody = door->AddComponent<Rigidbody>();
        doorBody->SetKinematic(c.door == DoorKind::KinematicBody);
        doorBody->SetUseGravity(false);
        doorBody->SetMass(1000);
        doorBody->SetFreezePositionX(true);
        doorBody->SetFreezePositionY(true);
        doorBody->SetFreezeRotation(true);
    }
    GameObject* ball = Object("Ball", {0, c.downward ? 3.0f : -3.0f, 0});
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    rb->SetContinuous(c.door == DoorKind::DynamicBody);
    ball->AddComponent<SphereCollider>()->SetRadius(kRadius);
    rb->SetVelocity({0, c.downward ? -c.speed : c.speed, 0});

    for (int i = 0; i < 60; ++i) {
        Step();
        const float y = ball->GetTransform().Position().y;
        if (c.downward) {
            ASSERT_GE(y, kHalfDoor + kRadius - 0.02f) << "step " << i;
        } else {
            ASSERT_LE(y, -kHalfDoor - kRadius + 0.02f) << "step " << i;
        }
    }
    if (c.downward) {
        EXPECT_NEAR(ball->GetTransform().Position().y, kHalfDoor + kRadius, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Doors, TunnellingTest,
    ::testing::Values(TunnelCase{"UpAtMaxJumpSpeed", 34, DoorKind::FollowsTransform, false},
                      TunnelCase{"DownAtMaxJumpSpeed", 34, DoorKind::FollowsTransform, true},
                      TunnelCase{"DownAtTopSpeed", 100, DoorKind::FollowsTransform, true},
                      TunnelCase{"UpIntoKinematicBody", 60, DoorKind::KinematicBody, false},
                      TunnelCase{"DownOntoDynamicBody", 60, DoorKind::DynamicBody, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- constraints

class ConstraintTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// On a 30 degree slope a free box slides down; the animal's constraints keep
// it where it landed, upright.
TEST_P(ConstraintTest, FrozenXAndRotationKeepABodyOnASlopeInPlace) {
    const bool frozen = GetParam();
    GameObject* slope = Object("Slope", {0, 0, 0});
    slope->GetTransform().SetRotation(Quaternion::Euler(0, 0, 30));
    Box(slope, {20, 0.4f, 1});
    GameObject* body = Object("Animal", {0, 2, 0});
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    Box(body, {1, 1, 1});
    rb->SetFreezePositionX(frozen);
    rb->SetFreezeRotation(frozen);

    Step(40);  // lands at once, then either rests or slides on down the slope
    const Transform& t = body->GetTransform();
    if (frozen) {
        EXPECT_EQ(t.Position().x, 0.0f);
        EXPECT_EQ(t.Rotation(), Quaternion::Identity());
        EXPECT_EQ(rb->Velocity().x, 0.0f);
        EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-3f);
        // It rests on its lower right corner, where the slope's top is at
        // 0.5 tan 30 + 0.2 / cos 30.
        const float angle = 30 * Mathf::DEG2RAD;
        EXPECT_NEAR(t.Position().y, 0.5f * std::tan(angle) + 0.2f / std::cos(angle) + 0.5f, 0.02f);
    } else {
        EXPECT_LT(t.Position().x, -1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, ConstraintTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Frozen" : "Free"; });

// A script that places the animal elsewhere (a new level, a swap) moves
// where its frozen axis is held; releasing the axis lets it move again.
TEST_F(PhysicsTest, FrozenAxisFollowsAScriptMoveAndCanBeReleased) {
    Box(Object("Floor", {0, 0, 0}), {40, 0.4f, 1});
    GameObject* body = Object("Animal", {0, 0.7f, 0});
    Rigidbody* rb = Body(body);
    rb->SetFreezePositionX(true);
    Step(5);
    body->GetTransform().SetPosition({5, 0.7f, 0});
    Step(20);
    EXPECT_EQ(body->GetTransform().Position().x, 5.0f);
    EXPECT_NEAR(body->GetTransform().Position().y, 0.7f, 0.01f);

    rb->SetFreezePositionX(false);
    rb->SetVelocity({4, 0, 0});
    Step(10);
    EXPECT_GT(body->GetTransform().Position().x, 5.5f);
}

}  // namespace
}  // namespace physics_test
