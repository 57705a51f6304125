#pragma once
// The popup that offers the coins earned while the player was away. Shown
// by UpgradeManager; its continue button pays the coins and restarts the
// time away, any other way of closing it pays nothing and keeps the old
// stamp, so the absence is offered again at the next check.

#include <cstdint>
#include <string>

#include "game/framework/ui/PopUpBase.h"
#include "host/core/Ref.h"

namespace host {
class Text;
}

namespace OBGameplay {

class OfflineEarningsPopUp : public OBCore::PopUpBase {
public:
    static constexpr const char* PREFAB_NAME = "Prefabs/Popups/OfflineEarningsPopUp";

    static void Reflect(host::TypeBuilder<OfflineEarningsPopUp>& type);

    // Whether a popup of this kind is open.
    static bool IsShowing() { return s_isShowing; }
    static void ResetForNewRun() { s_isShowing = false; }

    // Offers whole minutes of `time` (seconds) at `earningsPerMinute`
    // rounded to the nearest coin (ties to even). A rate below 0 or not a
    // number offers nothing (logged); a sum beyond 32 bits stops at the largest.
    void Configure(int time, float earningsPerMinute);
    // Restarts the time away, pays the amount and closes; once.
    void OnContinueButtonPressed();

    int32_t Amount() const { return m_amount; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    host::Ref<host::Text> m_amountUI;
    std::string m_earnedAmountFormat = "#,##0";
    std::string m_symbol = "$";
    int32_t m_amount = 0;
    bool m_paid = false;

    static inline bool s_isShowing = false;
};

// Holds the reward-video buttons of the popup's template; no behaviour.
class VideoEarningsButtons : public OBCore::BaseBehaviour {};

}  // namespace OBGameplay
