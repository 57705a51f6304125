// ObranCanvas: the canvas stretched over the screen, kept inside the safe
// area only when the safe area starts above the bottom edge.

#include <gtest/gtest.h>

#include "UiFrameworkRig.h"
#include "game/framework/ui/ObranCanvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

namespace {

// Each test fixes the screen size and, apart from the background test, the safe area, attaches the
// component through Fit and compares the canvas rectangle from Laid. Rectangles are measured from
// the bottom left corner. Laid must run a frame before it updates the layout, since a safe area
// set after Fit is picked up there.
class ObranCanvasTest : public ui_framework_test::UiFrameworkTest {
protected:
    OBCore::ObranCanvas* Fit(bool top, bool bottom) {
        auto* fit = canvas->GetGameObject().AddComponent<OBCore::ObranCanvas>();
        fit->m_canvas = canvas;
        fit->m_useTopSafeArea = top;
        fit->m_useBottomSafeArea = bottom;
        return fit;
    }
    host::Rect Laid() {
        Frames(1);
        canvas->UpdateLayout();
        return canvas->GetRectTransform().ScreenRect();
    }
};

TEST_F(ObranCanvasTest, KeepsTheCanvasInsideTheSafeArea) {
    host::DeviceScreen::SetSize(1000, 2000);
    host::DeviceScreen::SetSafeArea({0, 100, 1000, 1800});
    Fit(true, true);
    EXPECT_EQ(Laid(), (host::Rect{0, 100, 1000, 1800}));
}

TEST_F(ObranCanvasTest, OnlyTheChosenEdgesMove) {
    host::DeviceScreen::SetSize(1000, 2000);
    host::DeviceScreen::SetSafeArea({0, 100, 1000, 1800});
    Fit(false, true);
    // The safe area spans 100 to 1900 of a 2000 high screen. Only the bottom edge follows it, so
    // the canvas runs from 100 to 2000, a height of 1900.
    EXPECT_EQ(Laid(), (host::Rect{0, 100, 1000, 1900}));
}

TEST_F(ObranCanvasTest, ASafeAreaFromTheBottomEdgeGivesNoOffsetsEvenWithATopNotch) {
    host::DeviceScreen::SetSize(1000, 2000);
    host::DeviceScreen::SetSafeArea({0, 0, 1000, 1900});
    Fit(true, true);
    // The safe area begins at 0, so the 100 units cut off at the top are ignored and the full
    // height stays.
    EXPECT_EQ(Laid(), (host::Rect{0, 0, 1000, 2000}));
}

TEST_F(ObranCanvasTest, FollowsAChangedSafeArea) {
    host::DeviceScreen::SetSize(1000, 2000);
    Fit(true, true);
    EXPECT_EQ(Laid(), (host::Rect{0, 0, 1000, 2000}));
    host::DeviceScreen::SetSafeArea({0, 50, 1000, 1900});
    EXPECT_EQ(Laid(), (host::Rect{0, 50, 1000, 1900}));
}

TEST_F(ObranCanvasTest, ABackgroundWithoutASpriteIsHidden) {
    host::GameObject* bg = host::GameObject::Create("Background", &canvas->GetTransform());
    auto* fit = Fit(false, false);
    fit->m_backgroundImage = bg->AddComponent<host::Image>();
    Frames(1);
    EXPECT_FALSE(bg->ActiveSelf());
}

}  // namespace
