// The object pool: copies made up front, named like the template and
// waiting inactive under the default parent; handing out under a parent,
// returning, fixed and dynamic sizes, copies lost while idle, and clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/Pool.h"
#include "host/core/Log.h"
#include "host/render/SpriteRenderer.h"
#include "host/ui/Text.h"
#include "support/ExpectCheck.h"

namespace {

using OBGameplay::Pool;
using toolkit_test::ToolkitTest;
using toolkit_test::VecNear;

// Template, idle parent and hand sit at different places, so a position tells which parent applies
// and whether the world position was kept: the template's local (5, 6, 0) is (105, 6, 0) in the
// world under the idle parent and (5, 56, 0) under the hand.
class PoolTest : public ToolkitTest {
protected:
    PoolTest() {
        host::GameObject* t = engine.CreateGameObject("Coin");
        t->GetTransform().SetLocalPosition({5, 6, 0});
        prefab = t->AddComponent<host::SpriteRenderer>();
        idle = &engine.CreateGameObject("Idle")->GetTransform();
        idle->SetPosition({100, 0, 0});
        hand = &engine.CreateGameObject("Hand")->GetTransform();
        hand->SetPosition({0, 50, 0});
    }

    host::SpriteRenderer* prefab = nullptr;
    host::Transform* idle = nullptr;
    host::Transform* hand = nullptr;
};

TEST_F(PoolTest, MakesTheInitialCopiesInactiveUnderTheDefaultParentNamedLikeTheTemplate) {
    // Zero and negative sizes both give an empty pool rather than an error.
    for (int size : {-3, 0, 1, 4}) {
        SCOPED_TRACE(size);
        Pool pool(false, prefab, size, idle);
        const int expected = size > 0 ? size : 0;
        EXPECT_EQ(pool.IdleCount(), expected);
        std::vector<host::SpriteRenderer*> copies;
        for (host::Transform* child : idle->Children()) {
            EXPECT_EQ(child->GetGameObject().GetName(), "Coin") << "no copy suffix";
            EXPECT_FALSE(child->GetGameObject().ActiveSelf());
            // Local values apply under the parent: the world position is not kept.
            EXPECT_TRUE(VecNear(child->LocalPosition(), {5, 6, 0}, 1e-5f));
        }
        EXPECT_EQ(static_cast<int>(idle->Children().size()), expected);
        pool.Clear();
        // Clear empties the queue at once, but the objects go when a frame runs. Without it the
        // next size would still count the old copies among the children.
        Frames(1);
    }
}

TEST_F(PoolTest, AFixedPoolHandsOutItsElementsThenNoneAndAReturnedOneAgain) {
    Pool pool(false, prefab, 2, idle);
    auto* a = pool.GetElement<host::SpriteRenderer>(hand, false);
    auto* b = pool.GetElement<host::SpriteRenderer>(hand, false);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The template is only copied from; it never enters the queue itself.
    EXPECT_NE(a, prefab);
    EXPECT_EQ(pool.GetElement<host::SpriteRenderer>(hand, false), nullptr) << "fixed size, empty";
    EXPECT_EQ(pool.IdleCount(), 0);

    pool.ReturnElement(a);
    // Returning does three things: it deactivates the object, moves it back under the default
    // parent and queues it. The next request undoes the first two.
    EXPECT_FALSE(a->GetGameObject().ActiveSelf());
    EXPECT_EQ(a->GetTransform().Parent(), idle);
    EXPECT_EQ(pool.IdleCount(), 1);

    auto* again = pool.GetElement<host::SpriteRenderer>(hand, false);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(again->GetTransform().Parent(), hand);
}

TEST_F(PoolTest, HandingOutAndReturningKeepOrChangeTheWorldPositionAsAsked) {
    Pool pool(false, prefab, 2, idle);
    // Idle copies sit at the template's local position under the idle parent.
    const host::Vector3 idleWorld{105, 6, 0};
    // True keeps the world position, so the copy stays at 100 + 5 on x although its parent is now
    // the hand.
    auto* kept = pool.GetElement<host::SpriteRenderer>(hand, true);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(VecNear(kept->GetTransform().Position(), idleWorld, 1e-4f));
    // False keeps the local position instead: (0, 50, 0) + (5, 6, 0) = (5, 56, 0).
    auto* local = pool.GetElement<host::SpriteRenderer>(hand, false);
    ASSERT_TRUE(local);
    EXPECT_TRUE(VecNear(local->GetTransform().Position(), {5, 56, 0}, 1e-4f));

    // Returning keeps the world position.
    pool.ReturnElement(local);
    // To stay in place under the idle parent the local position becomes (-95, 56, 0). A returned
    // copy does not go back to the template's local position, so whoever takes it next with false
    // gets this one.
    EXPECT_TRUE(VecNear(local->GetTransform().Position(), {5, 56, 0}, 1e-4f));
}

TEST_F(PoolTest, WithoutAParentTheDefaultParentIsUsedAndTheQueueIsFirstInFirstOut) {
    Pool pool(false, prefab, 3, idle);
    // Read before the first request, while the children of the idle parent still stand in the
    // order in which the copies were queued.
    std::vector<host::SpriteRenderer*> order;
    for (host::Transform* child : idle->Children())
        order.push_back(child->GetGameObject().GetComponent<host::SpriteRenderer>());
    auto* first = pool.GetElement<host::SpriteRenderer>();
    ASSERT_EQ(first, order[0]);
    EXPECT_EQ(first->GetTransform().Parent(), idle);
    EXPECT_TRUE(first->GetGameObject().ActiveSelf());
    // A return goes to the back of the queue, so the two copies that were never handed out come
    // first.
    pool.ReturnElement(first);
    EXPECT_EQ(pool.GetElement<host::SpriteRenderer>(nullptr, false), order[1]);
    EXPECT_EQ(pool.GetElement<host::SpriteRenderer>(nullptr, false), order[2]);
    EXPECT_EQ(pool.GetElement<host::SpriteRenderer>(nullptr, false), first) << "returned last";
}

TEST_F(PoolTest, TheQueueStaysFirstInFirstOutAcrossManyReturnsInAnyOrder) {
    // More returns than the queue first has room for, while its front has
    // moved on: the order handed out is the order returned.
    Pool pool(true, prefab, 3, idle);
    std::vector<host::SpriteRenderer*> out;
    // Three requests are served from the idle copies and the other 17 each make a new one, since
    // nothing is returned in between.
    for (int i = 0; i < 20; ++i)
        out.push_back(pool.GetElement<host::SpriteRenderer>(hand, false));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<host::SpriteRenderer*> returned;
        for (size_t i = 0; i < out.size(); ++i) {
            // 7 and 20 share no factor, so the step visits each index exactly once: 0, 7, 14, 1, 8
            // and so on in round 0. With a count divisible by 7, elements would be returned twice.
            host::SpriteRenderer* e = out[(i * 7 + static_cast<size_t>(round)) % out.size()];
            pool.ReturnElement(e);
            returned.push_back(e);
        }
        // The pool keeps all the copies it made; the initial size of 3 is not an upper limit for
        // what it takes back.
        EXPECT_EQ(pool.IdleCount(), 20);
        // Refilled in the order handed out, so the next round shuffles an already shuffled list
        // and the orders differ between rounds.
        out.clear();
        for (host::SpriteRenderer* want : returned) {
            host::SpriteRenderer* got = pool.GetElement<host::SpriteRenderer>(hand, false);
            EXPECT_EQ(got, want);
            out.push_back(got);
        }
        EXPECT_EQ(pool.IdleCount(), 0);
    }
}

TEST_F(PoolTest, TheTypeCheckHoldsAfterEarlierRequestsOfOtherTypes) {
    Pool pool(false, prefab, 2, idle);
    host::GameObject* foreign = engine.CreateGameObject("Label");
    host::Text* text = foreign->AddComponent<host::Text>();
    // Each step asks for the front element as a type; `fits` says whether it is one.
    struct Step {
        const char* as;
        bool fits;
    };
    // A base class of the pooled type is accepted and an unrelated type refused. The mixed order
    // shows that an earlier accepted or refused request does not influence the check of a later
    // one.
    const Step steps[] = {
        {"sprite", true}, {"text", false}, {"renderer", true}, {"sprite", true}, {"text", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.as);
        // Reset in each step, so that it is still null after a refused request and the comparison
        // with `fits` holds.
        host::Component* got = nullptr;
        const std::string as = step.as;
        if (as == "sprite") {
            got = pool.GetElement<host::SpriteRenderer>(hand, false);
        } else if (as == "renderer") {
            got = pool.GetElement<host::Renderer>(hand, false);
        } else {
            EXPECT_HOST_CHECK_FAILS(got = pool.GetElement<host::Text>(hand, false),
                                    "not of the pooled");
        }
        EXPECT_EQ(got != nullptr, step.fits);
        if (got)
            pool.ReturnElement(got);
        EXPECT_EQ(pool.IdleCount(), 2) << "handed out and back, or kept";
    }
    // A component of another type returned to the pool is checked as what it is.
    pool.GetElement<host::SpriteRenderer>(hand, false);
    // Both copies have now been taken, so the returned text is the sole element and therefore the
    // front of the queue.
    pool.GetElement<host::SpriteRenderer>(hand, false);
    // ReturnElement takes any component without complaint; the type is checked when an element is
    // asked for.
    pool.ReturnElement(text);
    // With hard checks a failed check cannot be followed by further calls on the same pool, so the
    // state afterwards is looked at only without them.
    if constexpr (!host::kHardChecks) {
        EXPECT_HOST_CHECK_FAILS(pool.GetElement<host::SpriteRenderer>(hand, false),
                                "not of the pooled");
        // The element is compared by its own type, not the template's, so asking for a Text
        // succeeds here. That the element is still there also shows the refused request before it
        // did not remove it.
        EXPECT_EQ(pool.GetElement<host::Text>(hand, false), text);
    }
}

TEST_F(PoolTest, ADynamicPoolMakesANewCopyNamedExactlyLikeTheTemplate) {
    // With no initial copies each request has to take the path that makes a new one, which is then
    // active and placed directly under the given parent.
    Pool pool(true, prefab, 0, idle);
    EXPECT_EQ(pool.IdleCount(), 0);
    std::vector<host::SpriteRenderer*> got;
    for (int i = 0; i < 3; ++i) {
        auto* e = pool.GetElement<host::SpriteRenderer>(hand, false);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetGameObject().GetName(), "Coin");
        EXPECT_EQ(e->GetTransform().Parent(), hand);
        EXPECT_TRUE(e->GetGameObject().ActiveInHierarchy());
        got.push_back(e);
    }
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[1], got[2]);
    EXPECT_EQ(static_cast<int>(hand->Children().size()), 3);
}

TEST_F(PoolTest, ACopyDestroyedWhileIdleIsSkipped) {
    Pool pool(false, prefab, 2, idle);
    // The first child is also the front of the queue, so the request below meets the destroyed
    // copy before the living one.
    host::GameObject* gone = &idle->Children().front()->GetGameObject();
    host::GameObject* left = &idle->Children().back()->GetGameObject();
    engine.DestroyImmediate(gone);
    auto* e = pool.GetElement<host::SpriteRenderer>(hand, false);
    ASSERT_TRUE(e);
    EXPECT_EQ(&e->GetGameObject(), left);
    // A fixed pool does not replace a lost copy: of two, one was destroyed and one is out, so none
    // is left.
    EXPECT_EQ(pool.GetElement<host::SpriteRenderer>(hand, false), nullptr);
}

TEST_F(PoolTest, ADynamicPoolWhoseTemplateIsGoneHandsOutNoneWithAnError) {
    Pool pool(true, prefab, 0, idle);
    // The pool starts empty, so a request needs the template. With idle copies queued, the missing
    // template would not show yet.
    engine.DestroyImmediate(&prefab->GetGameObject());
    host::LogCapture log;
    EXPECT_EQ(pool.GetElement<host::SpriteRenderer>(hand, false), nullptr);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "template is gone"), 1);
}

TEST_F(PoolTest, AskingForAnotherTypeHandsOutNoneAndKeepsTheElement) {
    Pool pool(false, prefab, 1, idle);
    EXPECT_HOST_CHECK_FAILS(pool.GetElement<host::Text>(hand, false), "not of the pooled");
    if constexpr (!host::kHardChecks) {
        // The type is checked before the element leaves the queue, so a refused request costs
        // nothing and the right type still gets it.
        EXPECT_EQ(pool.IdleCount(), 1) << "the element stays queued, not lost";
        EXPECT_NE(pool.GetElement<host::SpriteRenderer>(hand, false), nullptr);
    }
}

TEST_F(PoolTest, ClearDestroysTheIdleCopiesAndLeavesTheHandedOutOnes) {
    Pool pool(false, prefab, 3, idle);
    auto* out = pool.GetElement<host::SpriteRenderer>(hand, false);
    ASSERT_TRUE(out);
    // Taken after one copy was handed out, so Clear may remove exactly the two idle ones: 3 - 1 =
    // 2.
    const int before = engine.LiveObjectCount();
    pool.Clear();
    EXPECT_EQ(pool.IdleCount(), 0);
    Frames(1);
    EXPECT_EQ(engine.LiveObjectCount(), before - 2) << "the idle copies' objects are gone";
    EXPECT_TRUE(idle->Children().empty());
    EXPECT_TRUE(out->IsAlive());
    // Clearing does not refill the pool. A fixed one hands out nothing more until an element is
    // returned to it.
    EXPECT_EQ(pool.GetElement<host::SpriteRenderer>(hand, false), nullptr);
    pool.ReturnElement(nullptr);  // ignored
    EXPECT_EQ(pool.IdleCount(), 0);
}

}  // namespace
