// Popups: the live count, the closed callback before destruction, the back
// key with one and with two popups, closing with and without "Outro".

#include <gtest/gtest.h>

#include "UiFrameworkRig.h"
#include "game/framework/boot/CoreEvents.h"
#include "game/framework/ui/PopUpInfo.h"
#include "host/core/Log.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace {

using OBCore::CoreEvents;
using OBCore::PopUpBase;

// A popup whose Close() tests can call, and which can refuse the back key.
class TestPopup : public PopUpBase {
public:
    using PopUpBase::Close;
    // Answers from a plain field, so a test can change the reply after the popup is shown.
    bool AllowHardBackButtonPress() override { return allowBack; }
    bool allowBack = true;
};

class PopUpTest : public ui_framework_test::UiFrameworkTest {
protected:
    // Registers the component under its name before a test builds a template from it. The test for
    // a missing component looks for the same name in the error log.
    PopUpTest() { host::RegisterComponent<TestPopup>("TestPopup"); }
};

TEST_F(PopUpTest, ShowingPutsThePopupLastOnTheCanvasAndCountsIt) {
    // An earlier child makes the position check meaningful: on an empty canvas the first and last
    // places would be the same.
    host::GameObject::Create("Earlier", &canvas->GetTransform());
    std::vector<PopUpBase*> shown;
    host::EventToken token =
        CoreEvents::PopupShown.Subscribe([&](PopUpBase* p) { shown.push_back(p); });
    TestPopup* popup = PopUpBase::ShowPopup<TestPopup>(PopupTemplate<TestPopup>("P"));
    // The handler captures a local vector by reference, so it is removed before that vector goes
    // out of scope.
    CoreEvents::PopupShown.Unsubscribe(token);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTransform().Parent(), &canvas->GetTransform());
    EXPECT_EQ(popup->GetTransform().GetSiblingIndex(), canvas->GetTransform().ChildCount() - 1);
    EXPECT_EQ(shown, (std::vector<PopUpBase*>{popup}));
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_TRUE(PopUpBase::IsTherePopupActive());
}

TEST_F(PopUpTest, WithoutOutroTheCallbackRunsBeforeTheObjectGoesAndTheCountFallsThen) {
    bool aliveDuringCallback = false;
    host::Ref<TestPopup> ref;
    // The callback reads the reference when it runs, not when it is passed. The reference is
    // filled only after ShowPopup returns, so a callback that ran too early would see it empty and
    // fail the test.
    TestPopup* popup = PopUpBase::ShowPopup<TestPopup>(
        PopupTemplate<TestPopup>("P"), [&] { aliveDuringCallback = static_cast<bool>(ref); });
    ref = popup;
    int closedEvents = 0;
    host::EventToken token = CoreEvents::PopupClosed.Subscribe([&](PopUpBase*) { ++closedEvents; });
    popup->Close();
    EXPECT_TRUE(aliveDuringCallback);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1) << "the count falls at the destruction";
    // Close leaves the object alive until the frame runs. Only then does the reference turn false
    // and the count drop to 0.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(closedEvents, 1);
    CoreEvents::PopupClosed.Unsubscribe(token);
}

TEST_F(PopUpTest, WithOutroTheCallbackWaitsForTheAnimation) {
    int closed = 0;
    auto* popup =
        PopUpBase::ShowPopup<TestPopup>(PopupTemplate<TestPopup>("P", 0.25f), [&] { ++closed; });
    host::Ref<TestPopup> ref(popup);
    Frames(1);
    popup->Close();
    popup->Close();  // a second press while closing changes nothing
    // The outro lasts 0.25 s, about 15 frames at 60 a second. It is still playing after 5 frames
    // and has ended after the next 20.
    Frames(5);
    EXPECT_EQ(closed, 0) << "still playing the outro";
    EXPECT_TRUE(ref);
    Frames(20);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpTest, AnOutroThatCannotPlayClosesAtOnce) {
    int closed = 0;
    auto* popup =
        PopUpBase::ShowPopup<TestPopup>(PopupTemplate<TestPopup>("P", 0.25f), [&] { ++closed; });
    Frames(1);
    // With the animator stopped the outro could never report its end. Close must therefore finish
    // within the call, and no frame is run before the check.
    popup->GetUIAnimator()->StopAnimator();
    popup->Close();
    EXPECT_EQ(closed, 1) << "a popup with a stopped animator still closes";
}

TEST_F(PopUpTest, TheBackKeyClosesTheOnlyPopup) {
    int closed = 0;
    PopUpBase::ShowPopup<TestPopup>(PopupTemplate<TestPopup>("P"), [&] { ++closed; });
    CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(closed, 1);
    // The closed popup stays until this frame destroys it. After that the second back press finds
    // no listener, and the counter stays at 1.
    Frames(1);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    CoreEvents::SendSystemBackPressedEvent();  // no popup subscribed any more
    EXPECT_EQ(closed, 1);
}

TEST_F(PopUpTest, TheBackKeyClosesNeitherOfTwoPopups) {
    int closed = 0;
    // Both popups come from one template, so each ShowPopup call makes its own instance and the
    // active count reaches 2.
    host::GameObject& t = PopupTemplate<TestPopup>("P");
    PopUpBase::ShowPopup<TestPopup>(t, [&] { ++closed; });
    PopUpBase::ShowPopup<TestPopup>(t, [&] { ++closed; });
    CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
}

TEST_F(PopUpTest, APopupMayRefuseTheBackKey) {
    int closed = 0;
    auto* popup = PopUpBase::ShowPopup<TestPopup>(PopupTemplate<TestPopup>("P"), [&] { ++closed; });
    // Set after the popup is shown, so the refusal must be read at the moment of the back press.
    popup->allowBack = false;
    CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(closed, 0);
}

TEST_F(PopUpTest, ATemplateWithoutTheComponentGivesNoneAndLeavesNothing) {
    host::LogCapture log;
    // Counted before the failed attempt and compared after a frame, which gives a half-made
    // instance time to be destroyed.
    const int children = canvas->GetTransform().ChildCount();
    EXPECT_EQ(PopUpBase::ShowPopup<TestPopup>(PopupTemplate<PopUpBase>("Plain")), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    Frames(1);
    EXPECT_EQ(canvas->GetTransform().ChildCount(), children);
    EXPECT_GE(log.Count(host::LogLevel::Error, "TestPopup"), 1);
}

TEST_F(PopUpTest, WithoutACanvasNothingIsShown) {
    host::LogCapture log;
    // With no canvas to hold the popup, ShowPopup must return null and leave the count untouched.
    delegate.canvas = nullptr;
    EXPECT_EQ(PopUpBase::ShowPopup<TestPopup>(PopupTemplate<TestPopup>("P")), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpTest, InfoPopupTakesANonEmptyOverride) {
    host::GameObject& t = PopupTemplate<OBCore::PopUpInfo>("Info");
    host::GameObject* body = host::GameObject::Create("Body", &t.GetTransform());
    body->AddComponent<host::Text>()->SetText("default");
    // Links the template's own text to the info component. Each instance must then show its own
    // copy, or the second message would overwrite the first.
    t.GetComponent<OBCore::PopUpInfo>()->SetBodyText(body->GetComponent<host::Text>());
    delegate.infoPopUp = &t;

    // An empty text counts as no override, so this popup keeps "default".
    coreUI.ShowInfoPopUp(nullptr, "");
    coreUI.ShowInfoPopUp(nullptr, "No connection");
    std::vector<std::string> texts;
    // Children are visited in sibling order, which is the order of showing, so the expected list
    // also fixes which popup has which text.
    for (host::Transform* child : canvas->GetTransform().Children()) {
        if (auto* p = child->GetGameObject().GetComponent<OBCore::PopUpInfo>())
            texts.push_back(p->BodyText()->GetText());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"default", "No connection"}));
}

}  // namespace
