// Lifecycle order, activation, deferred destruction and weak references.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "support/ExpectCheck.h"
#include "support/TestSupport.h"

using namespace host;

namespace {

// Drives an engine through frames and compares the lifecycle calls its components receive with
// exact expected sequences. A recording component appends each call to one global list, and the
// fixture's take step hands that list over and empties it, so an expectation covers just the calls
// since the previous take. Some components act from inside their own callbacks: they destroy, add,
// move or switch off objects while the engine is walking them. Other tests follow weak references,
// hierarchy and scene moves, component lookup, shutdown and the passing of game time.
std::vector<std::string> g_calls;
bool g_recordPhysics = false;  // most tests leave fixed steps out of the record

// Records every lifecycle call as "<object>:<call>".
class Recorder : public Component {
public:
    // The name is read at the moment of each call, OnDestroy included, so an object must still be
    // able to give its name while it is being destroyed.
    std::string Tag() const { return GetName(); }
    void OnCreate() override { g_calls.push_back(Tag() + ":create"); }
    void OnEnable() override { g_calls.push_back(Tag() + ":enable"); }
    void OnStart() override { g_calls.push_back(Tag() + ":start"); }
    void OnPhysicsStep() override {
        if (g_recordPhysics)
            g_calls.push_back(Tag() + ":physics");
    }
    void OnUpdate() override { g_calls.push_back(Tag() + ":update"); }
    void OnLateUpdate() override { g_calls.push_back(Tag() + ":late"); }
    void OnDisable() override { g_calls.push_back(Tag() + ":disable"); }
    void OnDestroy() override { g_calls.push_back(Tag() + ":destroy"); }
    void OnAppPause(bool paused) override {
        g_calls.push_back(Tag() + (paused ? ":pause" : ":resume"));
    }
    void OnAppQuit() override { g_calls.push_back(Tag() + ":quit"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The fixture's engine is destroyed after the test body, and that shutdown still sends disable
    // and destroy calls to the global list. Clearing here keeps them out of the next test.
    void SetUp() override {
        g_calls.clear();
        g_recordPhysics = false;
    }
    // Returns the record and leaves it empty. Calling it without using the result discards the
    // calls made during setup.
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
    Engine engine;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FullOrderOverTwoFramesAndDestroy) {
    g_recordPhysics = true;
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Calls{"A:create", "A:enable"}));

    engine.RunFrame(0.02f);  // exactly one fixed step
    EXPECT_EQ(Take(), (Calls{"A:start", "A:physics", "A:update", "A:late"}));

    engine.RunFrame(0.005f);  // no fixed step this frame
    EXPECT_EQ(Take(), (Calls{"A:update", "A:late"}));

    Destroy(a);
    EXPECT_TRUE(Take().empty()) << "destroy is deferred to the end of the frame";
    engine.RunFrame(0.005f);
    // The object was destroyed between two frames, yet it gets one more full frame of updates
    // before it is disabled and destroyed.
    EXPECT_EQ(Take(), (Calls{"A:update", "A:late", "A:disable", "A:destroy"}));
}

TEST_F(LifecycleTest, ComponentsRunInCreationOrderAcrossObjects) {
    GameObject* b = GameObject::Create("B");
    GameObject* a = GameObject::Create("A");
    b->AddComponent<Recorder>();
    a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    Take();
    engine.RunFrame(0.01f);
    // The order is that of the components, not of their objects: the second one of B was added
    // last, so it runs after A. Each phase also finishes for all components before the next phase
    // begins.
    EXPECT_EQ(Take(), (Calls{"B:start", "A:start", "B:start", "B:update", "A:update", "B:update",
                             "B:late", "A:late", "B:late"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveRunsCreationWhenFirstSwitchedOn) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", &parent->GetTransform());
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    engine.RunFrame(0.01f);
    EXPECT_TRUE(Take().empty()) << "nothing runs while the object is inactive";

    parent->SetActive(true);
    // Creation and enabling come as a pair for each component, and a parent's components come
    // before those of its children.
    EXPECT_EQ(Take(), (Calls{"P:create", "P:enable", "C:create", "C:enable"}));
    engine.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"P:start", "C:start", "P:update", "C:update", "P:late", "C:late"}));

    parent->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"P:disable", "C:disable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"P:enable", "C:enable"})) << "creation and start run only once";
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    GameObject* go = GameObject::Create("X");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // The component is switched off while its object is still inactive, so the creation call has
    // not happened yet when the object comes on.
    r->SetEnabled(false);
    go->SetActive(true);
    engine.RunFrame(0.01f);
    // Creation depends on the object alone, while enabling and start also need the component to be
    // on. They follow once it is switched on below, without a second creation call.
    EXPECT_EQ(Take(), (Calls{"X:create"}));
    r->SetEnabled(true);
    engine.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"X:enable", "X:start", "X:update", "X:late"}));
}

TEST_F(LifecycleTest, InactiveChildStaysOffWhenParentSwitchesOn) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->GetTransform());
    child->SetActive(false);
    child->AddComponent<Recorder>();
    parent->SetActive(false);
    parent->SetActive(true);
    // Switching the parent off and on leaves the child's own switch as it was, so its component
    // has not even been created.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(Take().empty());
}

// Destroys a sibling during its frame step; the sibling still runs this frame.
class DestroysOther : public Component {
public:
    // The weak reference reads as none once the target is gone, so the update in later frames does
    // not destroy it a second time.
    Ref<GameObject> target;
    void OnUpdate() override {
        if (target)
            Destroy(target.Get());
    }
};

TEST_F(LifecycleTest, DestroyDuringFrameTakesEffectAtFrameEnd) {
    GameObject* killer = GameObject::Create("K");
    GameObject* victim = GameObject::Create("V");
    auto* destroyer = killer->AddComponent<DestroysOther>();
    victim->AddComponent<Recorder>();
    Ref<GameObject> ref(victim);
    // This frame takes the start call out of the way, so that the record below holds the frame of
    // the destruction alone.
    engine.RunFrame(0.01f);
    Take();
    // The killer's component was created first and so updates first. The victim is already marked
    // for destruction when its own turn comes, and it still gets update and late update.
    destroyer->target = victim;
    engine.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"V:update", "V:late", "V:disable", "V:destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.IsDangling());
}

TEST_F(LifecycleTest, WeakReferencesReadAsNoneAfterDestroy) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->GetTransform());
    Recorder* comp = child->AddComponent<Recorder>();
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Recorder> compRef(comp);
    // A reference to a derived component converts to one of its base and must follow the same
    // target.
    Ref<Component> baseRef = compRef;
    EXPECT_EQ(compRef.Get(), comp);
    Ref<Recorder> empty;
    EXPECT_FALSE(empty);
    // An empty reference and one whose target has gone both read as none; the dangling query is
    // what tells them apart.
    EXPECT_FALSE(empty.IsDangling());

    DestroyImmediate(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    // Counts drop at the moment of immediate destruction, before a frame has run.
    EXPECT_EQ(engine.LiveObjectCount(), 0);
    engine.RunFrame(0.01f);  // memory reclaimed; references still read none
    EXPECT_EQ(compRef.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentAloneKeepsItsObject) {
    GameObject* go = GameObject::Create("G");
    Recorder* first = go->AddComponent<Recorder>();
    Recorder* second = go->AddComponent<Recorder>();
    Take();
    Destroy(first);
    EXPECT_EQ(go->GetComponent<Recorder>(), first) << "still there until the frame ends";
    engine.RunFrame(0.01f);
    EXPECT_EQ(go->GetComponent<Recorder>(), second);
    EXPECT_TRUE(go->IsAlive());
    Calls calls = Take();
    // One destroy call belongs to the first component; the second stays attached and sends none.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "G:destroy"), 1);
}

// Destroys its own component during creation, as a duplicate singleton does.
class SelfRemoving : public Component {
public:
    // The counter is static because the component destroys itself in the call being counted and
    // can't be asked afterwards.
    static int creates;
    void OnCreate() override {
        ++creates;
        DestroyImmediate(this);
    }
    void OnEnable() override {
        ADD_FAILURE() << "a component removed at creation is never enabled";
    }
};
int SelfRemoving::creates = 0;

TEST_F(LifecycleTest, ComponentMayDestroyItselfInItsCreationCall) {
    GameObject* go = GameObject::Create("S");
    // Both components are attached while the object is off, so that switching it on walks a list
    // from which the first entry removes itself.
    go->SetActive(false);
    go->AddComponent<SelfRemoving>();
    go->AddComponent<Recorder>();
    go->SetActive(true);
    // The static counter is not reset, so the expected 1 relies on this being the only place where
    // such a component is created.
    EXPECT_EQ(SelfRemoving::creates, 1);
    EXPECT_EQ(go->GetComponent<SelfRemoving>(), nullptr);
    EXPECT_EQ(Take(), (Calls{"S:create", "S:enable"})) << "the next component still runs";
    engine.RunFrame(0.01f);
}

// Switching on walks the component and child lists as they stood: what an
// enable call destroys on the way is skipped, what it adds is not walked twice.
TEST_F(LifecycleTest, ActivationSkipsWhatAnEnableCallDestroys) {
    class Clearer : public Component {
    public:
        Component* victim = nullptr;
        GameObject* child = nullptr;
        void OnEnable() override {
            // Both targets come after this component in the walk and have had no calls yet. The
            // raw pointers are good for one enable, so the test switches the parent on just once.
            DestroyImmediate(victim);
            DestroyImmediate(child);
            GetGameObject().AddComponent<Recorder>();  // runs once, on attach
        }
    };
    GameObject* p = GameObject::Create("P");
    p->SetActive(false);
    auto* clearer = p->AddComponent<Clearer>();
    clearer->victim = p->AddComponent<Recorder>();
    clearer->child = GameObject::Create("C1", &p->GetTransform());
    clearer->child->AddComponent<Recorder>();
    GameObject::Create("C2", &p->GetTransform())->AddComponent<Recorder>();
    p->SetActive(true);
    // The single pair for P comes from the recorder added inside the enable call. The destroyed
    // recorder and C1 leave no entry, not even a destroy call, because they were never created in
    // the lifecycle sense.
    EXPECT_EQ(Take(), (Calls{"P:create", "P:enable", "C2:create", "C2:enable"}));
    EXPECT_EQ(p->GetTransform().ChildCount(), 1);
    p->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"P:disable", "C2:disable"}));
    engine.RunFrame(0.01f);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
    public:
        bool done = false;
        void OnUpdate() override {
            // The flag limits the spawning to one object; otherwise every later frame would add
            // another N to the record.
            if (!done)
                GameObject::Create("N")->AddComponent<Recorder>();
            done = true;
        }
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    engine.RunFrame(0.01f);
    // The new component is created and enabled on the spot, but it gets neither start nor update
    // nor late update in the frame that made it.
    EXPECT_EQ(Take(), (Calls{"N:create", "N:enable"}));
    engine.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"N:start", "N:update", "N:late"}));
}

TEST_F(LifecycleTest, ComponentAddedAndDestroyedWithinAFrameNeverStarts) {
    // Queued for its start after the frame's last start pass, then gone at
    // the frame's end: the next frame must neither start it nor touch it.
    class Spawner : public Component {
    public:
        int frame = 0;
        void OnUpdate() override {
            ++frame;
            if (frame == 1) {
                Recorder* doomed = GameObject::Create("D")->AddComponent<Recorder>();
                // The destruction is deferred, so D is created and enabled, then disabled and
                // destroyed at the end of the same frame, with no start in between.
                GetGameObject().GetEngine().Destroy(&doomed->GetGameObject());
            } else if (frame == 2) {
                // A second spawn shows that starts still work after the doomed one: N must start
                // in the third frame as usual.
                GameObject::Create("N")->AddComponent<Recorder>();
            }
        }
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    engine.RunFrame(0.01f);  // the spawner starts and spawns
    EXPECT_EQ(Take(), (Calls{"D:create", "D:enable", "D:disable", "D:destroy"}));
    engine.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"N:create", "N:enable"}));
    engine.RunFrame(0.01f);
    EXPECT_EQ(Take(), (Calls{"N:start", "N:update", "N:late"}));
}

TEST_F(LifecycleTest, ReferencesCopyMoveAndAssignWithTheirTarget) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Ref<GameObject> first(a);
    Ref<GameObject> copy = first;
    Ref<GameObject> moved = std::move(copy);
    EXPECT_EQ(moved.Get(), a);
    EXPECT_FALSE(copy) << "a moved-from reference holds nothing";
    EXPECT_FALSE(copy.IsDangling());
    Ref<GameObject> assigned(b);
    assigned = first;
    EXPECT_EQ(assigned.Get(), a);
    assigned = assigned;  // self-assignment keeps the target
    EXPECT_EQ(assigned.Get(), a);
    Ref<GameObject> other(b);
    other = std::move(assigned);
    EXPECT_EQ(other.Get(), a);
    EXPECT_FALSE(assigned);

    DestroyImmediate(a);
    engine.RunFrame(0.01f);  // a's memory goes; its references still know it went
    // The loop goes over pointers so that it tests the original references and not fresh copies of
    // them.
    for (const Ref<GameObject>* r : {&first, &moved, &other}) {
        EXPECT_FALSE(*r);
        EXPECT_TRUE(r->IsDangling());
    }
    // New objects never revive an old reference, whatever memory they reuse.
    Ref<GameObject> late(b);
    std::vector<Ref<GameObject>> fresh;
    // Creating this many objects, all kept in the vector, makes it likely that the memory of the
    // destroyed one is used again while the old references still exist.
    for (int i = 0; i < 2000; ++i)
        fresh.emplace_back(GameObject::Create("F"));
    EXPECT_FALSE(first);
    EXPECT_TRUE(moved.IsDangling());
    EXPECT_EQ(late.Get(), b);
    late.Reset();
    EXPECT_FALSE(late.IsDangling()) << "a reset reference names nothing";
}

TEST_F(LifecycleTest, FindAndGetComponentHonourActivity) {
    GameObject* root = GameObject::Create("R");
    GameObject* child = GameObject::Create("C", &root->GetTransform());
    GameObject* grandchild = GameObject::Create("G", &child->GetTransform());
    Recorder* deep = grandchild->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deep);
    // The upward search begins with the object itself, so it finds the grandchild's own transform
    // and not its parent's.
    EXPECT_EQ(grandchild->GetComponentInParent<Transform>(), &grandchild->GetTransform());
    EXPECT_EQ(FindObjectOfType<Recorder>(), deep);

    child->SetActive(false);
    // The grandchild's own switch is still on; the inactive object between it and the root is
    // enough to hide its component from a plain search.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), deep);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), deep);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);

    // Objects outside every scene (template roots) are never found.
    GameObject* detached = engine.CreateDetachedObject("T");
    detached->AddComponent<Recorder>();
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
    // The detached object was not switched off, yet it counts as inactive because it stands
    // outside every scene.
    EXPECT_FALSE(detached->ActiveInHierarchy());
}

TEST_F(LifecycleTest, ReparentingUpdatesActivityAndScene) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("G");
    go->AddComponent<Recorder>();
    Take();
    go->GetTransform().SetParent(&off->GetTransform());
    // The object keeps its own switch on, but under an inactive parent it is no longer active in
    // the hierarchy. Moving it back to the root brings the enable call without a second creation.
    EXPECT_EQ(Take(), (Calls{"G:disable"}));
    go->GetTransform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Calls{"G:enable"}));

    // With this link in place, putting the object under its new child would close a loop. Both
    // refused calls must leave the existing links untouched, as the last two lines check.
    off->GetTransform().SetParent(&go->GetTransform());
    EXPECT_HOST_CHECK_FAILS(go->GetTransform().SetParent(&off->GetTransform()),
                            "cannot become a child of itself or of its descendants");
    EXPECT_HOST_CHECK_FAILS(go->GetTransform().SetParent(&go->GetTransform()),
                            "cannot become a child of itself");
    EXPECT_EQ(go->GetTransform().Parent(), nullptr);
    EXPECT_EQ(off->GetTransform().Parent(), &go->GetTransform());
}

TEST_F(LifecycleTest, PersistentObjectsMoveToThePersistentScene) {
    GameObject* go = GameObject::Create("Keep");
    GameObject* child = GameObject::Create("Child", &go->GetTransform());
    MarkPersistent(child);  // applies to the root
    EXPECT_EQ(go->GetScene(), engine.PersistentScene());
    EXPECT_EQ(child->GetScene(), engine.PersistentScene());
    Scene* untitled = engine.ActiveScene();
    // The root began in this scene. It survives the removal because marking the child moved the
    // whole tree out first.
    engine.RemoveScene(untitled);
    EXPECT_TRUE(go->IsAlive());
}

TEST_F(LifecycleTest, OnlyRootObjectsMoveBetweenScenes) {
    Scene* other = engine.CreateScene("Other");
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", &root->GetTransform());
    Scene* home = root->GetScene();
    // A child, a missing scene and a missing object are refused with the same message, and the
    // lines after them check that the child kept its scene and parent.
    EXPECT_HOST_CHECK_FAILS(engine.MoveToScene(child, other), "only a root object");
    EXPECT_HOST_CHECK_FAILS(engine.MoveToScene(root, nullptr), "only a root object");
    EXPECT_HOST_CHECK_FAILS(engine.MoveToScene(nullptr, other), "only a root object");
    EXPECT_EQ(child->GetScene(), home);
    EXPECT_EQ(child->GetTransform().Parent(), &root->GetTransform());
    engine.MoveToScene(root, other);
    EXPECT_EQ(root->GetScene(), other);
    EXPECT_EQ(child->GetScene(), other) << "the subtree moves with its root";
}

TEST_F(LifecycleTest, PauseAndQuitReachEveryActiveComponentOnce) {
    GameObject::Create("A")->AddComponent<Recorder>();
    GameObject* off = GameObject::Create("B");
    off->SetActive(false);
    off->AddComponent<Recorder>();
    Take();
    engine.SendAppPause(true);
    engine.SendAppPause(false);
    engine.SendAppQuit();
    engine.SendAppQuit();
    // The inactive B receives nothing, and the second quit adds no entry: a component hears of
    // quitting once.
    EXPECT_EQ(Take(), (Calls{"A:pause", "A:resume", "A:quit"}));
}

TEST_F(LifecycleTest, EngineShutdownDestroysEverythingWithCallbacks) {
    {
        // While it exists, the inner engine is the current one and takes the objects created
        // without naming an engine. When it goes, the outer one must be current again.
        Engine inner;
        GameObject::Create("I")->AddComponent<Recorder>();
        Take();
    }
    // No frame has run, so there is no start call, yet shutdown still disables and destroys the
    // component.
    EXPECT_EQ(Take(), (Calls{"I:disable", "I:destroy"}));
    EXPECT_EQ(Engine::Current(), &engine);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    class Counter : public Component {
    public:
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    auto* c = GameObject::Create("C")->AddComponent<Counter>();
    testing_support::RunFrames(engine, 60);  // one second at 60 Hz
    // Sixty frames of 1/60 second make one second of game time, and at 0.02 seconds a step that is
    // 50 steps.
    EXPECT_EQ(c->steps, 50);
    Time::SetTimeScale(0.5f);
    testing_support::RunFrames(engine, 60);
    // At half speed the second batch adds half a second of game time and so 25 steps. Game time
    // stands at 1 + 0.5 = 1.5, while real time ignores the scale and reaches 2.0.
    EXPECT_EQ(c->steps, 75);
    EXPECT_NEAR(Time::GameTime(), 1.5, 1e-6);
    EXPECT_NEAR(Time::RealTime(), 2.0, 1e-6);
    engine.RunFrame(5.0f);  // a stall is cut to the maximum frame time
    // Of the five seconds only 0.1 is counted, which takes real time from 2.0 to 2.1.
    EXPECT_NEAR(Time::RealTime(), 2.1, 1e-6);
}

// Objects with one component and one child (a pooled prop): what a call made
// on the way does to those lists, or to the object itself, follows the same
// rules as for longer lists.
TEST_F(LifecycleTest, SwitchingObjectsOfOneComponentAndOneChildFollowsTheCallbacks) {
    enum class Act { None, DestroySelf, SwitchOff, DestroyChild, AddComponent, MoveChildAway };
    // A recorder that performs one chosen act from inside its enable or disable call, so that a
    // table entry can decide what happens in the middle of a walk.
    struct Actor : Recorder {
        Act onEnable = Act::None;
        Act onDisable = Act::None;
        GameObject* child = nullptr;
        void Do(Act act) {
            switch (act) {
                case Act::None:
                    break;
                case Act::DestroySelf:
                    // Nothing after this touches the component again; the call just unwinds.
                    DestroyImmediate(&GetGameObject());
                    break;
                case Act::SwitchOff:
                    GetGameObject().SetActive(false);
                    break;
                case Act::DestroyChild:
                    DestroyImmediate(child);
                    break;
                case Act::AddComponent:
                    GetGameObject().AddComponent<Recorder>();
                    break;
                case Act::MoveChildAway:
                    child->GetTransform().SetParent(nullptr);
                    break;
            }
        }
        void OnEnable() override {
            // The call is recorded before the act, so whatever the act causes appears behind it in
            // the record.
            Recorder::OnEnable();
            // The act is cleared before it runs and can't repeat if the callback is entered again.
            // Destroying the object from here, for example, sends P:disable from inside this
            // enable call.
            Do(std::exchange(onEnable, Act::None));
        }
        void OnDisable() override {
            Recorder::OnDisable();
            Do(std::exchange(onDisable, Act::None));
        }
    };
    struct Case {
        const char* name;
        Act onEnable;
        Act onDisable;
        Calls on;   // switching the parent on
        Calls off;  // then off (when it still can be)
    };
    // An object made inactive or destroyed by its own enable call stops the walk, so C has no
    // entries there. A component added in the call runs at once, which gives P:create and P:enable
    // twice before C. A child moved to the root while it is on stays active, so the parent's later
    // disable does not reach it.
    const std::vector<Case> cases = {
        {"nothing",
         Act::None,
         Act::None,
         {"P:create", "P:enable", "C:create", "C:enable"},
         {"P:disable", "C:disable"}},
        {"enable destroys the object",
         Act::DestroySelf,
         Act::None,
         {"P:create", "P:enable", "P:disable", "P:destroy"},
         {}},
        {"enable switches the object off",
         Act::SwitchOff,
         Act::None,
         {"P:create", "P:enable", "P:disable"},
         {}},
        {"enable destroys the child",
         Act::DestroyChild,
         Act::None,
         {"P:create", "P:enable"},
         {"P:disable"}},
        {"enable adds a component",
         Act::AddComponent,
         Act::None,
         {"P:create", "P:enable", "P:create", "P:enable", "C:create", "C:enable"},
         {"P:disable", "P:disable", "C:disable"}},
        {"enable moves the child away",
         Act::MoveChildAway,
         Act::None,
         {"P:create", "P:enable", "C:create", "C:enable"},
         {"P:disable"}},
        {"disable destroys the child",
         Act::None,
         Act::DestroyChild,
         {"P:create", "P:enable", "C:create", "C:enable"},
         {"P:disable", "C:disable", "C:destroy"}},
        {"disable moves the child away",
         Act::None,
         Act::MoveChildAway,
         {"P:create", "P:enable", "C:create", "C:enable"},
         {"P:disable"}},
        {"disable destroys the object",
         Act::None,
         Act::DestroySelf,
         {"P:create", "P:enable", "C:create", "C:enable"},
         // the child, which the walk had not reached, is switched off before the destroy calls
         {"P:disable", "C:disable", "P:destroy", "C:destroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* p = GameObject::Create("P");
        p->SetActive(false);
        // The actor, its child and both acts are set up while the parent is off, so no callback
        // can run before the case is complete.
        auto* actor = p->AddComponent<Actor>();
        actor->child = GameObject::Create("C", &p->GetTransform());
        actor->child->AddComponent<Recorder>();
        actor->onEnable = c.onEnable;
        actor->onDisable = c.onDisable;
        // The enable act may destroy the parent, so later steps ask this reference before they use
        // the raw pointer.
        Ref<GameObject> parent(p);
        Take();
        p->SetActive(true);
        EXPECT_EQ(Take(), c.on);
        if (parent && parent->ActiveInHierarchy()) {
            p->SetActive(false);
            EXPECT_EQ(Take(), c.off);
        } else {
            // The enable call has already destroyed the object or switched it off, so the case
            // must not expect any calls for the second half.
            EXPECT_TRUE(c.off.empty());
        }
        engine.RunFrame(0.01f);
        if (parent)
            DestroyImmediate(p);
        // A child that was moved away stays in the engine and keeps recording updates in the
        // frames of later cases. Emptying the record here and again before each switch keeps those
        // entries out of the comparisons.
        Take();
    }
}

}  // namespace
