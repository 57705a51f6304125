// Instantiate: deep copies with references inside the tree remapped to the
// copies, references outside kept, and the lifecycle starting only after.

#include <gtest/gtest.h>

#include "host/core/Log.h"
#include "host/data/Instantiate.h"
#include "host/data/Resources.h"
#include "host/data/TestTypes.h"
#include "support/ExpectCheck.h"

namespace {

using host::GameObject;
using host::LogCapture;
using host::LogLevel;
using host::Vector3;
using testtypes::Probe;

// Builds a small tree and one object beside it, and points the probes' reference fields at targets
// on both sides of that border. The tests compare the copies with the values set here, so changing
// one of them changes what the tests must expect.
class InstantiateTest : public ::testing::Test {
protected:
    InstantiateTest() {
        testtypes::UseTestData();
        // Root (Probe) -> Child (Probe, disabled) -> Grandchild (inactive); Outside apart.
        root = GameObject::Create("Root");
        child = GameObject::Create("Child", &root->GetTransform());
        grandchild = GameObject::Create("Grandchild", &child->GetTransform());
        outside = GameObject::Create("Outside");
        grandchild->SetActive(false);
        root->SetTag("Player");
        root->SetLayer(4);
        root->GetTransform().SetLocalPosition({1, 2, 3});
        child->GetTransform().SetLocalScale({2, 2, 2});

        rootProbe = root->AddComponent<Probe>();
        childProbe = child->AddComponent<Probe>();
        outsideProbe = outside->AddComponent<Probe>();
        childProbe->label = "child";
        childProbe->SetEnabled(false);
        rootProbe->speed = 4;
        rootProbe->label = "root";
        rootProbe->target = child;
        rootProbe->peer = childProbe;
        rootProbe->anchor = &grandchild->GetTransform();
        rootProbe->hinge.anchor = outside;
        // The order counts: entry 0 points into the tree and entry 1 outside it, and so do the two
        // onPing calls below. The tests pick them by these indices.
        rootProbe->hinges = {{1, 1, child}, {2, 2, outside}};
        rootProbe->onPing.Add(child, "Probe", "Ping");
        rootProbe->onPing.Add(outside, "Probe", "Ping");
        childProbe->peer = outsideProbe;
    }

    host::Engine engine;
    GameObject *root, *child, *grandchild, *outside;
    Probe *rootProbe, *childProbe, *outsideProbe;
};

TEST_F(InstantiateTest, RemapsReferencesInsideTheTreeAndKeepsThoseOutside) {
    GameObject* copy = host::Instantiate(*root);
    ASSERT_TRUE(copy);
    // Only the top object of a copy gets the suffix; the names below it are copied as they are.
    EXPECT_EQ(copy->GetName(), "Root(Clone)");
    GameObject* copyChild = &copy->GetTransform().GetChild(0)->GetGameObject();
    GameObject* copyGrandchild = &copyChild->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_EQ(copyChild->GetName(), "Child");
    EXPECT_EQ(copyGrandchild->GetName(), "Grandchild");
    Probe* p = copy->GetComponent<Probe>();
    Probe* cp = copyChild->GetComponent<Probe>();
    ASSERT_TRUE(p && cp && p != rootProbe);

    // Inside the tree: to the copies, in every kind of field that holds one.
    EXPECT_EQ(p->target, copyChild);
    EXPECT_EQ(p->peer, cp);
    EXPECT_EQ(p->anchor, &copyGrandchild->GetTransform());
    EXPECT_EQ(p->hinges[0].anchor, copyChild);
    EXPECT_EQ(p->onPing.Calls()[0].target, copyChild);
    // Outside the tree: unchanged.
    EXPECT_EQ(p->hinge.anchor, outside);
    EXPECT_EQ(p->hinges[1].anchor, outside);
    EXPECT_EQ(p->onPing.Calls()[1].target, outside);
    EXPECT_EQ(cp->peer, outsideProbe);
    // The original is untouched.
    EXPECT_EQ(rootProbe->target, child);
    EXPECT_EQ(rootProbe->peer, childProbe);

    // Plain values, object values and flags.
    EXPECT_EQ(p->label, "root");
    EXPECT_EQ(p->hinges[1].width, 2);
    EXPECT_EQ(cp->label, "child");
    EXPECT_FALSE(cp->IsEnabled());
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_EQ(copy->Layer(), 4);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copyChild->GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(copyGrandchild->ActiveSelf());
    EXPECT_EQ(copy->GetScene(), engine.ActiveScene());
}

TEST_F(InstantiateTest, LifecycleStartsAfterTheTreeIsRemapped) {
    GameObject* copy = host::Instantiate(*root);
    Probe* p = copy->GetComponent<Probe>();
    GameObject* copyChild = &copy->GetTransform().GetChild(0)->GetGameObject();
    // The seen values are checked and not the probe's own fields, because fields read now would be
    // right even if the remapping had come after the lifecycle began.
    ASSERT_TRUE(p->seen.created);
    EXPECT_EQ(p->seen.speed, 4);
    EXPECT_EQ(p->seen.target, copyChild);
    EXPECT_EQ(p->seen.peerLabel, "child");
}

TEST_F(InstantiateTest, UnregisteredComponentIsLeftOutWithAnError) {
    child->AddComponent<testtypes::Loose>();
    LogCapture log;
    GameObject* copy = host::Instantiate(*root);
    GameObject* copyChild = &copy->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_FALSE(copyChild->GetComponent<testtypes::Loose>());
    EXPECT_TRUE(copyChild->GetComponent<Probe>());
    // The error gives the path in the original tree, without the clone suffix. Only the
    // unregistered component is dropped: the Probe on the same object is still copied.
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "object \"Root/Child\": component type "
                        "\"testtypes::Loose\" is not registered"),
              1);
}

TEST_F(InstantiateTest, CopyingADestroyedOriginalFailsAHostCheck) {
    host::DestroyImmediate(outside);  // its memory lasts until the end of the frame
    // Counted after the destruction, so that the comparison at the end can only differ by what
    // Instantiate does.
    const size_t objects = engine.AllGameObjects().size();
    GameObject* copy = nullptr;
    // The assignment is part of the checked expression, so copy staying null shows that
    // Instantiate handed nothing back.
    EXPECT_HOST_CHECK_FAILS(copy = host::Instantiate(*outside),
                            "Instantiate: the original was destroyed");
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(engine.AllGameObjects().size(), objects) << "nothing was copied";
}

TEST_F(InstantiateTest, PlacesTheCopyAsAsked) {
    GameObject* holder = GameObject::Create("Holder");
    holder->GetTransform().SetLocalPosition({10, 0, 0});

    // Without the flag the copy keeps its local position, so the holder's (10, 0, 0) and the
    // root's (1, 2, 3) add up to (11, 2, 3).
    GameObject* local = host::Instantiate(*root, &holder->GetTransform());
    EXPECT_EQ(local->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(local->GetTransform().Position(), Vector3(11, 2, 3));

    // With true the world position is kept instead: it stays (1, 2, 3), which under this holder
    // means a local position of (-9, 2, 3).
    GameObject* kept = host::Instantiate(*root, &holder->GetTransform(), true);
    EXPECT_EQ(kept->GetTransform().Position(), Vector3(1, 2, 3));

    // A position and rotation passed in are taken as world values even with a parent, so the
    // holder's offset is not added to (5, 5, 0).
    GameObject* placed = host::Instantiate(
        *root, Vector3(5, 5, 0), host::Quaternion::Euler(0, 0, 90), &holder->GetTransform());
    EXPECT_EQ(placed->GetTransform().Position(), Vector3(5, 5, 0));
    EXPECT_GT(
        host::Quaternion::Dot(placed->GetTransform().Rotation(), host::Quaternion::Euler(0, 0, 90)),
        0.9999f);

    // Copying a component copies the whole object it sits on and returns the matching component of
    // that copy, here the one on the new Child.
    Probe* probeCopy = host::Instantiate(*childProbe);
    ASSERT_TRUE(probeCopy);
    EXPECT_EQ(probeCopy->GetGameObject().GetName(), "Child(Clone)");
    EXPECT_EQ(probeCopy->label, "child");
}

TEST_F(InstantiateTest, TemplatesAreReadOnceAndOnlyTheirCopiesRun) {
    // The counter is static and may have grown in other tests, so only its growth is compared:
    // none after loading the template, then one for each of the two copies.
    const int createdBefore = testtypes::Counter::totalCreated;
    GameObject* door = host::Resources::Load("Prefabs/Door");
    ASSERT_TRUE(door);
    EXPECT_EQ(host::Resources::Load("Prefabs/Door.json"), door);
    // The template is a complete object that can be copied, yet it belongs to no scene and is not
    // active, so its components have not started.
    EXPECT_EQ(door->GetScene(), nullptr);
    EXPECT_FALSE(door->ActiveInHierarchy());
    EXPECT_EQ(testtypes::Counter::totalCreated, createdBefore);

    GameObject* a = host::Instantiate(*door);
    GameObject* b = host::Instantiate(*door);
    EXPECT_EQ(testtypes::Counter::totalCreated, createdBefore + 2);
    // Each copy must have seen its own child at its start, neither the template's nor the other
    // copy's.
    EXPECT_EQ(a->GetComponent<Probe>()->seen.target,
              &a->GetTransform().GetChild(0)->GetGameObject());
    EXPECT_EQ(b->GetComponent<Probe>()->seen.target,
              &b->GetTransform().GetChild(0)->GetGameObject());
    EXPECT_EQ(engine.FindObjectsOfType<testtypes::Counter>().size(), 2u)
        << "the template's own components are never found";
}

}  // namespace
