/*
 * Keeps a progress percentage per cosmetic item in the persistent float store and answers
 * questions about it. Nothing is cached here: reads and writes go straight to the store under one
 * key plus the item's client ID, so each caller sees the latest value.
 */
#include "game/progression/rewards/ProgressRewardManager.h"

#include "game/framework/boot/Obran.h"
#include "game/progression/cosmetics/CosmeticManager.h"
#include "game/progression/rewards/PopUpProgressReward.h"

namespace OBGameplay {

float ProgressRewardManager::GetRewardProgressFromClientID(const std::string& clientID) const {
    // An item with no stored value reads as 0, the same as one that was reset.
    return Obran::GetFloat(PROGRESS_KEY, 0, clientID);
}

void ProgressRewardManager::SetNewProgressForClientID(const std::string& clientID, float progress) {
    Obran::SetFloat(PROGRESS_KEY, progress, clientID);
}

// The level is ignored, so each level earns the same default amount.
int32_t ProgressRewardManager::GetRewardIncreaseForLevel(int32_t) const {
    return GetDefaultReward();
}

bool ProgressRewardManager::HasProgressedEnoughToUnlock(const std::string& clientID) const {
    // Reaching the target exactly counts as enough.
    return GetRewardProgressFromClientID(clientID) >= TARGET_PERCENT;
}

void ProgressRewardManager::UserSkippedReward(const std::string& clientID) {
    SetNewProgressForClientID(clientID, 0);
}

void ProgressRewardManager::TryDoUnlockFlow(int32_t, std::function<void(Result)> callback) {
    // Only a placed manager is asked: one made here would have no catalogue.
    const CosmeticManager* cosmetics = CosmeticManager::ExistingInstance();
    // No placed manager and nothing left to unlock are answered alike, and the callback runs
    // before this method returns.
    if (!cosmetics || cosmetics->HasUnlockedAllItemsInCosmeticOrder()) {
        if (callback)
            callback(Result::PopupNotShown);
        return;
    }
    if (PopUpProgressReward::IsShowing())
        return;
    if (callback)
        callback(Result::PopupNotShown);
}

const char* ProgressRewardManager::ResultName(Result result) {
    switch (result) {
        case Result::AdRewardShown:
            return "AdRewardShown";
        case Result::RewardRejected:
            return "RewardRejected";
        case Result::RewardInProgress:
            return "RewardInProgress";
        case Result::PopupNotShown:
            return "PopupNotShown";
    }
    // Reached only by a value outside the enum, such as one cast from an integer. The names are
    // string literals, so callers must not free them.
    return "unknown";
}

}  // namespace OBGameplay
