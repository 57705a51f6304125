#pragma once
// What one coin-bought upgrade costs and gives, level by level, as the
// authors describe it in an asset: a cost curve, a value curve (the benefit),
// an optional level cap and the display texts. Read by UpgradeManager and,
// through it, by the upgrade buttons and the offline earnings.
// File form: {"type": "UpgradeData", "fields": {"m_name": "Speed",
//   "m_cost": {"initialValue": 40, "increaseValue": 20},
//   "m_value": {"initialValue": 1, "increaseValue": 0.5},
//   "m_levelCap": {"isCapped": true, "maxLevel": 3}}}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/Asset.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

// The cost curve. The first rule that applies: the manual table, the
// exponential curve, the quadratic curve, else linear.
struct UpgradeCost {
    bool exponential = false;
    bool quadratic = false;
    int64_t initialValue = 0;                         // cost at level 0
    float increaseValue = 0;                          // growth factor (exponential) or increment
    int32_t gamesPlayedThisBootBeforeAdsOffered = 0;  // for reward-video flows
    // Starts while affordable before the hint arrow shows; -1 turns that off.
    int32_t attemptsWhilstAvailableBeforeUpgradeHint = -1;
    std::vector<float> manualEntry;  // the cost by level when not empty

    static void Reflect(host::TypeBuilder<UpgradeCost>& type);
};

// The value curve, with the same rules as the cost.
struct UpgradeValue {
    bool exponential = false;
    bool quadratic = false;
    float initialValue = 0;
    float increaseValue = 0;
    std::vector<float> manualEntry;

    static void Reflect(host::TypeBuilder<UpgradeValue>& type);
};

// A hidden cap (cappedInternal) only limits the value the game uses; a
// visible one stops buying at maxLevel.
struct UpgradeLevelCap {
    bool isCapped = false;
    bool cappedInternal = false;
    int32_t maxLevel = 0;

    static void Reflect(host::TypeBuilder<UpgradeLevelCap>& type);
};

class UpgradeData : public host::Asset {
public:
    static void Reflect(host::TypeBuilder<UpgradeData>& type);

    // Cost of buying at `level`. Levels below 0 count as 0; a curve that
    // leaves the 64-bit range gives the nearest limit (so it is never
    // affordable when too large).
    int64_t GetCost(int level) const;
    // Value at `level`; with `capped`, a hidden cap holds it at its level.
    float GetValue(int level, bool capped) const;
    // True at and past a visible cap: no more buying.
    bool IsAtLevelCap(int level) const;
    // The cost text: the cost format with {0} = the cost in `formatOption`
    // (a number format such as "#,##0").
    std::string GetCostFormatted(int level, std::string_view formatOption) const;
    // The value text: the benefit format with {0} = the uncapped value.
    std::string GetValueFormatted(int level) const;

    void SetUpgradeCostObject(const UpgradeCost& cost) { m_cost = cost; }
    void SetUpgradeValueObject(const UpgradeValue& value) { m_value = value; }
    void SetUpgradeLevelCapObject(const UpgradeLevelCap& cap) { m_levelCap = cap; }
    void SetCostFormatString(std::string format) { m_costFormat = std::move(format); }
    void SetBenefitFormatString(std::string format) { m_benefitFormat = std::move(format); }
    void SetName(std::string name) { m_name = std::move(name); }
    void SetFreeUpgradeAfterUpgrading(bool on) { m_freeUpgradeAfterUpgrading = on; }

    const std::string& GetName() const { return m_name; }
    bool GetFreeUpgradeAfterUpgrading() const { return m_freeUpgradeAfterUpgrading; }
    int32_t GetGamesPlayedThisBootForVideoReward() const {
        return m_cost.gamesPlayedThisBootBeforeAdsOffered;
    }
    int32_t GetAttemptsWhilstAvailableBeforeUpgradeHint() const {
        return m_cost.attemptsWhilstAvailableBeforeUpgradeHint;
    }

private:
    std::string m_costFormat = "${0}";
    std::string m_benefitFormat = "{0}s";
    std::string m_name = "override me";
    UpgradeCost m_cost;
    UpgradeValue m_value;
    UpgradeLevelCap m_levelCap;
    bool m_freeUpgradeAfterUpgrading = false;
};

}  // namespace OBGameplay
