// Contact and trigger calls: who receives them, how often, and that
// receivers may change the world inside them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "PhysicsTestRig.h"
#include "host/physics/MeshCollider.h"

namespace physics_test {
namespace {

// ---------------------------------------------------------------- landing

struct LandingCase {
    const char* name;
    // Every maker must end up with the same top, because the test expects the same resting height
    // of 0.2 + 0.5 = 0.7 for all shapes.
    std::function<void(GameObject* floor)> makeFloor;  // floor's top ends at y = 0.2
    std::function<void(GameObject* body)> makeBody;    // its bottom is 0.5 below its origin
};

class LandingTest : public PhysicsTest, public ::testing::WithParamInterface<LandingCase> {};

// Drops each body shape on each floor shape and compares both sides' records: one begin per side,
// mirrored normals, a contact point at the floor's top, then rest without drift.
TEST_P(LandingTest, FallingBodyRaisesOneBeginEachSideAndRestsOnTop) {
    GameObject* floor = Object("Floor", {0, 0, 0});
    GetParam().makeFloor(floor);
    GameObject* body = Object("Animal", {0, 3, 0});
    GetParam().makeBody(body);
    // The recorders go on before the first step, so no call can be missed.
    ContactRecorder* floorLog = Record(floor);
    ContactRecorder* bodyLog = Record(body);

    // Falling from 3 to 0.7 takes about 0.29 s, or 15 steps; the rest of the time would show any
    // bounce as additional calls.
    Step(150);  // 3 s: fall, land, settle

    // The list holds calls of every kind, so a size of 1 also excludes an end or a trigger call.
    // It is asserted because the lines below index element 0.
    ASSERT_EQ(floorLog->calls.size(), 1u);
    ASSERT_EQ(bodyLog->calls.size(), 1u);
    const Received& onFloor = floorLog->calls[0];
    const Received& onBody = bodyLog->calls[0];
    EXPECT_EQ(onFloor.kind, Received::ContactBegin);
    EXPECT_EQ(onBody.kind, Received::ContactBegin);
    EXPECT_EQ(onFloor.other, "Animal");
    EXPECT_EQ(onBody.other, "Floor");
    // Normals point from the other collider towards the receiver.
    EXPECT_NEAR(onBody.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(onFloor.normal.y, -1.0f, 1e-4f);
    EXPECT_GE(onBody.pointCount, 1);
    EXPECT_NEAR(onBody.firstPoint.y, 0.2f, 0.02f);

    auto* rb = body->GetComponent<Rigidbody>();
    EXPECT_NEAR(body->GetTransform().Position().y, 0.7f, 0.01f);
    EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-3f);
    // The height after settling is kept to compare against: 50 more steps must not let the body
    // sink or creep upwards.
    const float restY = body->GetTransform().Position().y;
    Step(50);
    EXPECT_FLOAT_EQ(body->GetTransform().Position().y, restY);
    EXPECT_EQ(bodyLog->calls.size(), 1u);  // staying in touch raises nothing more
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LandingTest,
    ::testing::Values(LandingCase{"BoxOnBox",
                                  [](GameObject* f) {
                                      PhysicsTest::Box(f, {4, 0.4f, 1});
                                  },
                                  [](GameObject* b) { PhysicsTest::Body(b); }},
                      LandingCase{"BoxOnScaledBox",
                                  [](GameObject* f) {
                                      // The scale multiplies the collider's size of 1, which gives
                                      // the same 4 by 0.4 box as the first case.
                                      f->GetTransform().SetLocalScale({4, 0.4f, 1});
                                      PhysicsTest::Box(f, {1, 1, 1});
                                  },
                                  [](GameObject* b) { PhysicsTest::Body(b); }},
                      LandingCase{"BoxOnMeshBounds",
                                  [](GameObject* f) {
                                      // The mesh collider is given nothing but a size here, and it
                                      // has to act as a box of that size.
                                      f->AddComponent<MeshCollider>()->SetSize({4, 0.4f, 1});
                                  },
                                  [](GameObject* b) { PhysicsTest::Body(b); }},
                      LandingCase{"SphereOnBox",
                                  [](GameObject* f) {
                                      PhysicsTest::Box(f, {4, 0.4f, 1});
                                  },
                                  [](GameObject* b) {
                                      b->AddComponent<Rigidbody>();
                                      // The radius of 0.5 puts the bottom 0.5 below the origin, as
                                      // with the box, so the expected heights hold for the sphere
                                      // too.
                                      b->AddComponent<SphereCollider>()->SetRadius(0.5f);
                                  }},
                      LandingCase{"BoxOnOffsetBox",
                                  [](GameObject* f) {
                                      // The object sits at y = -1 and its collider's centre is
                                      // offset by +1, so the box is back around y = 0 with its top
                                      // at 0.2. Ignoring the offset would let the body fall one
                                      // unit further.
                                      f->GetTransform().SetPosition({0, -1, 0});
                                      PhysicsTest::Box(f, {4, 0.4f, 1})->SetCenter({0, 1, 0});
                                  },
                                  [](GameObject* b) { PhysicsTest::Body(b); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each landing of a jump is a new contact: the pair parted in between.
TEST_F(PhysicsTest, PairThatPartsAndTouchesAgainBeginsAgain) {
    GameObject* floor = Object("Floor", {0, 0, 0});
    Box(floor, {4, 0.4f, 1});
    GameObject* body = Object("Animal", {0, 0.7f, 0});
    Rigidbody* rb = Body(body);
    ContactRecorder* floorLog = Record(floor);
    ContactRecorder* bodyLog = Record(body);
    Step(10);
    // The body starts in touch with the floor, and that already counts as the first begin.
    ASSERT_EQ(bodyLog->Count(Received::ContactBegin), 1);

    for (int jump = 0; jump < 2; ++jump) {
        rb->SetVelocity({0, 10, 0});
        Step(50);  // up and back down in 0.36 s, then resting
    }
    for (ContactRecorder* log : {floorLog, bodyLog}) {
        // One begin from the start and one from each of the two landings make 3. Only the two
        // take-offs part the pair, so there are 2 ends, and both sides must agree.
        EXPECT_EQ(log->Count(Received::ContactBegin), 3);
        EXPECT_EQ(log->Count(Received::ContactEnd), 2);
    }
    EXPECT_NEAR(body->GetTransform().Position().y, 0.7f, 0.01f);
}

// ---------------------------------------------------------------- triggers

TEST_F(PhysicsTest, SensorRaisesTriggerEnterOncePerEntryAndNoContact) {
    GameObject* gate = Object("Trigger", {0, 0, 0});
    // The gate reaches from y = -0.5 to 0.5. With the body's own half height of 0.5, the two
    // overlap while its centre is between -1 and 1.
    Box(gate, {3, 1, 1}, true);
    GameObject* body = Object("Animal", {0, -3, 0});
    Rigidbody* rb = Body(body);
    // With gravity off the speed stays constant, so the distances below can be worked out exactly.
    rb->SetUseGravity(false);
    ContactRecorder* gateLog = Record(gate);
    ContactRecorder* bodyLog = Record(body);

    rb->SetVelocity({0, 10, 0});
    // 25 steps of 0.02 s at speed 10 cover 5 units, from -3 to 2. That is past 1, so the body has
    // left the gate, and it also shows that the sensor did not stop it.
    Step(25);  // through and out above
    EXPECT_GT(body->GetTransform().Position().y, 1.0f);
    rb->SetVelocity({0, -10, 0});
    Step(25);  // back through, out below
    EXPECT_LT(body->GetTransform().Position().y, -1.0f);

    for (ContactRecorder* log : {gateLog, bodyLog}) {
        // One enter and one exit per pass, however many steps the overlap lasts.
        EXPECT_EQ(log->Count(Received::TriggerEnter), 2);
        EXPECT_EQ(log->Count(Received::TriggerExit), 2);
        EXPECT_EQ(log->Count(Received::ContactBegin), 0);
    }
    EXPECT_EQ(gateLog->calls[0].other, "Animal");
    EXPECT_EQ(bodyLog->calls[0].other, "Trigger");
}

// ---------------------------------------------------------------- disabled colliders

struct DisabledCase {
    const char* name;
    bool floorIsTrigger;
    bool disableBodyCollider;  // else the floor's
};

class DisabledColliderTest : public PhysicsTest,
                             public ::testing::WithParamInterface<DisabledCase> {};

// First shows that a pair with one collider off neither collides nor raises calls, then turns the
// collider on in the middle of an overlap and expects the begin or enter call one step later.
TEST_P(DisabledColliderTest, TakesPartInNothingUntilEnabledAgain) {
    const DisabledCase& c = GetParam();
    GameObject* floor = Object("Floor", {0, 0, 0});
    BoxCollider* floorBox = Box(floor, {4, 0.4f, 1}, c.floorIsTrigger);
    GameObject* body = Object("Animal", {0, 2, 0});
    Body(body);
    BoxCollider* bodyBox = body->GetComponent<BoxCollider>();
    ContactRecorder* floorLog = Record(floor);
    ContactRecorder* bodyLog = Record(body);

    BoxCollider* off = c.disableBodyCollider ? bodyBox : floorBox;
    off->SetEnabled(false);
    // In 0.4 s the body falls about 4.4 units, from 2 to around -2.4. Below -1 its top is under
    // the floor's bottom, so it must have gone right through.
    Step(20);  // falls through the floor
    EXPECT_LT(body->GetTransform().Position().y, -1.0f);
    EXPECT_TRUE(floorLog->calls.empty());
    EXPECT_TRUE(bodyLog->calls.empty());

    // Enabled again while overlapping: it takes part from the next step.
    body->GetTransform().SetPosition({0, 0.2f, 0});
    // The fall has left the body at about 22 units per second. It is stopped so that the next step
    // starts from a plain overlap at y = 0.2 and not from a fast pass.
    body->GetComponent<Rigidbody>()->SetVelocity({});
    off->SetEnabled(true);
    Step(1);
    const auto kind = c.floorIsTrigger ? Received::TriggerEnter : Received::ContactBegin;
    EXPECT_EQ(floorLog->Count(kind), 1);
    EXPECT_EQ(bodyLog->Count(kind), 1);
}

// These are all four combinations of the two flags, so each side is switched off once against a
// solid and once against a trigger floor.
INSTANTIATE_TEST_SUITE_P(Cases, DisabledColliderTest,
                         ::testing::Values(DisabledCase{"SolidFloorOff", false, false},
                                           DisabledCase{"TriggerFloorOff", true, false},
                                           DisabledCase{"BodyOffOverSolid", false, true},
                                           DisabledCase{"BodyOffOverTrigger", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Switching a collider off ends a contact silently. Code that pairs begin calls with end calls
// must not count on an end in this case.
TEST_F(PhysicsTest, ColliderDisabledWhileTouchingRaisesNoEnd) {
    GameObject* floor = Object("Floor", {0, 0, 0});
    BoxCollider* floorBox = Box(floor, {4, 0.4f, 1});
    GameObject* body = Object("Animal", {0, 0.7f, 0});
    Body(body);
    ContactRecorder* bodyLog = Record(body);
    Step(5);
    ASSERT_EQ(bodyLog->Count(Received::ContactBegin), 1);
    floorBox->SetEnabled(false);
    Step(5);
    // Counting calls of every kind makes sure that nothing else is raised in place of the end.
    EXPECT_EQ(bodyLog->calls.size(), 1u);
}

// ---------------------------------------------------------------- colliders on children

class ChildColliderTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// The body and the collider are on different objects here: the Rigidbody on the parent, the only
// box on its child. Both objects must hear of a contact, while the floor hears of it once.
TEST_P(ChildColliderTest, CallsReachTheChildAndTheBodysObject) {
    const bool floorIsTrigger = GetParam();
    GameObject* floor = Object("Floor", {0, 0, 0});
    Box(floor, {4, 0.4f, 1}, floorIsTrigger);
    GameObject* animal = Object("Animal", {0, 3, 0});
    Rigidbody* rb = animal->AddComponent<Rigidbody>();
    // Keeps the parent from tipping, so the feet stay straight below it and the 0.4 offset can be
    // checked at the end.
    rb->SetFreezeRotation(true);
    // The position is in world space: 2.6 is 0.4 below the parent at 3.
    GameObject* feet = Object("Feet", {0, 2.6f, 0}, &animal->GetTransform());
    BoxCollider* feetBox = Box(feet, {1, 0.2f, 1});
    ContactRecorder* floorLog = Record(floor);
    ContactRecorder* animalLog = Record(animal);
    ContactRecorder* feetLog = Record(feet);
    Step(1);
    // The child has no Rigidbody of its own, so its collider must have found the one on the
    // parent.
    EXPECT_EQ(feetBox->AttachedRigidbody(), rb);

    Step(60);
    const auto kind = floorIsTrigger ? Received::TriggerEnter : Received::ContactBegin;
    EXPECT_EQ(feetLog->Count(kind), 1);
    EXPECT_EQ(animalLog->Count(kind), 1);
    ASSERT_EQ(floorLog->Count(kind), 1);
    // The other side is named by the object that holds the collider, not by the one that holds the
    // body.
    EXPECT_EQ(floorLog->calls[0].other, "Feet");
    EXPECT_EQ(animalLog->calls[0].other, "Floor");
    // A trigger floor does not hold the body up, so there is no resting height to check in that
    // case.
    if (!floorIsTrigger) {
        // The feet rest on the floor; the body's origin is 0.4 above them.
        EXPECT_NEAR(feet->GetTransform().Position().y, 0.3f, 0.01f);
        EXPECT_NEAR(animal->GetTransform().Position().y, 0.7f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Floors, ChildColliderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Trigger" : "Solid"; });

// ---------------------------------------------------------------- changes inside calls

struct ReceiverCase {
    const char* name;
    // Runs in the first contact-begin call received (by whichever side comes first).
    std::function<void(ContactRecorder& self, const ContactInfo& c)> act;
    // Counts the acting call too. With four receivers in the test, 4 means nobody was skipped and
    // 1 means all calls after the first were.
    int expectedCalls;  // contact-begin calls received in all
};

class ReceiverChangesTest : public PhysicsTest,
                            public ::testing::WithParamInterface<ReceiverCase> {};

// Four receivers share one contact, and the first one called changes the world. The count then
// shows which of the remaining calls were still made.
TEST_P(ReceiverChangesTest, LaterCallsSkipWhatIsGone) {
    GameObject* floor = Object("Floor", {0, 0, 0});
    Box(floor, {4, 0.4f, 1});
    GameObject* body = Object("Animal", {0, 1.5f, 0});
    Body(body);
    int calls = 0;
    bool acted = false;
    for (GameObject* go : {floor, body}) {
        // With two receivers each, the test also covers the second receiver on the side that
        // acted, not just the other side.
        for (int i = 0; i < 2; ++i) {  // two receivers per object
            ContactRecorder* log = Record(go);
            // The recorder pointer is captured by value because it changes with each pass of the
            // loop; the counters are shared by reference and outlive the steps below.
            log->onContactBegin = [&, log](const ContactInfo& c) {
                ++calls;
                // The exchange returns the old value, so act runs in the first call only. The
                // count goes up before it, since act may destroy the receiver that is running.
                if (!std::exchange(acted, true))
                    GetParam().act(*log, c);
            };
        }
    }
    // The body falls 0.8 units in about 0.17 s, or 9 steps. The remaining steps would reveal a
    // call that arrives late.
    Step(60);
    EXPECT_EQ(calls, GetParam().expectedCalls);
}

// Destroying an object at once or disabling either collider drops the three calls still to come,
// on both sides. Destroy waits for the end of the frame, so all four are made. Removing only the
// recorder that was just called takes nothing from the other three, which again gives 4.
INSTANTIATE_TEST_SUITE_P(
    Actions, ReceiverChangesTest,
    ::testing::Values(
        ReceiverCase{"Nothing", [](ContactRecorder&, const ContactInfo&) {}, 4},
        ReceiverCase{
            "DestroyOtherNow",
            [](ContactRecorder&, const ContactInfo& c) { DestroyImmediate(c.otherObject); }, 1},
        ReceiverCase{"DestroySelfNow",
                     [](ContactRecorder& self, const ContactInfo&) {
                         // The receiver destroys its own object while its call is still running,
                         // so the code that makes the calls must not touch that object or its
                         // second recorder afterwards.
                         DestroyImmediate(&self.GetGameObject());
                     },
                     1},
        ReceiverCase{"DestroyOtherAtFrameEnd",
                     [](ContactRecorder&, const ContactInfo& c) { Destroy(c.otherObject); }, 4},
        ReceiverCase{"DisableOtherCollider",
                     [](ContactRecorder&, const ContactInfo& c) { c.other->SetEnabled(false); }, 1},
        ReceiverCase{
            "DisableOwnCollider",
            [](ContactRecorder&, const ContactInfo& c) { c.thisCollider->SetEnabled(false); }, 1},
        ReceiverCase{"DestroyOwnRecorder",
                     [](ContactRecorder& self, const ContactInfo&) { DestroyImmediate(&self); },
                     4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
