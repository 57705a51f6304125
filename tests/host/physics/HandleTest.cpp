// The world's tables and the handles components hold into them: a handle
// given back goes stale and resolves to none, also once its slot holds
// another component; a handle of another world and a step from inside a
// contact call are programmer errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestRig.h"
#include "support/ExpectCheck.h"

namespace physics_test {
namespace {

// ---------------------------------------------------------------- stale handles

// How a component leaves the world and comes back (or not).
struct LeaveCase {
    const char* name;
    std::function<void(GameObject&, Component&)> leave;
    std::function<void(GameObject&, Component&)> comeBack;  // empty: it never does
};

const LeaveCase kLeaveCases[] = {
    {"ComponentDisabled", [](GameObject&, Component& c) { c.SetEnabled(false); },
     [](GameObject&, Component& c) { c.SetEnabled(true); }},
    {"ObjectDeactivated", [](GameObject& go, Component&) { go.SetActive(false); },
     [](GameObject& go, Component&) { go.SetActive(true); }},
    {"ObjectDestroyed", [](GameObject& go, Component&) { DestroyImmediate(&go); }, nullptr},
};

class StaleHandleTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {
public:
    // Makes `T` on a fresh object, lets it leave (and come back), then makes a
    // second `T` that takes the freed slot; the first handle never resolves again.
    template <class T, class Handle>
    void Check(const std::function<T*(GameObject*)>& make) {
        const LeaveCase& c = GetParam();
        GameObject* go = Object("First", {0, 0, 0});
        T* first = make(go);
        const Handle old = first->Handle();
        ASSERT_FALSE(old.IsNone());
        ASSERT_EQ(world.Find(old), first);

        c.leave(*go, *first);
        EXPECT_EQ(world.Find(old), nullptr) << "the handle of a component that left";
        T* again = nullptr;
        if (c.comeBack) {
            EXPECT_TRUE(first->Handle().IsNone());
            c.comeBack(*go, *first);
            again = first;
        } else {
            again = make(Object("Second", {5, 0, 0}));
        }
        const Handle fresh = again->Handle();
        // The freed slot is taken again, under a new generation.
        EXPECT_EQ(fresh.index, old.index);
        EXPECT_NE(fresh.generation, old.generation);
        EXPECT_EQ(world.Find(fresh), again);
        EXPECT_EQ(world.Find(old), nullptr) << "the old handle reaches the slot's new component";
        Step(2);
        EXPECT_EQ(world.Find(old), nullptr);
        EXPECT_EQ(world.Find(fresh), again);
    }
};

TEST_P(StaleHandleTest, ABodysOldHandleResolvesToNone) {
    Check<Rigidbody, BodyHandle>([](GameObject* go) { return Body(go); });
    EXPECT_EQ(world.BodyCount(), 1);
}

TEST_P(StaleHandleTest, AFollowingCollidersOldHandleResolvesToNone) {
    Check<BoxCollider, ColliderHandle>([](GameObject* go) { return Box(go, {1, 1, 1}); });
    EXPECT_EQ(world.ColliderCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, StaleHandleTest, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A body that comes back is a new entry: it falls from where it was put, and
// its colliders are bound to it again through its new handle.
// Colliders that leave before the step that would bind them are skipped, and
// one that takes a freed slot meanwhile is bound once, like the others.
TEST_F(PhysicsTest, CollidersThatLeaveBeforeTheirFirstStepAreSkipped) {
    std::vector<GameObject*> gates;
    for (int i = 0; i < 5; ++i) {
        gates.push_back(Object("Gate" + std::to_string(i), {2.0f * i, 0, 0}));
        Box(gates.back(), {1, 1, 1}, true);
    }
    DestroyImmediate(gates[1]);
    gates[3]->SetActive(false);
    GameObject* late = Object("Late", {2, 0, 0});  // takes a freed slot
    Box(late, {1, 1, 1}, true);
    gates[4]->SetActive(false);
    gates[4]->SetActive(true);  // leaves and queues again, at the back
    GameObject* probe = Object("Probe", {4, 0, 0});
    Rigidbody* rb = Body(probe, {12, 1, 1});
    rb->SetUseGravity(false);
    ContactRecorder* probeLog = Record(probe);

    Step();
    std::vector<std::string> entered;
    for (const Received& r : probeLog->calls) {
        if (r.kind == Received::TriggerEnter)
            entered.push_back(r.other);
    }
    std::sort(entered.begin(), entered.end());
    EXPECT_EQ(entered, (std::vector<std::string>{"Gate0", "Gate2", "Gate4", "Late"}));
    gates[3]->SetActive(true);
    Step();
    EXPECT_EQ(probeLog->Count(Received::TriggerEnter), 5);
}

TEST_F(PhysicsTest, ABodyEnabledAgainWorksThroughItsNewHandle) {
    GameObject* go = Object("Stone", {0, 0, 0});
    Rigidbody* rb = Body(go);
    rb->SetUseGravity(false);
    Step(2);
    ASSERT_EQ(rb->AttachedColliders().size(), 1u);
    const BodyHandle old = rb->Handle();

    rb->SetEnabled(false);
    EXPECT_TRUE(rb->AttachedColliders().empty());
    EXPECT_EQ(go->GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
    rb->SetEnabled(true);
    rb->SetVelocity({0, -5, 0});
    EXPECT_NE(rb->Handle(), old);
    Step(10);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
    ASSERT_EQ(rb->AttachedColliders().size(), 1u);
    EXPECT_NEAR(go->GetTransform().Position().y, -1.0f, 1e-4f);
}

// ---------------------------------------------------------------- programmer errors

// A handle no world gave out, or one of another world: each one a check.
struct ForeignCase {
    const char* name;
    std::function<BodyHandle(const BodyHandle& own, const BodyHandle& others)> make;
    const char* fragment;
};

class ForeignHandleTest : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignHandleTest, IsAProgrammerError) {
    Engine first;
    Engine second;
    Rigidbody* mine = PhysicsTest::Body(second.CreateGameObject("Mine"));
    Rigidbody* theirs = PhysicsTest::Body(first.CreateGameObject("Theirs"));
    // Both sit in slot 0 of their worlds, under the same generation.
    ASSERT_EQ(mine->Handle().index, theirs->Handle().index);
    ASSERT_EQ(mine->Handle().generation, theirs->Handle().generation);
    const BodyHandle handle = GetParam().make(mine->Handle(), theirs->Handle());
    PhysicsWorld& world = *second.Physics();
    EXPECT_HOST_CHECK_FAILS((void)world.Find(handle), GetParam().fragment);
    if constexpr (!kHardChecks) {
        LogCapture log;
        EXPECT_EQ(world.Find(handle), nullptr);
    }
    EXPECT_EQ(world.Find(mine->Handle()), mine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignHandleTest,
    ::testing::Values(ForeignCase{"OfAnotherWorld",
                                  [](const BodyHandle&, const BodyHandle& others) {
                                      return others;
                                  },
                                  "other than the one that gave it out"},
                      ForeignCase{"NeverGivenOut",
                                  [](const BodyHandle& own, const BodyHandle&) {
                                      return BodyHandle{own.index + 100, own.generation, own.world};
                                  },
                                  "never gave out"}),
    [](const auto& info) { return std::string(info.param.name); });

// Stepping the world from inside one of its own contact calls is refused.
TEST_F(PhysicsTest, StepFromInsideAContactCallIsAProgrammerError) {
    Box(Object("Floor", {0, 0, 0}), {4, 0.4f, 1});
    GameObject* body = Object("Animal", {0, 0.8f, 0});
    Body(body);
    int nested = 0;
    Record(body)->onContactBegin = [&](const ContactInfo&) {
        if (nested++ == 0)
            world.Step(0.02f);
    };
    EXPECT_HOST_CHECK_FAILS(Step(30), "inside a step or a contact call");
    if constexpr (!kHardChecks) {
        // Refused: the world went on and the body came to rest on the floor.
        EXPECT_EQ(nested, 1);
        EXPECT_NEAR(body->GetTransform().Position().y, 0.7f, 0.01f);
    }
}

}  // namespace
}  // namespace physics_test
