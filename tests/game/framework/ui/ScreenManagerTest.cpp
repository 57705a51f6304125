// The screen stack: push, replace (with and without push-behind under a
// popup), replace at a stack level, replace all, pop, and the small-stack
// behaviour.

#include <gtest/gtest.h>

#include "UiFrameworkRig.h"
#include "host/core/Log.h"
#include "host/data/Resources.h"

namespace {

using OBUserInterface::Screen;

// Drives the screen stack with three screen templates and checks it from two sides: the stack's
// own order and size, and the canvas, where the sibling index decides what is drawn on top. The
// two can differ, since a screen pushed behind is current in the stack yet lies below the old top
// on the canvas. Pushing switches the old top off, and popping does not switch it on again. The
// tests run no frames, so pushes, pops and destructions must take effect within the call.
class ScreenManagerTest : public ui_framework_test::UiFrameworkTest {
protected:
    Screen& a = ScreenTemplate("A");
    Screen& b = ScreenTemplate("B");
    Screen& c = ScreenTemplate("C");

    // A null screen counts as inactive. Only the object's own flag is read, not the state of its
    // parents.
    bool Active(Screen* s) const { return s && s->GetGameObject().ActiveSelf(); }
    int Sibling(Screen* s) const { return s->GetTransform().GetSiblingIndex(); }
};

TEST_F(ScreenManagerTest, PushOntoAnEmptyStackShowsOneScreenUnderTheCanvas) {
    Screen* first = screens->PushScreen(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(screens->GetScreenStackCount(), 1);
    EXPECT_EQ(screens->GetCurrentScreen(), first);
    EXPECT_TRUE(Active(first));
    EXPECT_EQ(first->GetTransform().Parent(), &canvas->GetTransform());
    EXPECT_EQ(screens->GetScreenStackPaths(), (std::vector<std::string>{"A"}));
}

TEST_F(ScreenManagerTest, PushCoversTheOldTopAndPopRevealsItStillInactive) {
    Screen* first = screens->PushScreen(a);
    Screen* second = screens->PushScreen(b);
    EXPECT_FALSE(Active(first));
    EXPECT_TRUE(Active(second));
    EXPECT_GT(Sibling(second), Sibling(first)) << "the new screen is drawn on top";

    // The reference turns false once the screen is destroyed, whereas the raw pointer would dangle
    // and could not be tested.
    host::Ref<Screen> popped(second);
    screens->PopScreen();
    EXPECT_FALSE(popped) << "the popped screen is destroyed within the call";
    EXPECT_EQ(screens->GetCurrentScreen(), first);
    EXPECT_FALSE(Active(first)) << "a revealed screen stays as it was when covered";
}

TEST_F(ScreenManagerTest, ReplaceDestroysTheOldTopAtOnceAndKeepsTheSize) {
    Screen* first = screens->PushScreen(a);
    host::Ref<Screen> old(screens->PushScreen(b));
    Screen* replacement = screens->ReplaceScreen(c);
    EXPECT_FALSE(old);
    EXPECT_EQ(screens->GetScreenStackCount(), 2);
    EXPECT_EQ(screens->GetCurrentScreen(), replacement);
    EXPECT_TRUE(Active(replacement));
    // The stack goes from A, B to A, C: only the top is exchanged and the bottom screen is the
    // same object.
    EXPECT_EQ(screens->GetScreenStack().front().Get(), first);
}

TEST_F(ScreenManagerTest, ReplaceWithPushBehindGoesUnderAPopupShownAboveTheOldScreen) {
    screens->PushScreen(a);
    Screen* top = screens->GetCurrentScreen();
    auto* popup = OBCore::PopUpBase::ShowPopup<OBCore::PopUpBase>(PopupTemplate("Popup"));
    ASSERT_NE(popup, nullptr);
    // Read before the replacement, which destroys the old screen. The new one must take over
    // exactly this index, which keeps it under the popup.
    const int oldIndex = Sibling(top);

    Screen* behind = screens->ReplaceScreen(b, /*pushBehind=*/true);
    EXPECT_EQ(Sibling(behind), oldIndex);
    EXPECT_LT(Sibling(behind), popup->GetTransform().GetSiblingIndex());

    Screen* onTop = screens->ReplaceScreen(c, /*pushBehind=*/false);
    EXPECT_GT(Sibling(onTop), popup->GetTransform().GetSiblingIndex())
        << "without push-behind the new screen covers the popup";
}

TEST_F(ScreenManagerTest, PushBehindKeepsTheOldTopVisibleOrderAboveTheNewScreen) {
    Screen* first = screens->PushScreen(a);
    Screen* second = screens->PushScreen(b, /*pushBehind=*/true);
    EXPECT_LT(Sibling(second), Sibling(first));
    EXPECT_EQ(screens->GetCurrentScreen(), second);
    // The old top is switched off even though it still lies above the new screen; otherwise it
    // would hide it.
    EXPECT_FALSE(Active(first));
}

TEST_F(ScreenManagerTest, ReplaceAtAStackLevelAboveTheSizeKeepsEveryScreen) {
    Screen* first = screens->PushScreen(a);
    Screen* second = screens->PushScreen(b);
    // Level 5 lies beyond the two screens on the stack, so nothing is cut and the call acts as a
    // push, giving three.
    Screen* third = screens->ReplaceScreenAtStackLevel(c, 5);
    EXPECT_EQ(screens->GetScreenStackCount(), 3);
    EXPECT_EQ(screens->GetScreenStack()[0].Get(), first);
    EXPECT_EQ(screens->GetScreenStack()[1].Get(), second);
    EXPECT_FALSE(Active(second)) << "the old top is switched off";
    EXPECT_TRUE(Active(third));
}

TEST_F(ScreenManagerTest, ReplaceAtALevelCutsTheStackDown) {
    Screen* first = screens->PushScreen(a);
    host::Ref<Screen> second(screens->PushScreen(b));
    host::Ref<Screen> third(screens->PushScreen(c));
    // The level is the number of screens kept from the bottom. With level 1, the stack A, B, C is
    // cut to A and the new screen goes on top, giving a size of 2.
    Screen* fresh = screens->ReplaceScreenAtStackLevel(a, 1);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_EQ(screens->GetScreenStackCount(), 2);
    EXPECT_EQ(screens->GetScreenStack()[0].Get(), first);
    EXPECT_EQ(screens->GetCurrentScreen(), fresh);
}

TEST_F(ScreenManagerTest, ReplaceAllOnThreeScreensLeavesOne) {
    // Elements of a braced list are evaluated from left to right, so the screens are pushed in the
    // order A, B, C.
    std::vector<host::Ref<Screen>> old = {screens->PushScreen(a), screens->PushScreen(b),
                                          screens->PushScreen(c)};
    Screen* only = screens->ReplaceAllScreens(a);
    for (const auto& s : old)
        EXPECT_FALSE(s);
    EXPECT_EQ(screens->GetScreenStackCount(), 1);
    EXPECT_EQ(screens->GetCurrentScreen(), only);
    EXPECT_TRUE(Active(only));
}

TEST_F(ScreenManagerTest, ReplacingOnAnEmptyStackPushes) {
    Screen* first = screens->ReplaceScreen(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(screens->GetScreenStackCount(), 1);
    screens->PopScreen();  // logged; the last screen stays
    // The refused pop left one screen, so this replaces a stack of one, and the path list proves
    // that A is gone.
    screens->ReplaceAllScreens(b);
    EXPECT_EQ(screens->GetScreenStackCount(), 1);
    EXPECT_EQ(screens->GetScreenStackPaths(), (std::vector<std::string>{"B"}));
}

TEST_F(ScreenManagerTest, PoppingTheLastScreenWarnsAndKeepsIt) {
    host::LogCapture log;
    Screen* only = screens->PushScreen(a);
    screens->PopScreen();
    EXPECT_EQ(screens->GetCurrentScreen(), only);
    EXPECT_TRUE(Active(only));
    EXPECT_EQ(log.Count(host::LogLevel::Warning, "PopScreen"), 1);
}

TEST_F(ScreenManagerTest, ABadPathIsLoggedAndPushesNothing) {
    host::LogCapture log;
    // This overload loads the screen by path. A failed load returns null and must leave the stack
    // as it was.
    EXPECT_EQ(screens->PushScreen("Prefabs/Screens/NoSuchScreen"), nullptr);
    EXPECT_EQ(screens->GetScreenStackCount(), 0);
    EXPECT_GE(log.Count(host::LogLevel::Error, "NoSuchScreen"), 1);
}

TEST_F(ScreenManagerTest, ScreenHandlersPopTheCurrentScreen) {
    Screen* first = screens->PushScreen(a);
    // The handler is called on the top screen, so the pop removes that one and the first becomes
    // current.
    screens->PushScreen(b)->OnBackPressed();
    EXPECT_EQ(screens->GetCurrentScreen(), first);
}

}  // namespace
