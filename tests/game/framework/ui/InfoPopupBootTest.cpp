// The info popup of the booted game: Obran.ShowPopUpInfo shows the shipped
// template with its default text (or an override) on the boot canvas, and
// its OK button closes it through the pointer.

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/ui/PopUpInfo.h"
#include "host/core/Engine.h"
#include "host/platform/PointerInput.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "support/TestSupport.h"

namespace {

using OBCore::PopUpBase;
using OBCore::PopUpInfo;

class InfoPopupBootTest : public ::testing::Test {
protected:
    InfoPopupBootTest() {
        host::DeviceScreen::Reset();
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        session = std::make_unique<gatehop::GameSession>(config);
    }
    PopUpInfo* FindPopup() {
        auto popups = session->GetEngine().FindObjectsOfType<PopUpInfo>();
        return popups.empty() ? nullptr : popups.front();
    }
    void Frames(int n) { testing_support::RunFrames(session->GetEngine(), n); }

    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
};

TEST_F(InfoPopupBootTest, ShowsTheDefaultTextAndClosesWithItsButton) {
    int closed = 0;
    Obran::ShowPopUpInfo([&] { ++closed; });
    PopUpInfo* popup = FindPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->BodyText(), nullptr);
    EXPECT_NE(popup->BodyText()->GetText().find("internet"), std::string::npos);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    Frames(30);  // the intro has played

    host::Transform* button = popup->GetTransform().Find("Panel/CloseButton");
    ASSERT_NE(button, nullptr);
    const host::Rect r = button->GetGameObject().GetComponent<host::RectTransform>()->ScreenRect();
    ASSERT_GT(r.width, 0);
    const host::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    session->GetEngine().Pointer().Press(centre);
    Frames(1);
    session->GetEngine().Pointer().Release(centre);
    Frames(30);  // the outro
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(FindPopup(), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(InfoPopupBootTest, AnOverrideReplacesTheBodyText) {
    Obran::ShowPopUpInfo(nullptr, "Try again later");
    PopUpInfo* popup = FindPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->BodyText()->GetText(), "Try again later");
    EXPECT_EQ(popup->GetTransform().Parent()->GetGameObject().GetName(), "UICanvas");
}

}  // namespace
