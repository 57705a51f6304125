#include "game/progression/upgrades/UpgradeManager.h"

#include <algorithm>

#include "game/framework/boot/Obran.h"
#include "game/framework/services/TimeUtils.h"
#include "game/framework/ui/PopUpBase.h"
#include "game/progression/SimpleBank.h"
#include "game/progression/upgrades/OfflineEarningsPopUp.h"
#include "host/core/Log.h"

namespace OBGameplay {
namespace {

// Now in whole Unix seconds as the store keeps it (32 bits).
int32_t NowSeconds() {
    return static_cast<int32_t>(OBCore::TimeUtils::GetEpochTimeMills() / 1000);
}

}  // namespace

void UpgradeManager::Init() {
    // The high-priority events come before the boot writes the store, so a
    // stamp taken here reaches the disk with that same save.
    m_pauseSubscription =
        OBCore::CoreEvents::HighPriorityPause.SubscribeScoped([this](bool p) { OnPause(p); });
    // Leaving by quitting is an absence too: without a stamp here, a session
    // that ends without a pause (a desktop window closed) would have its
    // whole playing time paid as time away at the next start.
    m_quitSubscription = OBCore::CoreEvents::HighPriorityQuit.SubscribeScoped([this] {
        if (m_hasOfflineEarnings && m_initialised)
            ResetOfflineTime();
    });
}

bool UpgradeManager::Register(const std::string& name, host::AssetRef<UpgradeData> upgradeData,
                              int defaultLevel) {
    if (m_upgradeIndex.contains(name)) {
        host::Log::Error("UpgradeManager: the upgrade \"" + name +
                         "\" is registered already; the second registration is ignored");
        return false;
    }
    if (!upgradeData) {
        host::Log::Error("UpgradeManager: the upgrade \"" + name +
                         "\" has no UpgradeData; it is not registered");
        return false;
    }
    int level = Obran::GetInt(LEVEL_KEY, defaultLevel, name);
    if (level < 0) {
        host::Log::Error("UpgradeManager: the saved level " + std::to_string(level) + " of \"" +
                         name + "\" is below 0; using " +
                         std::to_string(std::max(defaultLevel, 0)));
        level = std::max(defaultLevel, 0);
    }
    m_upgradeIndex.emplace(name, m_nUpgrades);
    m_upgradeLevel.push_back(level);
    m_upgradeData.push_back(std::move(upgradeData));
    ++m_nUpgrades;
    return true;
}

bool UpgradeManager::RegisterOfflineEarnings(const std::string& name,
                                             host::AssetRef<UpgradeData> upgradeData,
                                             int defaultLevel) {
    if (m_upgradeIndex.contains(name) || !upgradeData)
        return Register(name, std::move(upgradeData), defaultLevel);  // logs why not
    m_offlineEarningsKey = name;
    m_minTimeAway = MIN_TIME_AWAY;
    m_maxTimeAway = MAX_TIME_AWAY;
    m_hasOfflineEarnings = true;
    return Register(name, std::move(upgradeData), defaultLevel);
}

void UpgradeManager::Configure(bool useLocalisedStrings) {
    m_useLocalisedStrings = useLocalisedStrings;
    m_initialised = true;
    if (m_hasOfflineEarnings)
        CheckOfflineEarnings();
}

bool UpgradeManager::IsRegistered(std::string_view name) const {
    return m_upgradeIndex.contains(std::string(name));
}

int UpgradeManager::IndexOf(std::string_view name, const char* what) const {
    const auto it = m_upgradeIndex.find(std::string(name));
    if (it == m_upgradeIndex.end()) {
        host::Log::Error(std::string("UpgradeManager.") + what + ": no upgrade named \"" +
                         std::string(name) + "\" is registered");
        return -1;
    }
    return it->second;
}

const UpgradeData* UpgradeManager::DataOf(std::string_view name, const char* what) const {
    const int index = IndexOf(name, what);
    return index < 0 ? nullptr : m_upgradeData[index].get();
}

int UpgradeManager::LevelArgument(int index, int level) const {
    return level < 0 ? m_upgradeLevel[index] : level;
}

int UpgradeManager::GetLevel(std::string_view name) const {
    const int index = IndexOf(name, "GetLevel");
    return index < 0 ? 0 : m_upgradeLevel[index];
}

int64_t UpgradeManager::GetCost(std::string_view name, int level) const {
    const int index = IndexOf(name, "GetCost");
    return index < 0 ? 0 : m_upgradeData[index]->GetCost(LevelArgument(index, level));
}

float UpgradeManager::GetValue(std::string_view name, int level) const {
    const int index = IndexOf(name, "GetValue");
    return index < 0 ? 0.0f : m_upgradeData[index]->GetValue(LevelArgument(index, level), true);
}

std::string UpgradeManager::GetCostFormatted(std::string_view name, int level,
                                             std::string_view format) const {
    const int index = IndexOf(name, "GetCostFormatted");
    return index < 0 ? std::string()
                     : m_upgradeData[index]->GetCostFormatted(LevelArgument(index, level), format);
}

std::string UpgradeManager::GetValueFormatted(std::string_view name, int level) const {
    const int index = IndexOf(name, "GetValueFormatted");
    return index < 0 ? std::string()
                     : m_upgradeData[index]->GetValueFormatted(LevelArgument(index, level));
}

std::string UpgradeManager::GetName(std::string_view name) const {
    const UpgradeData* data = DataOf(name, "GetName");
    return data ? data->GetName() : std::string();
}

bool UpgradeManager::IsAtLevelCap(std::string_view name) const {
    const int index = IndexOf(name, "IsAtLevelCap");
    return index >= 0 && m_upgradeData[index]->IsAtLevelCap(m_upgradeLevel[index]);
}

int UpgradeManager::GetAttemptsWhilstAvailableBeforeUpgradeHint(std::string_view name) const {
    const UpgradeData* data = DataOf(name, "GetAttemptsWhilstAvailableBeforeUpgradeHint");
    return data ? data->GetAttemptsWhilstAvailableBeforeUpgradeHint() : -1;
}

int UpgradeManager::GetGamesPlayedThisBootForVideoReward(std::string_view name) const {
    const UpgradeData* data = DataOf(name, "GetGamesPlayedThisBootForVideoReward");
    return data ? data->GetGamesPlayedThisBootForVideoReward() : 0;
}

bool UpgradeManager::GetFreeUpgradeAfterUpgrading(std::string_view name) const {
    const UpgradeData* data = DataOf(name, "GetFreeUpgradeAfterUpgrading");
    return data && data->GetFreeUpgradeAfterUpgrading();
}

void UpgradeManager::StoreLevel(int index, const std::string& name, int level) {
    m_upgradeLevel[index] = level;
    Obran::SetInt(LEVEL_KEY, level, name);
}

void UpgradeManager::Announce(const std::string& name) {
    UpgradeUpgraded.Send(name);
    m_lastUpgrade = name;
}

void UpgradeManager::Upgrade(const std::string& upgradeName, bool /*videoReward*/) {
    const int index = IndexOf(upgradeName, "Upgrade");
    if (index < 0)
        return;
    StoreLevel(index, upgradeName, m_upgradeLevel[index] + 1);
    Announce(upgradeName);
}

bool UpgradeManager::Purchase(const std::string& upgradeName, SimpleBank& bank) {
    const int index = IndexOf(upgradeName, "Purchase");
    if (index < 0)
        return false;
    const UpgradeData& data = *m_upgradeData[index];
    const int level = m_upgradeLevel[index];
    // The cap is tested before any coins are taken.
    if (data.IsAtLevelCap(level))
        return false;
    const int64_t cost = data.GetCost(level);
    if (!bank.CanAfford(cost))
        return false;

    // Every stored value of the purchase is written before the bank takes
    // the coins, because the bank announces the new balance at once and a
    // listener may save: that save then holds the new level with the new
    // balance. Nothing reaches the disk in between: saves happen only on
    // this thread, at a pause, a quit or an explicit request.
    const int afford = Obran::GetInt(AFFORD_COUNT_KEY, 0, upgradeName);
    const int unafford = Obran::GetInt(UNAFFORD_COUNT_KEY, 0, upgradeName);
    const bool purchased = Obran::GetBool(PURCHASED_KEY, false, upgradeName);
    Obran::SetInt(AFFORD_COUNT_KEY, 0, upgradeName);
    Obran::SetInt(UNAFFORD_COUNT_KEY, 0, upgradeName);
    if (!purchased)
        Obran::SetBool(PURCHASED_KEY, true, upgradeName);
    StoreLevel(index, upgradeName, level + 1);
    if (!bank.Purchase(cost)) {
        // Cannot happen after CanAfford; put everything back rather than
        // give a level for nothing.
        StoreLevel(index, upgradeName, level);
        Obran::SetInt(AFFORD_COUNT_KEY, afford, upgradeName);
        Obran::SetInt(UNAFFORD_COUNT_KEY, unafford, upgradeName);
        if (!purchased)
            Obran::SetBool(PURCHASED_KEY, false, upgradeName);
        host::Log::Error("UpgradeManager: the bank refused " + std::to_string(cost) +
                         " coins for \"" + upgradeName + "\" after agreeing; nothing bought");
        return false;
    }
    Announce(upgradeName);
    return true;
}

void UpgradeManager::LastUpgradePurchasedForVideo(const std::string& type) {
    if (type == m_lastUpgrade)
        m_lastUpgrade.clear();
}

void UpgradeManager::ResetOfflineTime() {
    Obran::SetInt(TIME_STAMP_KEY, NowSeconds());
}

void UpgradeManager::OnPause(bool paused) {
    if (!m_hasOfflineEarnings || !m_initialised)
        return;
    if (paused)
        ResetOfflineTime();
    else
        CheckOfflineEarnings();
}

void UpgradeManager::CheckOfflineEarnings() {
    if (!m_hasOfflineEarnings || !m_initialised)
        return;
    const int32_t now = NowSeconds();
    const int32_t stamp = Obran::GetInt(TIME_STAMP_KEY, now);
    // In 64 bits: a damaged stamp far from now must not wrap round.
    const int64_t away = static_cast<int64_t>(now) - stamp;
    if (away < 0) {
        // The clock moved back past the stamp (or the stamp was written by a
        // clock that ran ahead). No absence can be measured from it, and
        // kept, it would hide every absence until the clock caught up with
        // it: absences are measured from now on.
        host::Log::Warning("UpgradeManager: the saved \"" + std::string(TIME_STAMP_KEY) + "\" " +
                           std::to_string(stamp) + " lies " + std::to_string(-away) +
                           " s in the future; nothing is offered and the time away counts "
                           "from now");
        ResetOfflineTime();
        return;
    }
    if (static_cast<float>(away) <= m_minTimeAway)
        return;
    const int time = static_cast<int>(std::min<int64_t>(away, static_cast<int64_t>(m_maxTimeAway)));
    if (OfflineEarningsPopUp::IsShowing())
        return;
    OfflineEarningsPopUp* popup =
        OBCore::PopUpBase::ShowPopup<OfflineEarningsPopUp>(OfflineEarningsPopUp::PREFAB_NAME);
    if (popup)
        popup->Configure(time, GetValue(m_offlineEarningsKey, -1));
}

}  // namespace OBGameplay
