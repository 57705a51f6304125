#pragma once
// The reward popup: the next item with its progress, and once the opener has
// named the item on offer and said whether the track is full, either the
// two choices (take it through a rewarded video, or pass) or, when it is not
// full, a close after CONTINUE_DELAY seconds. The opener's callback hears how
// it ended, before the popup closes. Shown at PREFAB_NAME, then Config.

#include <cstdint>
#include <functional>
#include <string>

#include "game/framework/ui/PopUpBase.h"
#include "game/progression/rewards/ProgressRewardManager.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class ProgressRewardItem;

class PopUpProgressReward : public OBCore::PopUpBase {
public:
    static constexpr const char* PREFAB_NAME = "Prefabs/Popups/PopUpProgressReward";
    static constexpr float SHOW_BUTTON_DELAY = 0.5f;
    static constexpr float CONTINUE_DELAY = 2.0f;
    using Result = ProgressRewardManager::Result;

    static void Reflect(host::TypeBuilder<PopUpProgressReward>& type);

    // Keeps `callback`, configures the item display and marks a popup of this kind as showing.
    void Config(int32_t levelForOverride, std::function<void(Result)> callback);
    // The item on offer. When the cosmetic layer gave the display no item,
    // the display shows this one.
    void SetUnlockID(const std::string& unlockClientID);
    // The track is full (show the choices after SHOW_BUTTON_DELAY) or not
    // (end with RewardInProgress after CONTINUE_DELAY).
    void ProgressFlowComplete(bool hasUnlocked);

    // Bound to the video button; asks no video service in this game.
    void OnRewardVideoClicked() {}
    // The video was watched: unlock and wear the item on offer, then end with AdRewardShown.
    void OnRewardVideoComplete();
    // Skip the item, its percentage back to 0, then end with RewardRejected.
    void OnNoThanksPressed();

    static bool IsShowing() { return s_isShowing; }
    static void ResetForNewRun() { s_isShowing = false; }

    const std::string& UnlockClientID() const { return m_unlockClientID; }
    ProgressRewardItem* Item() const { return m_progressRewardItem.Get(); }
    // True once the choices are shown.
    bool ChoicesShown() const { return m_choicesShown; }

protected:
    void OnDestroy() override;

private:
    host::Routine UnlockedFlow();
    host::Routine StillLockedFlow();
    void ShowChoices(bool shown);
    // Tells the callback and closes; only the first ending counts.
    void End(Result result);

    static inline bool s_isShowing = false;

    host::Ref<ProgressRewardItem> m_progressRewardItem;
    host::Ref<host::GameObject> m_rewardedVideoButton;
    host::Ref<host::GameObject> m_noThanksButton;
    std::string m_unlockClientID;
    std::function<void(Result)> m_levelCompleteCallback;
    bool m_choicesShown = false;
    bool m_ended = false;
};

}  // namespace OBGameplay
