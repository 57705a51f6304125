// Upgrade descriptions: the cost and value curves level by level, the
// hidden and visible caps, the display texts and their number formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/progression/upgrades/UpgradeData.h"
#include "game/progression/upgrades/UpgradeText.h"

namespace {

using OBGameplay::UpgradeCost;
using OBGameplay::UpgradeData;
using OBGameplay::UpgradeLevelCap;
using OBGameplay::UpgradeValue;
// Checks the arithmetic and the texts of upgrade descriptions as plain values, with no engine or
// showcase. Cost() and Value() build a curve from its parts, and each table case puts one into a
// fresh UpgradeData and asks for a single level. Costs are whole 64-bit numbers that stop at kMax,
// while values stay floats. The last two tests call the formatting functions directly, which also
// covers formats that the descriptions here do not use.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// An empty `manual` leaves the choice to the two flags, and with both off the curve is linear. A
// table with entries takes precedence over either flag.
UpgradeCost Cost(bool exponential, bool quadratic, int64_t initial, float increase,
                 std::vector<float> manual = {}) {
    UpgradeCost cost;
    cost.exponential = exponential;
    cost.quadratic = quadratic;
    cost.initialValue = initial;
    cost.increaseValue = increase;
    cost.manualEntry = std::move(manual);
    return cost;
}

// The counterpart for values: the same flags and table, but with a float start, as values keep
// their fractions.
UpgradeValue Value(bool exponential, bool quadratic, float initial, float increase,
                   std::vector<float> manual = {}) {
    UpgradeValue value;
    value.exponential = exponential;
    value.quadratic = quadratic;
    value.initialValue = initial;
    value.increaseValue = increase;
    value.manualEntry = std::move(manual);
    return value;
}

TEST(UpgradeDataTest, CostsFollowTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        UpgradeCost cost;
        int level;
        int64_t expected;
    };
    // The order is table, exponential, quadratic, linear. A linear increase is rounded before it
    // is multiplied, halves going to the even number: 2.5 becomes 2 and 100 + 3 x 2 = 106, while
    // 3.5 becomes 4 and gives 112. The other curves lose the fraction at the end: 100 x 1.15^10 is
    // about 404.6 and costs 404, and 50 + 2.5 x 9 = 72.5 costs 72. A table entry of 20.9 likewise
    // costs 20.
    const Case cases[] = {
        {"linear rounds 2.5 to 2", Cost(false, false, 100, 2.5f), 3, 106},
        {"linear rounds 3.5 to 4", Cost(false, false, 100, 3.5f), 3, 112},
        {"linear at level 0", Cost(false, false, 100, 3.5f), 0, 100},
        {"linear rounds 2.6 to 3", Cost(false, false, 10, 2.6f), 2, 16},
        {"exponential at level 10", Cost(true, false, 100, 1.15f), 10, 404},
        {"exponential at level 0", Cost(true, false, 100, 1.15f), 0, 100},
        {"quadratic at level 4", Cost(false, true, 50, 10), 4, 210},
        {"quadratic does not round its increment", Cost(false, true, 50, 2.5f), 3, 72},
        {"exponential wins over quadratic", Cost(true, true, 100, 2), 3, 800},
        {"the table by level", Cost(true, false, 100, 2, {10, 20.9f, 30}), 1, 20},
        {"the table's last entry past its end", Cost(false, false, 0, 0, {10, 20, 30}), 7, 30},
        {"a negative level counts as 0", Cost(false, false, 100, 5), -3, 100},
        {"an exponential past 64 bits stops at the largest", Cost(true, false, 1000, 100), 50,
         kMax},
        {"a linear past 64 bits stops at the largest", Cost(false, false, kMax - 5, 10), 2, kMax},
        {"a table of NaN is never affordable", Cost(false, false, 0, 0, {std::nanf("")}), 0, kMax},
    };
    for (const Case& c : cases) {
        UpgradeData data;
        data.SetUpgradeCostObject(c.cost);
        EXPECT_EQ(data.GetCost(c.level), c.expected) << c.what;
    }
}

TEST(UpgradeDataTest, ValuesFollowTheCurvesAndAHiddenCapHoldsOnlyTheUsedValue) {
    // The two caps differ only in cappedInternal, so any difference in the results comes from that
    // flag.
    UpgradeLevelCap hidden;
    hidden.isCapped = true;
    hidden.cappedInternal = true;
    hidden.maxLevel = 5;
    UpgradeLevelCap visible = hidden;
    visible.cappedInternal = false;
    struct Case {
        const char* what;
        UpgradeValue value;
        UpgradeLevelCap cap;
        int level;
        // Passed to GetValue: true asks for the value in use, false for the one shown to the
        // player.
        bool capped;
        float expected;
    };
    // By hand: linear 1 + 3 x 0.5 = 2.5, exponential 2 x 1.5^2 = 4.5, quadratic 1 + 2 x 3^2 = 19.
    // With a hidden cap at 5, level 8 is worked out as level 5 for use but stays 8 for show. Cases
    // with an empty cap ask for the capped value too, which shows that a default cap holds nothing
    // back.
    const Case cases[] = {
        {"linear", Value(false, false, 1, 0.5f), {}, 3, true, 2.5f},
        {"exponential", Value(true, false, 2, 1.5f), {}, 2, true, 4.5f},
        {"quadratic", Value(false, true, 1, 2), {}, 3, true, 19},
        {"table past its end", Value(false, false, 0, 0, {5, 8, 12}), {}, 9, true, 12},
        {"hidden cap, used value", Value(false, false, 0, 1), hidden, 8, true, 5},
        {"hidden cap, shown value", Value(false, false, 0, 1), hidden, 8, false, 8},
        {"hidden cap below its level", Value(false, false, 0, 1), hidden, 4, true, 4},
        {"a visible cap holds nothing", Value(false, false, 0, 1), visible, 8, true, 8},
    };
    for (const Case& c : cases) {
        UpgradeData data;
        data.SetUpgradeValueObject(c.value);
        data.SetUpgradeLevelCapObject(c.cap);
        EXPECT_FLOAT_EQ(data.GetValue(c.level, c.capped), c.expected) << c.what;
    }
}

TEST(UpgradeDataTest, OnlyAVisibleCapStopsBuyingFromItsLevelOn) {
    struct Case {
        bool isCapped, cappedInternal;
        int level;
        bool atCap;
    };
    // The cap level itself already counts as capped: with a maximum of 5, level 4 may still buy
    // and level 5 may not. A hidden cap does not stop buying at any of these levels, and without
    // isCapped the maximum is ignored.
    const Case cases[] = {
        {true, false, 4, false}, {true, false, 5, true}, {true, false, 9, true},
        {true, true, 5, false},  {true, true, 8, false}, {false, false, 8, false},
    };
    for (const Case& c : cases) {
        UpgradeLevelCap cap;
        cap.isCapped = c.isCapped;
        cap.cappedInternal = c.cappedInternal;
        cap.maxLevel = 5;
        UpgradeData data;
        data.SetUpgradeLevelCapObject(cap);
        EXPECT_EQ(data.IsAtLevelCap(c.level), c.atCap)
            << "capped " << c.isCapped << ", hidden " << c.cappedInternal << ", level " << c.level;
    }
}

TEST(UpgradeDataTest, TextsFillTheirFormats) {
    UpgradeData data;
    // The placeholder returned while no name has been set.
    EXPECT_EQ(data.GetName(), "override me");
    data.SetUpgradeCostObject(Cost(false, false, 12345, 1000));
    data.SetUpgradeValueObject(Value(false, false, 2, 0.5f));
    EXPECT_EQ(data.GetCostFormatted(0, "#,##0"), "$12,345") << "the default cost format";
    // 2 + 1 x 0.5, with the unit coming from the format string and not from the number.
    EXPECT_EQ(data.GetValueFormatted(1), "2.5s") << "the default benefit format";
    data.SetCostFormatString("{0} coins");
    data.SetBenefitFormatString("x{0}");
    // 12345 + 2 x 1000 = 14345. The number format is the caller's and the text around it the
    // upgrade's, so 0 drops the comma that the call above had.
    EXPECT_EQ(data.GetCostFormatted(2, "0"), "14345 coins");
    // 2 + 2 x 0.5 is a whole number and prints without a decimal part.
    EXPECT_EQ(data.GetValueFormatted(2), "x3");
}

TEST(UpgradeTextTest, NumberFormats) {
    struct Case {
        int64_t value;
        const char* format;
        const char* expected;
    };
    // A 0 in the format forces a digit, so 000 pads 7 to 007, while a lone # prints nothing for
    // zero. The comma groups by threes, text after the digits is copied, and an empty format gives
    // the plain number. The smallest 64-bit value is included because its magnitude does not fit
    // in int64_t, so simply negating it would overflow.
    const Case cases[] = {
        {12345, "#,##0", "12,345"},
        {999, "#,##0", "999"},
        {0, "#,##0", "0"},
        {-1234567, "#,##0", "-1,234,567"},
        {1234567, "0", "1234567"},
        {7, "000", "007"},
        {1234, "#,##0.00", "1,234.00"},
        {1234, "#,##0 coins", "1,234 coins"},
        {0, "#", ""},
        {42, "", "42"},
        {std::numeric_limits<int64_t>::min(), "#,##0", "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OBGameplay::FormatWholeNumber(c.value, c.format), c.expected) << c.format;
}

TEST(UpgradeTextTest, CompositeFormatsAndShortFloats) {
    struct Case {
        const char* format;
        const char* argument;
        const char* expected;
    };
    // Each {0} is replaced, doubled braces become single literal ones, and anything after a colon
    // is ignored as the argument is already text. Other indexes and an unclosed brace stay as they
    // are instead of failing.
    const Case cases[] = {
        {"Level {0}", "3", "Level 3"},     {"{0}{0}", "ab", "abab"},
        {"{{0}} is {0}", "x", "{0} is x"}, {"{0:N0} coins", "5", "5 coins"},
        {"{1} stays", "x", "{1} stays"},   {"open {0", "x", "open {0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OBGameplay::FormatComposite(c.format, c.argument), c.expected) << c.format;
    EXPECT_EQ(OBGameplay::FormatFloatShort(2.5f), "2.5");
    EXPECT_EQ(OBGameplay::FormatFloatShort(10.0f), "10");
    // The shortest text for the float is wanted, not the digits of its nearest binary value.
    EXPECT_EQ(OBGameplay::FormatFloatShort(0.1f), "0.1");
}

}  // namespace
