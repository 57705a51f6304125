/*
 * Runs one reward offer from opening to a single result. The opener calls Config first, then names
 * the item, then reports whether the track is full; that report starts a timed routine which
 * either reveals the two buttons or ends the popup. The buttons act on the item ID kept here, and
 * each way out goes through End, where a flag lets only the first one count. A static flag, set by
 * Config and cleared on destruction, tells other code that such a popup is up.
 */
#include "game/progression/rewards/PopUpProgressReward.h"

#include "game/core-gameplay/ObjectPath.h"
#include "game/progression/cosmetics/CosmeticManager.h"
#include "game/progression/rewards/ProgressRewardItem.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void PopUpProgressReward::Reflect(host::TypeBuilder<PopUpProgressReward>& type) {
    type.Field("m_progressRewardItem", &PopUpProgressReward::m_progressRewardItem)
        .Field("m_rewardedVideoButton", &PopUpProgressReward::m_rewardedVideoButton)
        .Field("m_noThanksButton", &PopUpProgressReward::m_noThanksButton)
        .Method("OnRewardVideoClicked", &PopUpProgressReward::OnRewardVideoClicked)
        .Method("OnRewardVideoComplete", &PopUpProgressReward::OnRewardVideoComplete)
        .Method("OnNoThanksPressed", &PopUpProgressReward::OnNoThanksPressed);
}

void PopUpProgressReward::Config(int32_t levelForOverride, std::function<void(Result)> callback) {
    m_levelCompleteCallback = std::move(callback);
    // The buttons stay hidden until the delayed flow for a full track reveals them.
    ShowChoices(false);
    if (ProgressRewardItem* item = m_progressRewardItem.Get()) {
        item->Config(levelForOverride, this);
    } else {
        host::Log::Error("PopUpProgressReward of " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_progressRewardItem\" has no item display",
                         this);
    }
    // Set even when the item display is absent: the popup is still up and can still end and call
    // back.
    s_isShowing = true;
}

void PopUpProgressReward::SetUnlockID(const std::string& unlockClientID) {
    m_unlockClientID = unlockClientID;
    ProgressRewardItem* item = m_progressRewardItem.Get();
    const CosmeticManager* cosmetics = CosmeticManager::ExistingInstance();
    // An item the display already took for itself is kept. The ID is stored either way, and it is
    // the ID that the buttons later unlock or skip.
    if (item && !item->Item() && cosmetics && cosmetics->IsClientIDValid(unlockClientID))
        item->ShowItem(cosmetics->GetCosmeticFromClientID(unlockClientID));
}

void PopUpProgressReward::ProgressFlowComplete(bool hasUnlocked) {
    StartRoutine(hasUnlocked ? UnlockedFlow() : StillLockedFlow());
}

host::Routine PopUpProgressReward::UnlockedFlow() {
    co_await host::wait_seconds(SHOW_BUTTON_DELAY);
    // The popup may have ended during the wait, and its buttons must not come back then. The other
    // flow needs no such test because End makes it.
    if (!m_ended)
        ShowChoices(true);
}

host::Routine PopUpProgressReward::StillLockedFlow() {
    co_await host::wait_seconds(CONTINUE_DELAY);
    End(Result::RewardInProgress);
}

void PopUpProgressReward::ShowChoices(bool shown) {
    m_choicesShown = shown;
    if (host::GameObject* video = m_rewardedVideoButton.Get())
        video->SetActive(shown);
    if (host::GameObject* noThanks = m_noThanksButton.Get())
        noThanks->SetActive(shown);
}

void PopUpProgressReward::OnRewardVideoComplete() {
    // Tested here as well as in End, since the unlock below comes before End: a late call after a
    // refusal would otherwise still unlock the item.
    if (m_ended)
        return;
    if (!m_unlockClientID.empty()) {
        if (CosmeticManager* cosmetics = CosmeticManager::ExistingInstance())
            cosmetics->UnlockItemWithClientID(m_unlockClientID, true);
    }
    End(Result::AdRewardShown);
}

void PopUpProgressReward::OnNoThanksPressed() {
    // Guards the skip and the reset in the same way: once the video has been rewarded, a late
    // press must not touch the item.
    if (m_ended)
        return;
    // With no item on offer there is nothing to skip or reset.
    if (!m_unlockClientID.empty()) {
        if (CosmeticManager* cosmetics = CosmeticManager::ExistingInstance())
            cosmetics->SkipItemWithClientID(m_unlockClientID);
        if (ProgressRewardManager* rewards = ProgressRewardManager::Instance())
            rewards->UserSkippedReward(m_unlockClientID);
    }
    End(Result::RewardRejected);
}

void PopUpProgressReward::End(Result result) {
    if (m_ended)
        return;
    // Set before the callback, so a callback that leads back into End returns at once instead of
    // reporting a second result.
    m_ended = true;
    if (m_levelCompleteCallback)
        m_levelCompleteCallback(result);
    Close();
}

void PopUpProgressReward::OnDestroy() {
    // Cleared here rather than in End, so a popup destroyed without any result does not leave the
    // flag set.
    s_isShowing = false;
    PopUpBase::OnDestroy();
}

}  // namespace OBGameplay
