/*
 * Computes what an upgrade costs and gives at a level, from a manual table or from an exponential,
 * quadratic or linear curve, tried in that order. Costs are worked out mostly in floats and end as
 * 64-bit whole coins held within range, while values stay floats. The level is passed in by the
 * caller, so nothing here changes as the player buys. A hidden cap acts on the value and a visible
 * one on buying.
 */
#include "game/progression/upgrades/UpgradeData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/progression/SaturatingMath.h"
#include "game/progression/upgrades/UpgradeText.h"
#include "host/data/Reflection.h"

namespace OBGameplay {
namespace {

// Truncates toward zero; values beyond the 64-bit range (and NaN, which
// only broken data gives) become the nearest limit instead of undefined.
int64_t TruncateToLong(float value) {
    constexpr float kLimit = 9.2233720368547758e18f;  // 2^63
    // 2^63 is already one past the largest 64-bit integer, hence >=, while -2^63 is itself valid,
    // hence the plain < below.
    if (std::isnan(value) || value >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (value < -kLimit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// L x L in single precision, truncated to an integer, as both curves square the level.
float SquaredLevel(int level) {
    // Exact up to level 4096, whose square is 2^24; above that the float may round the square.
    const float square = static_cast<float>(level) * static_cast<float>(level);
    return std::trunc(square);
}

// Levels past the end repeat the last entry: a table of 10, 20, 50 gives 50 at level 7. The table
// must not be empty and the level not negative, or the unsigned index arithmetic would wrap.
float ManualEntry(const std::vector<float>& table, int level) {
    const size_t index = std::min(static_cast<size_t>(level), table.size() - 1);
    return table[index];
}

}  // namespace

void UpgradeCost::Reflect(host::TypeBuilder<UpgradeCost>& type) {
    type.Field("exponential", &UpgradeCost::exponential)
        .Field("quadratic", &UpgradeCost::quadratic)
        .Field("initialValue", &UpgradeCost::initialValue)
        .Field("increaseValue", &UpgradeCost::increaseValue)
        .Field("gamesPlayedThisBootBeforeAdsOffered",
               &UpgradeCost::gamesPlayedThisBootBeforeAdsOffered)
        .Field("attemptsWhilstAvailableBeforeUpgradeHint",
               &UpgradeCost::attemptsWhilstAvailableBeforeUpgradeHint)
        .Field("manualEntry", &UpgradeCost::manualEntry);
}

void UpgradeValue::Reflect(host::TypeBuilder<UpgradeValue>& type) {
    type.Field("exponential", &UpgradeValue::exponential)
        .Field("quadratic", &UpgradeValue::quadratic)
        .Field("initialValue", &UpgradeValue::initialValue)
        .Field("increaseValue", &UpgradeValue::increaseValue)
        .Field("manualEntry", &UpgradeValue::manualEntry);
}

void UpgradeLevelCap::Reflect(host::TypeBuilder<UpgradeLevelCap>& type) {
    type.Field("isCapped", &UpgradeLevelCap::isCapped)
        .Field("cappedInternal", &UpgradeLevelCap::cappedInternal)
        .Field("maxLevel", &UpgradeLevelCap::maxLevel);
}

// These strings are the field names in the asset files, so renaming one here means changing the
// assets too.
void UpgradeData::Reflect(host::TypeBuilder<UpgradeData>& type) {
    type.Field("m_costFormat", &UpgradeData::m_costFormat)
        .Field("m_benefitFormat", &UpgradeData::m_benefitFormat)
        .Field("m_name", &UpgradeData::m_name)
        .Field("m_cost", &UpgradeData::m_cost)
        .Field("m_value", &UpgradeData::m_value)
        .Field("m_levelCap", &UpgradeData::m_levelCap)
        .Field("m_freeUpgradeAfterUpgrading", &UpgradeData::m_freeUpgradeAfterUpgrading);
}

int64_t UpgradeData::GetCost(int level) const {
    level = std::max(level, 0);
    // A filled table overrides both curve flags, and fractions are cut off: an entry of 19.9 costs
    // 19.
    if (!m_cost.manualEntry.empty())
        return TruncateToLong(ManualEntry(m_cost.manualEntry, level));
    const float initial = static_cast<float>(m_cost.initialValue);
    // Starting at 40 with a factor of 1.5, level 2 costs 40 x 2.25 = 90.
    if (m_cost.exponential)
        return TruncateToLong(initial * std::pow(m_cost.increaseValue, static_cast<float>(level)));
    if (m_cost.quadratic) {
        // Starting at 40 with an increase of 20, level 3 costs 20 x 9 + 40 = 220.
        const float q = SquaredLevel(level);
        return TruncateToLong(m_cost.increaseValue * q + initial);
    }
    // Only the linear curve rounds its increment (to even on ties) and
    // counts in whole coins.
    const int64_t step = TruncateToLong(std::nearbyint(m_cost.increaseValue));
    int64_t increase = 0;
    // The level is at least 0 here, so on overflow the sign of the step alone decides which limit
    // applies. In the normal case 40 with an increase of 20 costs 100 at level 3, and an increase
    // of 2.5 counts as 2.
    if (__builtin_mul_overflow(step, static_cast<int64_t>(level), &increase))
        increase =
            step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return SaturatingAdd(m_cost.initialValue, increase);
}

float UpgradeData::GetValue(int level, bool capped) const {
    level = std::max(level, 0);
    // Only a hidden cap holds the value: with maxLevel 3, level 5 is worth what level 3 is. The
    // inner max keeps a negative maxLevel from reaching the table lookup.
    if (capped && m_levelCap.isCapped && m_levelCap.cappedInternal && level > m_levelCap.maxLevel)
        level = std::max(m_levelCap.maxLevel, 0);
    if (!m_value.manualEntry.empty())
        return ManualEntry(m_value.manualEntry, level);
    if (m_value.exponential)
        return m_value.initialValue * std::pow(m_value.increaseValue, static_cast<float>(level));
    if (m_value.quadratic)
        return m_value.initialValue + m_value.increaseValue * SquaredLevel(level);
    // Unlike the linear cost, the increment keeps its fraction: 1 + 0.5 x 3 = 2.5.
    return m_value.initialValue + m_value.increaseValue * static_cast<float>(level);
}

bool UpgradeData::IsAtLevelCap(int level) const {
    // A hidden cap gives false, so buying goes on past it; >= also covers a saved level already
    // beyond a visible cap.
    return m_levelCap.isCapped && level >= m_levelCap.maxLevel && !m_levelCap.cappedInternal;
}

std::string UpgradeData::GetCostFormatted(int level, std::string_view formatOption) const {
    return FormatComposite(m_costFormat, FormatWholeNumber(GetCost(level), formatOption));
}

std::string UpgradeData::GetValueFormatted(int level) const {
    // Uncapped on purpose of display: past a hidden cap the shown value still follows the level,
    // while the value used in play is held.
    return FormatComposite(m_benefitFormat, FormatFloatShort(GetValue(level, false)));
}

}  // namespace OBGameplay
