#pragma once
// The registry of coin-bought upgrades by name: each upgrade's description
// and its level, kept in the save store. One upgrade may be the offline
// earnings: its value is then coins per minute, and coming back after more
// than a minute away offers the earnings for the time away (two hours at
// most) in the offline-earnings popup. Upgrade buttons buy through it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/MonoSingleton.h"
#include "game/progression/upgrades/UpgradeData.h"
#include "host/core/Event.h"

namespace OBGameplay {

class SimpleBank;

class UpgradeManager : public OBCore::MonoSingleton<UpgradeManager> {
public:
    // Seconds away before earnings are offered; most seconds paid.
    static constexpr int MIN_TIME_AWAY = 60;
    static constexpr int MAX_TIME_AWAY = 7200;

    // Save keys; all but the stamp take the upgrade's name as sub-key.
    static constexpr const char* LEVEL_KEY = "upgrade_manager_upgrade";
    static constexpr const char* TIME_STAMP_KEY = "while_away_time_stamp";
    static constexpr const char* AFFORD_COUNT_KEY = "upgrade_afford_cost";
    static constexpr const char* UNAFFORD_COUNT_KEY = "upgrade_unafford_cost";
    static constexpr const char* PURCHASED_KEY = "upgrade_purchased";

    // Receives the upgrade's name after each level bought.
    static inline OBCore::EventList<std::string> UpgradeUpgraded;

    // Listens for the app going away, coming back and quitting.
    void Init() override;

    // Adds `name` with its stored level (`defaultLevel` when none). False,
    // logged, for a name registered before or no description.
    bool Register(const std::string& name, host::AssetRef<UpgradeData> upgradeData,
                  int defaultLevel);
    // Register, as the upgrade whose value is the offline coins per minute.
    bool RegisterOfflineEarnings(const std::string& name, host::AssetRef<UpgradeData> upgradeData,
                                 int defaultLevel);
    // Called once after the registrations; runs the offline-earnings check
    // when an offline-earnings upgrade is registered.
    void Configure(bool useLocalisedStrings);
    bool Localised() const { return m_useLocalisedStrings; }
    bool IsRegistered(std::string_view name) const;

    // Lookups by name; a `level` below 0 means the current level. An unknown
    // name is logged and answers a default (level 0, cost 0, value 0, "").
    int GetLevel(std::string_view name) const;
    int64_t GetCost(std::string_view name, int level = -1) const;
    // The value the game uses: held at a hidden cap.
    float GetValue(std::string_view name, int level = -1) const;
    std::string GetCostFormatted(std::string_view name, int level, std::string_view format) const;
    // The shown value, which a hidden cap does not hold.
    std::string GetValueFormatted(std::string_view name, int level = -1) const;
    std::string GetName(std::string_view name) const;
    bool IsAtLevelCap(std::string_view name) const;
    int GetAttemptsWhilstAvailableBeforeUpgradeHint(std::string_view name) const;
    int GetGamesPlayedThisBootForVideoReward(std::string_view name) const;
    bool GetFreeUpgradeAfterUpgrading(std::string_view name) const;

    // Raises the level by one and announces it; checks neither coins nor cap.
    void Upgrade(const std::string& upgradeName, bool videoReward);
    // Buys the next level with coins: refused (false, nothing changed) at a
    // visible cap or when `bank` cannot pay the current cost. The coins, the
    // level and the purchase marks reach the store before anyone hears of
    // the purchase, so any save made then holds all of them or none.
    bool Purchase(const std::string& upgradeName, SimpleBank& bank);

    const std::string& GetLastUpgradeType() const { return m_lastUpgrade; }
    void LastUpgradePurchasedForVideo(const std::string& type);

    // Stores now as the moment the player left (or collected).
    void ResetOfflineTime();
    // Offers the earnings of the time away in a popup (see the source).
    void CheckOfflineEarnings();

private:
    // The index of `name`, or -1 (logged with `what` as the asking operation).
    int IndexOf(std::string_view name, const char* what) const;
    const UpgradeData* DataOf(std::string_view name, const char* what) const;
    int LevelArgument(int index, int level) const;
    void StoreLevel(int index, const std::string& name, int level);
    void Announce(const std::string& name);
    void OnPause(bool paused);

    std::unordered_map<std::string, int32_t> m_upgradeIndex;
    std::vector<int32_t> m_upgradeLevel;
    std::vector<host::AssetRef<UpgradeData>> m_upgradeData;
    int32_t m_nUpgrades = 0;
    bool m_useLocalisedStrings = false;
    bool m_initialised = false;
    std::string m_offlineEarningsKey;
    bool m_hasOfflineEarnings = false;
    float m_minTimeAway = 0;
    float m_maxTimeAway = 0;
    std::string m_lastUpgrade;

    host::Subscription m_pauseSubscription;
    host::Subscription m_quitSubscription;
};

}  // namespace OBGameplay
