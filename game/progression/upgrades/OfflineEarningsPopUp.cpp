/*
 * Turns a time away and a coin rate into one 32-bit amount, shows it, and pays it into the bank at
 * most once. UpgradeManager opens the popup and then calls Configure, which fixes the amount that
 * the continue button later pays. The shared showing flag lets the manager skip a new offer while
 * one is open.
 */
#include "game/progression/upgrades/OfflineEarningsPopUp.h"

#include <cmath>
#include <limits>

#include "game/progression/SimpleBank.h"
#include "game/progression/upgrades/UpgradeManager.h"
#include "game/progression/upgrades/UpgradeText.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

void OfflineEarningsPopUp::Reflect(host::TypeBuilder<OfflineEarningsPopUp>& type) {
    type.Field("m_amountUI", &OfflineEarningsPopUp::m_amountUI)
        .Field("m_earnedAmountFormat", &OfflineEarningsPopUp::m_earnedAmountFormat)
        .Field("m_symbol", &OfflineEarningsPopUp::m_symbol)
        .Method("OnContinueButtonPressed", &OfflineEarningsPopUp::OnContinueButtonPressed)
        .Method("OnClosedPopUpPressed", &OfflineEarningsPopUp::OnClosedPopUpPressed);
}

void OfflineEarningsPopUp::OnCreate() {
    PopUpBase::OnCreate();
    s_isShowing = true;
}

void OfflineEarningsPopUp::OnDestroy() {
    s_isShowing = false;
    PopUpBase::OnDestroy();
}

void OfflineEarningsPopUp::Configure(int time, float earningsPerMinute) {
    s_isShowing = true;
    // Only whole minutes count: 119 seconds give 1, and a time of 0 or less gives 0.
    const int64_t minutes = time > 0 ? time / 60 : 0;
    int64_t rate = 0;
    if (std::isnan(earningsPerMinute) || earningsPerMinute < 0) {
        host::Log::Error("OfflineEarningsPopUp: the offline earnings rate " +
                         FormatFloatShort(earningsPerMinute) +
                         " per minute is not a number of 0 or more; nothing is offered");
    } else {
        // Rounded as a whole coin, ties to even; a rate past 32 bits pays the most there is.
        const float rounded = std::nearbyint(earningsPerMinute);
        // The largest 32-bit integer has no exact float, so the test is against 2^31; infinity
        // lands here too and never reaches the cast.
        rate = rounded >= 2147483648.0f ? std::numeric_limits<int32_t>::max()
                                        : static_cast<int64_t>(rounded);
    }
    // Both factors fit in 32 bits, so the 64-bit product cannot overflow. For example, 3600
    // seconds at 2.5 is 60 minutes at 2 coins, so 120.
    const int64_t amount = minutes * rate;
    m_amount = amount > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                            : static_cast<int32_t>(amount);
    if (host::Text* label = m_amountUI.Get())
        label->SetText(m_symbol + FormatWholeNumber(m_amount, m_earnedAmountFormat));
}

void OfflineEarningsPopUp::OnContinueButtonPressed() {
    // A second press while the popup plays its way out must not pay again.
    if (m_paid || IsClosing())
        return;
    m_paid = true;
    // The stamp restarts before the coins arrive, so a save made by a listener to the new balance
    // cannot hold the coins together with the old absence.
    if (UpgradeManager* manager = UpgradeManager::Instance())
        manager->ResetOfflineTime();
    if (SimpleBank* bank = SimpleBank::Instance())
        bank->AddMoney(m_amount);
    Close();
    s_isShowing = false;
}

}  // namespace OBGameplay
