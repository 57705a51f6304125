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

TEST(PhysicsWorldRegistry, CurrentIsTheNewestLiveWorldWhateverOrderTheyGo) {
    Engine engine;
    auto first = std::make_unique<PhysicsWorld>(engine);
    auto second = std::make_unique<PhysicsWorld>(engine);
    EXPECT_EQ(PhysicsWorld::Current(), second.get());
    first.reset();
    EXPECT_EQ(PhysicsWorld::Current(), second.get());
    second.reset();
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);

    auto third = std::make_unique<PhysicsWorld>(engine);
    auto fourth = std::make_unique<PhysicsWorld>(engine);
    fourth.reset();
    EXPECT_EQ(PhysicsWorld::Current(), third.get());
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
    Engine engine;
    PhysicsWorld world(engine, {0, nan, 0});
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
