// The world itself: which world components join, its gravity setting, and
// how its step sits in the engine's fixed step.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "PhysicsTestRig.h"
#include "host/core/Log.h"

namespace physics_test {
namespace {

// Counts the frames its routine saw, so a test can tell which engine resumed it.
class FrameCounter : public Component {
public:
    int frames = 0;

protected:
    void OnStart() override { StartRoutine(Count()); }

private:
    Routine Count() {
        while (true) {
            co_await next_frame();
            ++frames;
        }
    }
};

// The engine builds its world before any object can exist, so a body made
// right after the engine joins it (it once never did when made before a
// separately built world).
TEST(PhysicsWorldOwnership, ABodyMadeRightAfterItsEngineJoinsItsWorldAndFalls) {
    Engine engine;
    GameObject* stone = engine.CreateGameObject("Stone");
    PhysicsTest::Body(stone);
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(0.02f);
    ASSERT_NE(engine.Physics(), nullptr);
    EXPECT_EQ(engine.Physics()->BodyCount(), 1);
    EXPECT_LT(stone->GetTransform().Position().y, -1.0f);
}

// Two engines, each with its world: a body and a routine belong to their
// own object's engine, whichever engine was made last.
TEST(PhysicsWorldOwnership, EachEngineRunsOnlyItsOwnBodiesAndRoutines) {
    Engine first;
    Engine second;
    GameObject* stone = first.CreateGameObject("Stone");
    PhysicsTest::Body(stone);
    auto* counter = first.CreateGameObject("Counter")->AddComponent<FrameCounter>();
    first.RunFrame(0.02f);
    EXPECT_EQ(first.Physics()->BodyCount(), 1);
    EXPECT_EQ(second.Physics()->BodyCount(), 0);

    const float before = stone->GetTransform().Position().y;
    const int seen = counter->frames;
    for (int i = 0; i < 10; ++i)
        second.RunFrame(0.02f);
    EXPECT_EQ(stone->GetTransform().Position().y, before) << "the other engine moved it";
    EXPECT_EQ(counter->frames, seen) << "the other engine resumed its routine";

    for (int i = 0; i < 10; ++i)
        first.RunFrame(0.02f);
    EXPECT_LT(stone->GetTransform().Position().y, before - 0.1f);
    EXPECT_EQ(counter->frames, seen + 10);
}

TEST(PhysicsWorldOwnership, AnEngineWithoutPhysicsSaysSoAndItsBodiesStayInert) {
    LogCapture log;
    Engine engine(EngineConfig{}.WithoutPhysics());
    EXPECT_EQ(engine.Physics(), nullptr);
    GameObject* stone = engine.CreateGameObject("Stone");
    PhysicsTest::Body(stone);
    engine.RunFrame(0.02f);
    EXPECT_EQ(stone->GetTransform().Position().y, 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "without physics"), 1);
}

// A frame of 0.06 s runs three fixed steps; before each world step the
// components' physics-step calls run and see the pose of the step before.
class Thruster : public Component {
public:
    std::vector<float> seenY;

protected:
    void OnPhysicsStep() override {
        seenY.push_back(GetTransform().Position().y);
        GetGameObject().GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    }
};

TEST_F(PhysicsTest, PhysicsStepCallsRunBeforeEachWorldStep) {
    GameObject* body = Object("Rocket", {0, 0, 0});
    Body(body)->SetUseGravity(false);
    Thruster* thruster = body->AddComponent<Thruster>();
    engine.RunFrame(0.06f);
    ASSERT_EQ(thruster->seenY.size(), 3u);
    EXPECT_NEAR(thruster->seenY[0], 0.0f, 1e-5f);
    EXPECT_NEAR(thruster->seenY[1], 0.1f, 1e-5f);
    EXPECT_NEAR(thruster->seenY[2], 0.2f, 1e-5f);
    EXPECT_NEAR(body->GetTransform().Position().y, 0.3f, 1e-5f);
}

TEST_F(PhysicsTest, FreeFallFollowsTheGamesGravityExactly) {
    EXPECT_EQ(world.Gravity(), (Vector3{0, -55, 0}));
    GameObject* body = Object("Stone", {0, 0, 0});
    Rigidbody* rb = Body(body);
    Step(50);  // one second
    EXPECT_NEAR(body->GetTransform().Position().y, -27.5f, 0.01f);
    EXPECT_NEAR(rb->Velocity().y, -55.0f, 0.01f);
}

TEST(PhysicsWorldGravity, NonFiniteGravityIsLoggedAndIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    Engine engine(EngineConfig{}.WithPhysics({{0, nan, 0}}));
    PhysicsWorld& world = *engine.Physics();
    EXPECT_EQ(log.Count(LogLevel::Error, "gravity"), 1);
    EXPECT_EQ(world.Gravity(), PhysicsWorld::kDefaultGravity);

    world.SetGravity({0, -10, 0});
    world.SetGravity({std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Error, "gravity"), 2);
    EXPECT_EQ(world.Gravity(), (Vector3{0, -10, 0}));

    GameObject* body = GameObject::Create("Stone");
    body->AddComponent<Rigidbody>();
    body->AddComponent<BoxCollider>();
    for (int i = 0; i < 50; ++i)
        engine.RunFrame(0.02f);
    EXPECT_NEAR(body->GetTransform().Position().y, -5.0f, 0.01f);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace physics_test
