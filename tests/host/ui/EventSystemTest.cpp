// The pointer event system: presses to the topmost graphic that takes rays,
// releases to the object that took the press (or nobody once it is gone),
// selection, clicks, and a button bound by name in a template.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestRig.h"
#include "host/data/Instantiate.h"
#include "host/data/Resources.h"
#include "host/platform/PointerInput.h"
#include "host/ui/Button.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "support/TestSupport.h"

namespace {

// Records the pointer events it gets.
class PointerProbe : public host::Component,
                     public host::IPointerDownHandler,
                     public host::IPointerUpHandler {
public:
    // The handler copies `updatesSeen` as it stands when the press arrives. If the press is
    // delivered ahead of the frame's updates, `frameOfDown` equals the count from before that
    // frame; if it came after them, it would be one higher.
    void OnPointerDown(host::PointerEventData& e) override {
        events.push_back("down");
        pressAt = e.pressPosition;
        frameOfDown = updatesSeen;
    }
    void OnPointerUp(host::PointerEventData&) override { events.push_back("up"); }
    std::vector<std::string> events;
    host::Vector2 pressAt;
    int updatesSeen = 0;
    // Stays at -1 until a press arrives, so it cannot be mistaken for a press before the first
    // update, which records 0.
    int frameOfDown = -1;

protected:
    void OnUpdate() override { ++updatesSeen; }
};

// Counts calls made by name from data files.
class UiClickCounter : public host::Component {
public:
    // The strings are the names by which template data finds these methods, so renaming one means
    // changing the templates that use it.
    static void Reflect(host::TypeBuilder<UiClickCounter>& type) {
        type.Method("Count", &UiClickCounter::Count).Method("Add", &UiClickCounter::Add);
    }
    void Count() { ++count; }
    void Add(int32_t n) { total += n; }
    int count = 0;
    int total = 0;
};

class EventSystemTest : public ui_test::UiTest {
protected:
    // Registration comes first so that the type name is known before a test body loads a template
    // that uses it. The canvas and the event system are then in place for the tests' first frame.
    EventSystemTest() {
        host::RegisterComponent<UiClickCounter>("UiClickCounter");
        canvas = MakeCanvas();
        host::GameObject::Create("EventSystem")->AddComponent<host::EventSystem>();
    }

    // A graphic stretched over the whole screen with a probe on it.
    PointerProbe* FullScreenArea(const std::string& name) {
        // Anchors {0, 0} to {1, 1} with zero size make the rect equal to the canvas. Areas made by
        // later calls become later siblings and so lie on top of earlier ones.
        auto* rect = MakeRect(canvas->GetGameObject(), name, {0, 0}, {1, 1}, {0, 0});
        // The image is the graphic that the press hits; the probe on the same object then receives
        // the event.
        rect->GetGameObject().AddComponent<host::Image>();
        return rect->GetGameObject().AddComponent<PointerProbe>();
    }
    void Frame() { testing_support::RunFrames(*engine, 1); }
    // A press is only handed to the pointer input here. The frame that follows delivers it, so a
    // test may check its effects as soon as this returns.
    void PressAt(host::Vector2 p) {
        engine->Pointer().Press(p);
        Frame();
    }
    void ReleaseAt(host::Vector2 p) {
        engine->Pointer().Release(p);
        Frame();
    }

    host::Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, PressAndReleaseOnAFullScreenAreaBeforeTheFrameSteps) {
    PointerProbe* area = FullScreenArea("TouchArea");
    Frame();  // started and laid out
    // Taken after the first frame, so it counts the updates that ran before the press and can be
    // compared with `frameOfDown`.
    const int updatesBefore = area->updatesSeen;
    PressAt({100, 200});
    EXPECT_EQ(area->events, (std::vector<std::string>{"down"}));
    EXPECT_EQ(area->frameOfDown, updatesBefore) << "the press arrives before the frame's steps";
    EXPECT_EQ(area->pressAt, (host::Vector2{100, 200}));
    // The release is far from the press, but the area took the press and therefore gets the "up"
    // as well.
    ReleaseAt({700, 1270});
    EXPECT_EQ(area->events, (std::vector<std::string>{"down", "up"}));
}

// The three areas cover the same pixels, so only sibling order and ray settings decide who gets
// the press. Overlay is on top but its image takes no rays, which leaves Above as the topmost
// candidate.
TEST_F(EventSystemTest, ThePressGoesToTheTopmostGraphicThatTakesRays) {
    PointerProbe* below = FullScreenArea("Below");
    PointerProbe* above = FullScreenArea("Above");
    PointerProbe* overlay = FullScreenArea("Overlay");
    overlay->GetGameObject().GetComponent<host::Image>()->SetRaycastTarget(false);
    Frame();
    PressAt({10, 10});
    ReleaseAt({10, 10});
    EXPECT_TRUE(below->events.empty());
    // Two events are the "down" and the "up" of one press and release.
    EXPECT_EQ(above->events.size(), 2u);
    EXPECT_TRUE(overlay->events.empty());

    // A canvas group that blocks no rays lets the press through to the one below.
    above->GetGameObject().AddComponent<host::CanvasGroup>()->SetBlocksRaycasts(false);
    // No release follows, so Below must hold exactly one "down". Its list was empty until now,
    // which shows that the group on Above made the difference.
    PressAt({10, 10});
    EXPECT_EQ(below->events, (std::vector<std::string>{"down"}));
}

TEST_F(EventSystemTest, AReleaseGoesNowhereWhenThePressedObjectWasDestroyed) {
    PointerProbe* doomed = FullScreenArea("Doomed");
    PointerProbe* next = FullScreenArea("Next");
    // Next is the later sibling and would cover Doomed. It is inactive during the press so that
    // Doomed takes it.
    next->GetGameObject().SetActive(false);
    Frame();
    PressAt({50, 50});
    // An assertion that stops the test, because without a recorded press the rest would prove
    // nothing about a lost target.
    ASSERT_EQ(doomed->events.size(), 1u);
    // The frame run below lets the destruction take effect before the release. `doomed` must not
    // be read from here on.
    host::Destroy(&doomed->GetGameObject());
    next->GetGameObject().SetActive(true);  // now under the pointer
    Frame();
    ReleaseAt({50, 50});
    EXPECT_TRUE(next->events.empty()) << "the release does not go to whatever is there now";
    EXPECT_EQ(engine->UiEvents()->CurrentPress(), nullptr);
}

// The button is 200 x 100 around the screen centre (360, 640), so it spans x 260 to 460 and y 590
// to 690. The points (360, 640) and (400, 660) are on it and (700, 100) is not.
TEST_F(EventSystemTest, APressedButtonIsSelectedAndClicksOnlyWhenReleasedOverIt) {
    auto* rect =
        MakeRect(canvas->GetGameObject(), "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    rect->GetGameObject().AddComponent<host::Image>();
    auto* button = rect->GetGameObject().AddComponent<host::Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    Frame();

    PressAt({360, 640});
    EXPECT_EQ(engine->UiEvents()->CurrentSelectedGameObject(), &button->GetGameObject());
    EXPECT_TRUE(button->IsPressed());
    ReleaseAt({700, 100});  // dragged off the button
    EXPECT_EQ(clicks, 0);
    // The pressed state ends with the release even when that release makes no click.
    EXPECT_FALSE(button->IsPressed());

    PressAt({360, 640});
    // A click needs press and release over the same button, not at the same point.
    ReleaseAt({400, 660});
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    PressAt({360, 640});
    ReleaseAt({360, 640});
    EXPECT_EQ(clicks, 1) << "a non-interactable button does not click";
    // The earlier presses selected the button, so a null here means that the selection was dropped
    // and not just left unchanged.
    EXPECT_EQ(engine->UiEvents()->CurrentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, AButtonInATemplateCallsMethodsBoundByName) {
    // The root is set before the load because the template path is relative to it.
    host::SetAssetsRoot(std::string(GATEHOP_TEST_DATA_DIR) + "/ui");
    const host::GameObject* panelTemplate = host::Resources::Load("Prefabs/ClickPanel");
    ASSERT_NE(panelTemplate, nullptr);
    // Parented to the canvas so that the panel is laid out and its button can be hit.
    host::GameObject* panel = host::Instantiate(*panelTemplate, &canvas->GetTransform());
    ASSERT_NE(panel, nullptr);
    auto* counter = panel->GetComponent<UiClickCounter>();
    Frame();

    PressAt({360, 640});  // the label does not take rays: the button does
    ReleaseAt({360, 640});
    // One click must run both bound methods: Count takes `count` from 0 to 1, and Add brings
    // `total` to 10.
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(counter->total, 10);
    PressAt({10, 10});  // beside the button: nothing
    ReleaseAt({10, 10});
    EXPECT_EQ(counter->count, 1);
}

}  // namespace
