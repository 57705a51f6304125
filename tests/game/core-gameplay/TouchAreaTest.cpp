// The touch surface: presses and releases through the pointer event system,
// the shared pressed flag, and the release watch that ends a press whose
// screen was replaced while the finger was down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/TouchArea.h"
#include "game/framework/ui/NonDrawingGraphic.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/data/SceneFile.h"
#include "host/platform/PointerInput.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"
#include "support/TestSupport.h"

namespace {

using Press = TouchArea::PressType;

// The handler adds each event here in the order it is raised, and the tests compare the whole
// list, so a missing, extra or misplaced event fails. It sits at file scope and outlives a test,
// so the fixture empties it before subscribing.
std::vector<Press> g_events;
struct InputRecorder {
    void OnInput(Press press) { g_events.push_back(press); }
};

// This point lies inside a full-screen area but misses a lower-half one, so the same press serves
// both kinds of test.
const host::Vector2 kTop{360, 1000};
const host::Vector2 kBottom{360, 300};

// A canvas with an event system; screens are full-screen children holding a
// touch area over their lower half (or the whole screen).
class TouchAreaTest : public ::testing::Test {
protected:
    // The engine is a member, so it is up before this body creates objects without naming it.
    // TouchArea keeps its state in statics, so it is reset before the recorder starts listening.
    TouchAreaTest() {
        host::RegisterHostTypes();
        RegisterCoreGameplayTypes();
        TouchArea::ResetForNewRun();
        g_events.clear();
        TouchArea::Input.Subscribe(&recorder, &InputRecorder::OnInput);
        canvas = host::GameObject::Create("Canvas");
        canvas->AddComponent<host::Canvas>();
        host::GameObject::Create("EventSystem")->AddComponent<host::EventSystem>();
    }
    // Input is static and outlives the fixture, so the recorder must be unsubscribed before it is
    // destroyed with the other members.
    ~TouchAreaTest() override {
        TouchArea::Input.Unsubscribe(&recorder, &InputRecorder::OnInput);
        TouchArea::ResetForNewRun();
    }

    // A screen with a touch area; `lowerHalf` keeps the upper half free of it.
    TouchArea* MakeScreen(const std::string& name, bool watch, bool lowerHalf = false) {
        host::GameObject* screen = Rect(*canvas, name, {0, 0}, {1, 1});
        host::GameObject* area = Rect(*screen, "TouchArea", {0, 0}, {1, lowerHalf ? 0.5f : 1});
        area->AddComponent<OBCore::NonDrawingGraphic>();
        auto* touch = area->AddComponent<TouchArea>();
        touch->SetWorkInScreenTransition(watch);
        return touch;
    }
    host::GameObject* Rect(host::GameObject& parent, const std::string& name, host::Vector2 min,
                           host::Vector2 max) {
        host::GameObject* go = host::GameObject::Create(name, &parent.GetTransform());
        auto* rect = go->AddComponent<host::RectTransform>();
        rect->SetAnchorMin(min);
        rect->SetAnchorMax(max);
        // With no size added, the rect is exactly its anchor span: {0, 0} to {1, 0.5} covers the
        // parent's lower half.
        rect->SetSizeDelta({0, 0});
        return go;
    }
    // Works only for areas from MakeScreen, where the touch component sits one level below the
    // screen. Destroying the screen takes its area along.
    static host::GameObject& ScreenOf(TouchArea& area) {
        return area.GetTransform().Parent()->GetGameObject();
    }
    void Frame() { testing_support::RunFrames(engine, 1); }
    // The pointer is set first and the frame then lets the event system act on it, so the
    // resulting event is already in g_events on return.
    void PressAt(host::Vector2 p) {
        engine.Pointer().Press(p);
        Frame();
    }
    void Release() {
        engine.Pointer().Release();
        Frame();
    }

    host::Engine engine;
    InputRecorder recorder;
    host::GameObject* canvas = nullptr;
};

TEST_F(TouchAreaTest, PressAndReleaseOnTheAreaRaiseDownThenUp) {
    MakeScreen("Start", false);
    Frame();
    PressAt(kTop);
    EXPECT_EQ(g_events, std::vector<Press>{Press::DOWN});
    EXPECT_TRUE(TouchArea::IsPressed());
    Frame();
    EXPECT_EQ(g_events.size(), 1u) << "holding raises nothing more";
    Release();
    EXPECT_EQ(g_events, (std::vector<Press>{Press::DOWN, Press::UP}));
    EXPECT_FALSE(TouchArea::IsPressed());
}

TEST_F(TouchAreaTest, APressBesideTheAreaRaisesNothing) {
    MakeScreen("Game", true, /*lowerHalf=*/true);
    Frame();
    PressAt(kTop);
    Release();
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(TouchArea::IsPressed());
}

// The screen of the press is replaced inside the press's own DOWN, as the
// start screen replaces itself.
struct ReplaceCase {
    const char* name;
    bool replace;
    // Read only by the swap, so it has no effect in a case where replace is false.
    bool newAreaWatches;
    std::vector<Press> events;
    bool pressedAfter;
};

// Replaces the pressed screen from a second Input handler, so the swap happens while DOWN is still
// being raised. The parameter decides whether there is a swap and whether the new area watches for
// the release.
class TouchAreaReplaceTest : public TouchAreaTest,
                             public ::testing::WithParamInterface<ReplaceCase> {
protected:
    struct Swapper {
        TouchAreaReplaceTest* test;
        void OnInput(Press press) {
            if (press == Press::DOWN && test->first) {
                // Destroy takes effect at the end of the frame, so the old area still exists while
                // its own DOWN call returns through this handler.
                test->engine.Destroy(&ScreenOf(*test->first));
                test->second = test->MakeScreen("Game", test->GetParam().newAreaWatches);
                // Clearing the pointer limits the swap to one press and keeps the test body from
                // touching the destroyed area.
                test->first = nullptr;
            }
        }
    };
    void SetUp() override {
        first = MakeScreen("Start", true);
        Frame();
        if (GetParam().replace)
            TouchArea::Input.Subscribe(&swapper, &Swapper::OnInput);
    }
    // Runs in every case, also where SetUp never subscribed the swapper. It must happen here
    // because the swapper is gone by the time the base destructor runs.
    void TearDown() override { TouchArea::Input.Unsubscribe(&swapper, &Swapper::OnInput); }

    TouchArea* first = nullptr;
    TouchArea* second = nullptr;
    Swapper swapper{this};
};

// On the same screen the area's own release gives the one UP. After a swap the old area is gone,
// so UP comes only if the new area watches; otherwise the list stays at DOWN and the pressed flag
// stays set.
TEST_P(TouchAreaReplaceTest, TheReleaseEndsThePressOnce) {
    const ReplaceCase& c = GetParam();
    PressAt(kTop);
    Frame();
    Release();
    // A further frame after the release gives a second UP the chance to show, which would break
    // the exact list comparison.
    Frame();
    EXPECT_EQ(g_events, c.events);
    EXPECT_EQ(TouchArea::IsPressed(), c.pressedAfter);
    if (first) {
        EXPECT_TRUE(first->WorksInScreenTransition()) << "its own release came: the watch is kept";
    }
}

// The name of each case becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, TouchAreaReplaceTest,
    ::testing::Values(ReplaceCase{"SameScreen", false, true, {Press::DOWN, Press::UP}, false},
                      ReplaceCase{
                          "ReplacedNewAreaWatches", true, true, {Press::DOWN, Press::UP}, false},
                      ReplaceCase{"ReplacedNewAreaDoesNotWatch", true, false, {Press::DOWN}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The watch flag is spent once it has delivered an UP for another area's press. Game closes the
// press begun on Start and its flag turns false; its own next press still closes normally, and the
// third stays open.
TEST_F(TouchAreaTest, TheWatchDeliversOnlyOnePressPerArea) {
    TouchArea* start = MakeScreen("Start", false);
    Frame();
    PressAt(kTop);
    engine.Destroy(&ScreenOf(*start));
    // Made while the press on Start is still open, so the release that follows belongs to a press
    // this area never saw begin.
    TouchArea* game = MakeScreen("Game", true);
    Frame();  // the old screen is gone at the end of this frame
    Release();
    EXPECT_EQ(g_events, (std::vector<Press>{Press::DOWN, Press::UP}));
    EXPECT_FALSE(game->WorksInScreenTransition());

    // A press on the new screen ends through its own release, with no extra UP.
    g_events.clear();
    PressAt(kTop);
    Release();
    Frame();
    EXPECT_EQ(g_events, (std::vector<Press>{Press::DOWN, Press::UP}));

    // Replaced again: this area has used its watch, so the press stays open.
    g_events.clear();
    PressAt(kTop);
    engine.Destroy(&ScreenOf(*game));
    // Game must be gone before the release, or it would end the press itself. Other is then the
    // only area left, and it does not watch.
    Frame();
    MakeScreen("Other", false);
    Release();
    EXPECT_EQ(g_events, std::vector<Press>{Press::DOWN});
    EXPECT_TRUE(TouchArea::IsPressed());
}

// The watch needs the shared pressed flag to be set. Here the press missed the area, so the
// release raises no UP and leaves the flag for later use.
TEST_F(TouchAreaTest, TheWatchIgnoresAReleaseWithNoTouchPressOpen) {
    TouchArea* game = MakeScreen("Game", true, /*lowerHalf=*/true);
    Frame();
    PressAt(kTop);  // beside the area: no touch press began
    Release();
    EXPECT_TRUE(g_events.empty());
    EXPECT_TRUE(game->WorksInScreenTransition()) << "kept for a press that needs it";
}

// The values are read from the prototype's own objects, without instantiating them. The second
// object omits the field, which pins the default at false.
TEST_F(TouchAreaTest, TheWatchIsReadFromTheScreenFile) {
    auto prototype = host::SceneFiles::Read("scenes/TouchRig.json", R"({"objects": [
        {"name": "Watching", "components": [{"type": "TouchArea", "fields": {"m_workInScreenTransition": true}}]},
        {"name": "Plain", "components": [{"type": "TouchArea"}]}
    ]})");
    ASSERT_NE(prototype, nullptr);
    const std::vector<host::GameObject*> roots = prototype->Roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_TRUE(roots[0]->GetComponent<TouchArea>()->WorksInScreenTransition());
    EXPECT_FALSE(roots[1]->GetComponent<TouchArea>()->WorksInScreenTransition());
}

}  // namespace
