#pragma once
// The reward track: a stored progress percentage per cosmetic item and the
// decision whether the reward popup is offered. In this game the track is
// switched off: it is not enabled, levels add nothing, and the cosmetic
// layer offers no next unlock, so TryDoUnlockFlow only reports that no popup
// was shown. The percentages can still be read and written.

#include <cstdint>
#include <functional>
#include <string>

#include "game/framework/boot/MonoSingleton.h"
#include "host/core/Event.h"

namespace OBGameplay {

class ProgressRewardManager : public OBCore::MonoSingleton<ProgressRewardManager> {
public:
    static constexpr float TARGET_PERCENT = 100.0f;
    // Save key of the percentages; the item's client id is the sub-key.
    static constexpr const char* PROGRESS_KEY = "progress_reward_current_progress";

    // How a reward popup ended (or that none was opened).
    enum class Result : int32_t {
        AdRewardShown = 0,
        RewardRejected = 1,
        RewardInProgress = 2,
        PopupNotShown = 3,
    };

    static inline host::Event<> ItemFillStartedEvent;
    static inline host::Event<const std::string&> ItemFillEndedEvent;

    void Init() override {}
    bool IsEnabled() const { return false; }

    float GetRewardProgressFromClientID(const std::string& clientID) const;
    void SetNewProgressForClientID(const std::string& clientID, float progress);
    int32_t GetRewardIncreaseForLevel(int32_t levelCompletionIndex) const;
    // True when the stored percentage is at least TARGET_PERCENT.
    bool HasProgressedEnoughToUnlock(const std::string& clientID) const;
    // Back to 0 for an item the player passed on.
    void UserSkippedReward(const std::string& clientID);
    // Offers the reward popup when there is an item to offer; in this game
    // there never is, so `callback` (when set) hears PopupNotShown at once.
    void TryDoUnlockFlow(int32_t levelForOverride, std::function<void(Result)> callback);

    static void SendItemFillStartedEvent() { ItemFillStartedEvent.Send(); }
    static void SendItemFillEndedEvent(const std::string& clientID) {
        ItemFillEndedEvent.Send(clientID);
    }

    // The result's name, for logs and labels.
    static const char* ResultName(Result result);

private:
    int32_t GetDefaultReward() const { return 0; }
};

}  // namespace OBGameplay
