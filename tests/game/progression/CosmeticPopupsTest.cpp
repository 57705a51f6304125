// The unlock popup (award on close, by its button or by itself after two
// seconds, and the back key it refuses), the reward popup's flows and
// endings, the display rounding of the reward track, the switched-off
// reward manager, and the prize-box key's animations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CosmeticsFixture.h"
#include "game/framework/boot/CoreEvents.h"
#include "game/framework/ui/UIAnimator.h"
#include "game/progression/cosmetics/PopUpCosmeticUnlock.h"
#include "game/progression/rewards/PopUpProgressReward.h"
#include "game/progression/rewards/PrizeBoxKeyCell.h"
#include "game/progression/rewards/ProgressRewardItem.h"
#include "game/progression/rewards/ProgressRewardManager.h"
#include "host/anim/Animator.h"
#include "host/anim/AnimatorController.h"
#include "host/core/Log.h"
#include "host/data/Assets.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace {

using cosmetics_test::CosmeticsTest;
using OBCore::PopUpBase;
using OBGameplay::PopUpCosmeticUnlock;
using OBGameplay::PopUpProgressReward;
using OBGameplay::PrizeBoxKeyCell;
using OBGameplay::ProgressRewardItem;
using OBGameplay::ProgressRewardManager;
using Result = ProgressRewardManager::Result;

// Tests measure time in frames, 60 to a second. Deadlines are usually bracketed by two frames on
// either side: for a two-second delay that is 118 frames with nothing happening, then 4 more to
// land at 122.
constexpr int kFramesPerSecond = 60;

class CosmeticPopupsTest : public CosmeticsTest {
protected:
    // Boot() also starts the manager and runs one frame, so `manager` and the catalogue are usable
    // from the first line of a test body.
    CosmeticPopupsTest() { Boot(); }

    // Opens the popup and configures it for one catalogue item. If no popup could be shown, Config
    // is skipped and null returned, so callers assert before use. The callback only counts, which
    // lets a test tell an automatic close (counted) from a button close (not counted).
    PopUpCosmeticUnlock* ShowUnlock(const std::string& id, bool autoClose, bool award) {
        auto* popup = PopUpBase::ShowPopup<PopUpCosmeticUnlock>(PopUpCosmeticUnlock::PREFAB_NAME);
        if (popup)
            popup->Config(
                manager->GetCosmeticFromClientID(id), [this] { ++closeCallbacks; }, autoClose,
                award);
        return popup;
    }
    // Opens the reward popup for level 5 and records the result it reports. No item is on offer
    // yet; a test that needs one calls SetUnlockID afterwards.
    PopUpProgressReward* ShowReward() {
        auto* popup = PopUpBase::ShowPopup<PopUpProgressReward>(PopUpProgressReward::PREFAB_NAME);
        if (popup) {
            // The callback holds a Ref instead of the raw pointer, so it can ask whether the popup
            // still exists at the moment the result arrives without touching a destroyed object.
            host::Ref<PopUpProgressReward> ref(popup);
            popup->Config(5, [this, ref](Result r) {
                results.push_back(r);
                aliveAtResult.push_back(static_cast<bool>(ref));
            });
        }
        return popup;
    }
    ProgressRewardManager& Rewards() { return *ProgressRewardManager::Instance(); }

    int closeCallbacks = 0;
    // `results` and `aliveAtResult` grow together, one entry per reported result, so equal indices
    // belong to the same call. A test that opens several popups must clear both.
    std::vector<Result> results;
    std::vector<bool> aliveAtResult;
};

TEST_F(CosmeticPopupsTest, TheUnlockPopupShowsTheItemAndItsButtonAwardsWithoutTheCallback) {
    PopUpCosmeticUnlock* popup = ShowUnlock("B", /*autoClose=*/false, /*award=*/true);
    ASSERT_NE(popup, nullptr);
    host::Ref<PopUpCosmeticUnlock> ref(popup);
    host::GameObject& root = popup->GetGameObject();
    auto* icon =
        root.GetTransform().Find("Panel/Icon")->GetGameObject().GetComponent<host::Image>();
    auto* name = root.GetTransform().Find("Panel/Name")->GetGameObject().GetComponent<host::Text>();
    EXPECT_EQ(icon->GetSprite(), catalogue[1]->displayImage);
    EXPECT_EQ(name->GetText(), "Item B");
    // Three seconds is deliberately longer than the two-second automatic close, so a popup that
    // ignored autoClose=false would be gone by now.
    Frames(3 * kFramesPerSecond);
    EXPECT_TRUE(ref) << "without auto close it waits";
    EXPECT_FALSE(manager->HasUnlockedCosmetic("B"));

    // The award happens inside the press itself: the unlock and the equipped item are checked
    // before another frame runs. Only the closing needs time, which the following second provides.
    popup->OnCloseButtonPressed();
    EXPECT_TRUE(manager->HasUnlockedCosmetic("B"));
    EXPECT_EQ(manager->GetClientIDOfCurrentCosmetic(), "B");
    Frames(kFramesPerSecond);
    EXPECT_FALSE(ref) << "closed through its outro";
    EXPECT_EQ(closeCallbacks, 0);
    // The whole log is compared, so the order matters (equipped before unlocked), and neither
    // booting nor opening the popup may have raised an event of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"equipped B", "unlocked B"}));
}

TEST_F(CosmeticPopupsTest, TheUnlockPopupClosesByItselfAfterTwoSeconds) {
    struct Case {
        const char* what;
        bool award;
        bool pressEarly;  // the close button at one second
        // Expected outcome once the delay has passed: whether C is unlocked, and how often the
        // close callback ran.
        bool unlocked;
        int callbacks;
    };
    // The callback follows the timer, not the award: it runs once even when nothing is awarded,
    // and not at all when the button gets there first.
    const Case cases[] = {
        {"awarding", true, false, true, 1},
        {"not awarding", false, false, false, 1},
        {"the button first: one award, no callback", true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An awarding case leaves C unlocked and equipped, so both are undone before the next one.
        // The log is cleared last, so that events raised by this reset are not mistaken for the
        // popup's.
        manager->GetUnlockManager().RemoveUnlock("C");
        manager->EquipCosmetic("A");
        closeCallbacks = 0;
        log.clear();
        host::Ref<PopUpCosmeticUnlock> ref(ShowUnlock("C", /*autoClose=*/true, c.award));
        ASSERT_TRUE(ref);
        Frames(kFramesPerSecond);
        EXPECT_FALSE(manager->HasUnlockedCosmetic("C")) << "nothing before the delay";
        if (c.pressEarly)
            ref.Get()->OnCloseButtonPressed();
        // Brings the total to 60 + 58 = 118 frames, just short of the 120 that make two seconds.
        // The 4 frames after it cross the deadline.
        Frames(kFramesPerSecond - 2);
        EXPECT_EQ(closeCallbacks, 0);
        Frames(4);
        EXPECT_EQ(manager->HasUnlockedCosmetic("C"), c.unlocked);
        EXPECT_EQ(closeCallbacks, c.callbacks);
        Frames(kFramesPerSecond);
        EXPECT_FALSE(ref);
        EXPECT_EQ(closeCallbacks, c.callbacks) << "the callback runs once at most";
        // Counting the event catches a double award that HasUnlockedCosmetic would hide, for
        // example the button and the timer both granting C.
        EXPECT_EQ(std::count(log.begin(), log.end(), "unlocked C"), c.unlocked ? 1 : 0);
    }
}

// Auto close is off here, so if the popup vanished within the second, only the back key could be
// the cause.
TEST_F(CosmeticPopupsTest, TheBackKeyDoesNotCloseTheUnlockPopup) {
    host::Ref<PopUpCosmeticUnlock> ref(ShowUnlock("B", false, true));
    ASSERT_TRUE(ref);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    OBCore::CoreEvents::SendSystemBackPressedEvent();
    Frames(kFramesPerSecond);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(manager->HasUnlockedCosmetic("B"));
}

// The text is rounded but the cover is not: its fill is 1 - percent / 100, without clamping. So
// 99.5 reads "100%" while 0.005 of the cover remains, and -1.5 gives a fill of 1.015. Ties go to
// the even neighbour, 42.5 to 42 and 43.5 to 44, and -0.5 prints as "0%" with no minus sign.
TEST(ProgressRewardDisplay, PercentagesRoundToTheNearestWholeNumberWithTiesToEven) {
    struct Case {
        float percent;
        const char* text;
        float fill;
    };
    const Case cases[] = {
        {0.0f, "0%", 1.0f},     {99.5f, "100%", 0.005f}, {42.5f, "42%", 0.575f},
        {43.5f, "44%", 0.565f}, {0.5f, "0%", 0.995f},    {1.5f, "2%", 0.985f},
        {2.5f, "2%", 0.975f},   {12.4f, "12%", 0.876f},  {12.6f, "13%", 0.874f},
        {100.0f, "100%", 0.0f}, {-0.5f, "0%", 1.005f},   {-1.5f, "-2%", 1.015f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(ProgressRewardItem::FormatPercentage("{0}%", c.percent), c.text);
        EXPECT_NEAR(ProgressRewardItem::CoverFill(c.percent), c.fill, 1e-5f);
    }
    // Doubled braces stand for literal ones, and both places that name {0} are filled. 7.5 is a
    // tie, and its even neighbour is 8.
    EXPECT_EQ(ProgressRewardItem::FormatPercentage("{{{0}}} of {0}", 7.5f), "{8} of 8");
    EXPECT_EQ(ProgressRewardItem::FormatPercentage("{0}%", 1e20f), "2147483647%")
        << "a damaged value is shown at the end of the range";
}

TEST_F(CosmeticPopupsTest, TheRewardManagerIsSwitchedOffAndOpensNothing) {
    ProgressRewardManager& rewards = Rewards();
    EXPECT_FALSE(rewards.IsEnabled());
    EXPECT_EQ(rewards.GetRewardIncreaseForLevel(5), 0);
    int calls = 0;
    // Starts at a value other than the expected one, so PopupNotShown can only have come from the
    // callback.
    Result got = Result::AdRewardShown;
    rewards.TryDoUnlockFlow(5, [&](Result r) {
        ++calls;
        got = r;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, Result::PopupNotShown);
    // Callers may pass no callback. The two frames that follow give a wrongly opened popup the
    // chance to appear before the count is read.
    rewards.TryDoUnlockFlow(5, nullptr);
    Frames(2);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_FALSE(PopUpProgressReward::IsShowing());
}

TEST_F(CosmeticPopupsTest, StoredPercentagesDecideWhetherAnItemMayBeTaken) {
    ProgressRewardManager& rewards = Rewards();
    struct Case {
        float stored;
        bool enough;
    };
    // The threshold is exactly 100 and uses the stored value, not the rounded one, so 99.5 is not
    // enough. Values above 100 are kept as given: 150 reads back as 150.
    for (const Case& c : {Case{0, false}, Case{99.5f, false}, Case{100, true}, Case{150, true}}) {
        rewards.SetNewProgressForClientID("B", c.stored);
        EXPECT_FLOAT_EQ(rewards.GetRewardProgressFromClientID("B"), c.stored);
        EXPECT_EQ(rewards.HasProgressedEnoughToUnlock("B"), c.enough) << c.stored;
        EXPECT_FLOAT_EQ(rewards.GetRewardProgressFromClientID("C"), 0) << "one value per item";
    }
    // B still holds 150 from the last round of the loop, so the zero read next is the work of the
    // skip.
    rewards.UserSkippedReward("B");
    EXPECT_FLOAT_EQ(rewards.GetRewardProgressFromClientID("B"), 0);
}

TEST_F(CosmeticPopupsTest, TheRewardPopupShowsTheItemOnOfferWithItsRoundedProgress) {
    Rewards().SetNewProgressForClientID("B", 99.5f);
    PopUpProgressReward* popup = ShowReward();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(PopUpProgressReward::IsShowing());
    ProgressRewardItem* item = popup->Item();
    ASSERT_NE(item, nullptr);
    // Until SetUnlockID names an item, the popup shows an empty track: "0%" under a full cover,
    // even though B already has 99.5 stored.
    EXPECT_EQ(item->Item(), nullptr) << "the cosmetic layer offers no next unlock";
    EXPECT_EQ(item->LevelForOverride(), 5);
    host::Transform& root = popup->GetTransform();
    auto* percent = root.Find("Panel/Item/Percent")->GetGameObject().GetComponent<host::Text>();
    auto* cover = root.Find("Panel/Item/Cover")->GetGameObject().GetComponent<host::Image>();
    EXPECT_EQ(percent->GetText(), "0%");
    EXPECT_FLOAT_EQ(cover->FillAmount(), 1.0f);

    // Text and cover are updated within this call; no frame is needed before reading them.
    popup->SetUnlockID("B");
    EXPECT_EQ(item->Item(), catalogue[1]);
    EXPECT_EQ(percent->GetText(), "100%");
    EXPECT_NEAR(cover->FillAmount(), 0.005f, 1e-5f);
    // Displayed progress must not decide an unlock: the label says "100%", but the stored 99.5 is
    // still below the threshold.
    EXPECT_FALSE(Rewards().HasProgressedEnoughToUnlock("B"));
}

TEST_F(CosmeticPopupsTest, TheStillLockedFlowEndsInProgressAfterTwoSeconds) {
    PopUpProgressReward* popup = ShowReward();
    ASSERT_NE(popup, nullptr);
    host::Ref<PopUpProgressReward> ref(popup);
    popup->SetUnlockID("B");
    popup->ProgressFlowComplete(false);
    // Stops at 118 frames, two short of the two-second end, where no result may have been reported
    // and the choices must still be hidden.
    Frames(2 * kFramesPerSecond - 2);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(popup->ChoicesShown());
    Frames(4);
    EXPECT_EQ(results, (std::vector<Result>{Result::RewardInProgress}));
    EXPECT_EQ(aliveAtResult, (std::vector<bool>{true}));
    Frames(kFramesPerSecond);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(PopUpProgressReward::IsShowing());
    EXPECT_FALSE(manager->HasUnlockedCosmetic("B"));
}

TEST_F(CosmeticPopupsTest, TheUnlockedFlowShowsTheChoicesAndEachEndsItsOwnWay) {
    struct Case {
        const char* what;
        bool video;  // else no thanks
        Result result;
        // `skipped` and `progressAfter` separate the endings: declining marks C as skipped and
        // resets its progress to 0, while the watched video leaves the 100 in place.
        bool unlocked, skipped;
        float progressAfter;
    };
    const Case cases[] = {
        {"the video was watched", true, Result::AdRewardShown, true, false, 100},
        {"no thanks", false, Result::RewardRejected, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one manager, so whatever the previous ending did to C (unlocked,
        // equipped or skipped) is undone first. Progress is set back to 100 because declining
        // clears it.
        manager->GetUnlockManager().RemoveUnlock("C");
        manager->GetUnlockManager().ClearSkippedItems();
        manager->EquipCosmetic("A");
        results.clear();
        aliveAtResult.clear();
        Rewards().SetNewProgressForClientID("C", 100);
        PopUpProgressReward* popup = ShowReward();
        ASSERT_NE(popup, nullptr);
        host::Ref<PopUpProgressReward> ref(popup);
        host::Transform& root = popup->GetTransform();
        host::GameObject& videoButton = root.Find("Panel/VideoButton")->GetGameObject();
        host::GameObject& noThanks = root.Find("Panel/NoThanksButton")->GetGameObject();
        popup->SetUnlockID("C");
        popup->ProgressFlowComplete(true);
        // The choices appear after half a second, 30 frames. They must be hidden at 28 and visible
        // at 32.
        Frames(kFramesPerSecond / 2 - 2);
        EXPECT_FALSE(videoButton.ActiveSelf());
        EXPECT_FALSE(noThanks.ActiveSelf());
        Frames(4);
        EXPECT_TRUE(popup->ChoicesShown());
        EXPECT_TRUE(videoButton.ActiveSelf());
        EXPECT_TRUE(noThanks.ActiveSelf());

        if (c.video) {
            popup->OnRewardVideoClicked();
            EXPECT_TRUE(results.empty()) << "asking for a video ends nothing";
            // Called twice on purpose: the second call must neither report another result nor
            // change the first ending. The other branch does the same with its button.
            popup->OnRewardVideoComplete();
            popup->OnRewardVideoComplete();
        } else {
            popup->OnNoThanksPressed();
            popup->OnNoThanksPressed();
        }
        EXPECT_EQ(results, (std::vector<Result>{c.result})) << "one ending, told once";
        EXPECT_EQ(aliveAtResult, (std::vector<bool>{true})) << "told before the popup closes";
        EXPECT_EQ(manager->HasUnlockedCosmetic("C"), c.unlocked);
        // Watching the video also equips C; declining leaves A, equipped at the top of the loop,
        // in place.
        EXPECT_EQ(manager->GetClientIDOfCurrentCosmetic(), c.unlocked ? "C" : "A");
        EXPECT_EQ(manager->HasSkippedCosmetic("C"), c.skipped);
        EXPECT_FLOAT_EQ(Rewards().GetRewardProgressFromClientID("C"), c.progressAfter);
        Frames(kFramesPerSecond);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(PopUpProgressReward::IsShowing());
    }
}

TEST_F(CosmeticPopupsTest, NoThanksWithoutAnItemOnOfferChangesNothing) {
    PopUpProgressReward* popup = ShowReward();
    ASSERT_NE(popup, nullptr);
    // Capturing starts after the popup has opened, so only errors logged by the press are counted.
    host::LogCapture capture;
    popup->OnNoThanksPressed();
    EXPECT_EQ(results, (std::vector<Result>{Result::RewardRejected}));
    EXPECT_EQ(capture.Count(host::LogLevel::Error), 0);
    EXPECT_FALSE(Bucket().GetData().Contains("progress_reward_current_progress"))
        << "no percentage written under the bare key";
}

class PrizeBoxKeyCellTest : public CosmeticsTest {
protected:
    PrizeBoxKeyCellTest() {
        Boot();
        // A key cell as the showcase places it, with its animator and states.
        host::GameObject* key = engine->CreateGameObject("Key");
        key->AddComponent<host::Image>();
        auto* animator = key->AddComponent<host::Animator>();
        animator->SetController(
            host::Assets::Load<host::AnimatorController>("anim/prizebox/PrizeChestKey"));
        ui = key->AddComponent<OBCore::UIAnimator>();
        for (const char* state :
             {PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYIDLE, PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYAWARDED,
              PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYLOCKED,
              PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYUNLOCKED})
            ui->AddState(state);
        cell = key->AddComponent<PrizeBoxKeyCell>();
        // The cell plays its states through this UIAnimator, so the states are registered before
        // it is handed over. One frame then runs before a test begins.
        cell->SetAnimator(ui);
        Frames(1);
    }
    // Both point at components of the "Key" object, which the engine owns; they are valid only
    // while the engine lives.
    OBCore::UIAnimator* ui = nullptr;
    PrizeBoxKeyCell* cell = nullptr;
};

TEST_F(PrizeBoxKeyCellTest, TheAwardedAnimationCallsBackWhenItEnds) {
    int calls = 0;
    cell->PlayRewardedAnim([&] { ++calls; });
    Frames(2);
    EXPECT_EQ(ui->GetCurrentAnim(), PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYAWARDED);
    EXPECT_EQ(calls, 0);
    // 60 frames comfortably cover the 36 that 0.6 s takes. The second wait afterwards shows that
    // the callback does not repeat while the key stays in place.
    Frames(kFramesPerSecond);  // the clip lasts 0.6 s
    EXPECT_EQ(calls, 1);
    Frames(kFramesPerSecond);
    EXPECT_EQ(calls, 1);
}

TEST_F(PrizeBoxKeyCellTest, LockedAndUnlockedPlayTheirStatesAndKeysHideAndShow) {
    cell->PlayLockedAnim();
    Frames(2);
    EXPECT_EQ(ui->GetCurrentAnim(), PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYLOCKED);
    cell->PlayUnlockedAnim();
    Frames(2);
    EXPECT_EQ(ui->GetCurrentAnim(), PrizeBoxKeyCell::ANIM_PRIZECHEST_KEYUNLOCKED);
    // Using a key hides it by switching its whole object off; it is not destroyed, so ShowKey can
    // bring the same cell back.
    cell->UseKey();
    EXPECT_FALSE(cell->GetGameObject().ActiveSelf());
    cell->ShowKey();
    EXPECT_TRUE(cell->GetGameObject().ActiveSelf());
}

// Code waiting on the callback must not hang when no animation can run. In both cases it arrives
// inside PlayRewardedAnim, as no frame runs before the count is checked.
TEST_F(PrizeBoxKeyCellTest, AKeyThatCannotAnimateStillCallsBack) {
    int calls = 0;
    cell->SetAnimator(nullptr);
    cell->PlayRewardedAnim([&] { ++calls; });
    EXPECT_EQ(calls, 1) << "with no animator";
    cell->SetAnimator(ui);
    ui->StopAnimator();
    cell->PlayRewardedAnim([&] { ++calls; });
    EXPECT_EQ(calls, 2) << "with the animator off";
}

}  // namespace
