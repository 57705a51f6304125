// The engine's per-type component lists behind FindObjectOfType and
// FindObjectsOfType: after every kind of change they must answer exactly what
// a scan of every live object's components answers, in creation order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/core/Engine.h"

using namespace host;

namespace {

// Compares the engine's answers to type queries with a plain walk over its live objects, which
// serves as the reference. A small family of component types covers the exact type, subclasses and
// a type outside the component hierarchy. Each change to the engine is followed by the same
// comparison for five query types, with and without inactive objects, so a list that misses an
// update fails at the step that caused it. A separate test follows the structure version, which
// must rise with some changes and stand still for others.
class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};
// A query type that is not a component: found by cross-cast.
class Marker {
public:
    virtual ~Marker() = default;
};
// The marker type has no base in common with the component type, so a component pointer reaches it
// only through a run-time cast on the whole object.
class Marked : public Component, public Marker {};

// What a full scan finds: the components of every live object in a scene,
// in creation order (instance ids rise with creation).
template <class T>
std::vector<T*> Scan(const Engine& engine, bool includeInactive) {
    // The id is stored beside the pointer because a query type such as Marker has no instance id
    // of its own to sort by.
    std::vector<std::pair<int64_t, T*>> found;
    for (GameObject* go : engine.AllGameObjects()) {
        if (!includeInactive && !go->ActiveInHierarchy())
            continue;
        for (const auto& c : go->Components()) {
            // An object's list can still hold a component that is already dead; the engine must
            // not report it, so the reference leaves it out as well.
            if (!c->IsAlive())
                continue;
            if (auto* t = dynamic_cast<T*>(c.get()))
                found.emplace_back(c->GetInstanceID(), t);
        }
    }
    // The walk gathers object by object, which is not creation order. A component added late to
    // the first object is gathered early, yet its higher id must place it last.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T*> out;
    for (const auto& [id, t] : found)
        out.push_back(t);
    return out;
}

template <class T>
void ExpectMatchesScan(const Engine& engine, const std::string& step) {
    for (bool inactive : {false, true}) {
        const std::vector<T*> expected = Scan<T>(engine, inactive);
        // The vectors are compared element by element, so a right set in the wrong order fails
        // too.
        EXPECT_EQ(engine.FindObjectsOfType<T>(inactive), expected)
            << step << (inactive ? " (with inactive)" : "");
        // The single query must give the first entry of the same list, or null when that list is
        // empty.
        EXPECT_EQ(engine.FindObjectOfType<T>(inactive), expected.empty() ? nullptr : expected[0])
            << step << (inactive ? " (with inactive)" : "");
    }
}

void ExpectAllMatchScan(const Engine& engine, const std::string& step) {
    ExpectMatchesScan<Base>(engine, step);
    ExpectMatchesScan<Derived>(engine, step);
    ExpectMatchesScan<Other>(engine, step);
    ExpectMatchesScan<Marker>(engine, step);
    ExpectMatchesScan<Component>(engine, step);
}

class FindByTypeTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(FindByTypeTest, ListsFollowEveryChange) {
    // Base and Other are queried before anything exists, Derived and Marker
    // only once components are there: both ways of building a list.
    EXPECT_TRUE(engine.FindObjectsOfType<Base>().empty());
    EXPECT_TRUE(engine.FindObjectsOfType<Other>().empty());

    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* child = GameObject::Create("Child", &b->GetTransform());
    Scene* second = engine.CreateScene("Second");
    GameObject* inSecond = engine.CreateGameObject("InSecond", second);
    Base* aBase = a->AddComponent<Base>();
    b->AddComponent<Derived>();
    child->AddComponent<Other>();
    child->AddComponent<Marked>();
    inSecond->AddComponent<Derived>();
    // A component added later to an earlier object comes later.
    a->AddComponent<Derived>();
    // Template roots outside every scene are never found.
    engine.CreateDetachedObject("Template")->AddComponent<Derived>();
    ExpectAllMatchScan(engine, "after creation");
    // The four are the first component of A, the Derived of B, the one of InSecond and the one
    // added to A last. The template's is left out, and without the plain Base the Derived count is
    // three.
    EXPECT_EQ(engine.FindObjectsOfType<Base>().size(), 4u);  // subclasses included
    EXPECT_EQ(engine.FindObjectsOfType<Derived>().size(), 3u);
    EXPECT_EQ(engine.FindObjectsOfType<Marker>().size(), 1u);

    // The steps share one engine and build on each other, so their order matters: the child gets
    // its last component before it is destroyed, and A goes at the end.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"component destroyed, frame not over", [&] { engine.Destroy(aBase); }},
        {"frame end", [&] { engine.RunFrame(0.01f); }},
        {"component added after the lists exist", [&] { b->AddComponent<Base>(); }},
        {"parent switched off", [&] { b->SetActive(false); }},
        {"component added under an inactive parent", [&] { child->AddComponent<Derived>(); }},
        {"parent switched on", [&] { b->SetActive(true); }},
        {"child destroyed at once", [&] { engine.DestroyImmediate(child); }},
        {"frame end after destroy", [&] { engine.RunFrame(0.01f); }},
        {"scene unloaded", [&] { engine.RemoveScene(second); }},
        {"object destroyed at frame end",
         [&] {
             engine.Destroy(a);
             engine.RunFrame(0.01f);
         }},
    };
    for (const auto& [name, change] : steps) {
        change();
        ExpectAllMatchScan(engine, name);
    }
}

TEST_F(FindByTypeTest, ListsStayInOrderAcrossCompaction) {
    // Enough destruction for the engine to compact its component list.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("O" + std::to_string(i));
        // Multiples of three get Derived, which makes 100 of them and 200 of Other, and every
        // object gets a Base as well.
        if (i % 3 == 0)
            go->AddComponent<Derived>();
        else
            go->AddComponent<Other>();
        go->AddComponent<Base>();
        objects.push_back(go);
    }
    ExpectAllMatchScan(engine, "built");
    // Even indexes go, 150 objects in all. Among the 100 multiples of three, 0, 6, 12 and so on up
    // to 294 are even, so 50 Derived are destroyed and 50 stay.
    for (int i = 0; i < 300; i += 2)
        engine.Destroy(objects[static_cast<size_t>(i)]);
    engine.RunFrame(0.01f);
    ExpectAllMatchScan(engine, "half destroyed");
    for (int i = 0; i < 50; ++i)
        GameObject::Create("N" + std::to_string(i))->AddComponent<Derived>();
    // The 50 new components must sort behind the survivors, even if the engine has closed gaps in
    // its list in between.
    ExpectAllMatchScan(engine, "refilled");
    EXPECT_EQ(engine.FindObjectsOfType<Derived>().size(), 50u + 50u);
}

TEST_F(FindByTypeTest, StructureVersionRisesWithStructureOnly) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Base* base = a->AddComponent<Base>();
    GameObject* c = GameObject::Create("C");
    // The order is fixed by what the steps use: C is moved under A before it is destroyed.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"object created", [&] { GameObject::Create("D"); }},
        {"component added", [&] { b->AddComponent<Other>(); }},
        {"parent changed", [&] { c->GetTransform().SetParent(&a->GetTransform(), false); }},
        {"component destroyed", [&] { engine.DestroyImmediate(base); }},
        {"object destroyed", [&] { engine.DestroyImmediate(c); }},
    };
    for (const auto& [name, change] : changes) {
        const uint64_t before = engine.StructureVersion();
        change();
        // Any rise will do; the size of the step is not part of the rule, since one change may
        // count more than once.
        EXPECT_GT(engine.StructureVersion(), before) << name;
    }
    // These steps rely on the Other component that the first list gave to B. Activity and enabling
    // change what runs, not which objects and components exist.
    const std::vector<std::pair<std::string, std::function<void()>>> stills = {
        {"object switched off", [&] { b->SetActive(false); }},
        {"object switched on", [&] { b->SetActive(true); }},
        {"component disabled", [&] { b->GetComponent<Other>()->SetEnabled(false); }},
        {"a quiet frame", [&] { engine.RunFrame(0.01f); }},
    };
    for (const auto& [name, still] : stills) {
        const uint64_t before = engine.StructureVersion();
        still();
        EXPECT_EQ(engine.StructureVersion(), before) << name;
    }
}

}  // namespace
