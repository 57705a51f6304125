// Stored lists and dictionaries whose numbers do not fit the element type: reading them must
// refuse the text (logged, empty result) rather than convert out of range.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "SaveStoreFixture.h"
#include "game/framework/save/SaveDataCollections.h"
#include "game/framework/save/SaveDataManager.h"
#include "host/core/Log.h"

namespace save_test {
namespace {

using OBCore::SaveDataManager;

// Lists are stored as text under their key, so SetString can plant numbers that a typed SetList
// could not hold.
constexpr const char* kKey = "unlocked_items";

// Selects the template instantiation at run time, since one parameterized suite cannot vary a type
// through its values.
enum class Element { Int32, Int64, Float, Int32KeyFloatValue };

// `name` becomes the suffix of the test name, so it must be unique and made of letters, digits or
// underscores.
struct RangeCase {
    const char* name;
    Element element;
    const char* text;
};

// Whether reading the stored text as `element` gave nothing.
bool ReadsEmpty(const SaveDataManager& store, Element element) {
    switch (element) {
        case Element::Int32:
            return store.GetList<std::int32_t>(kKey, "").empty();
        case Element::Int64:
            return store.GetList<std::int64_t>(kKey, "").empty();
        case Element::Float:
            return store.GetList<float>(kKey, "").empty();
        case Element::Int32KeyFloatValue:
            return (store.GetDictionary<std::int32_t, float>(kKey, "").empty());
    }
    // Reached only for a value outside the enum. False makes the calling expectation fail.
    return false;
}

// The shared fixture is a plain one, so the parameter interface is mixed in beside it.
class CollectionRangeTest : public SaveStoreFixture,
                            public ::testing::WithParamInterface<RangeCase> {};

TEST_P(CollectionRangeTest, OutOfRangeNumbersMakeTheTextUnreadable) {
    SaveDataManager& store = Boot();
    store.SetString(kKey, "", GetParam().text);
    // Opened after the text is set, so the count covers the read alone.
    host::LogCapture log;
    EXPECT_TRUE(ReadsEmpty(store, GetParam().element));
    // One bad number refuses the whole text with a single error: in [1, 2147483648] the 1 fits,
    // yet the result is empty.
    EXPECT_EQ(log.Count(host::LogLevel::Error, "out of range"), 1);
}

// Most values lie just past an edge: 2147483648 is the int32 maximum plus one, and
// 9223372036854775808 is 2^63, which fits only an unsigned 64-bit integer. The key 4294967296 is
// 2^32, which would wrap to 0 if cut to 32 bits. A dictionary is two parallel arrays, and a bad
// number in either one empties it.
INSTANTIATE_TEST_SUITE_P(
    Collections, CollectionRangeTest,
    ::testing::Values(
        RangeCase{"Int32AboveMax", Element::Int32, R"({"savedList":[1, 2147483648]})"},
        RangeCase{"Int32BelowMin", Element::Int32, R"({"savedList":[-2147483649]})"},
        RangeCase{"Int32FromHugeFloat", Element::Int32, R"({"savedList":[-3e9]})"},
        RangeCase{"Int64FromUnsigned", Element::Int64, R"({"savedList":[9223372036854775808]})"},
        RangeCase{"Int64FromFloat", Element::Int64, R"({"savedList":[9.3e18]})"},
        RangeCase{"FloatFromDouble", Element::Float, R"({"savedList":[1e39]})"},
        RangeCase{"DictionaryKey", Element::Int32KeyFloatValue,
                  R"({"key":[4294967296], "value":[1]})"},
        RangeCase{"DictionaryValue", Element::Int32KeyFloatValue,
                  R"({"key":[1], "value":[-1e300]})"}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

using CollectionLimitsTest = SaveStoreFixture;

// The check must not cost the values at the very edges of each type.
TEST_F(CollectionLimitsTest, NumbersAtTheLimitsReadIntact) {
    SaveDataManager& store = Boot();
    host::LogCapture log;
    // Fractions are cut toward zero before the range matters: 2.9 gives 2, and -2147483648.5 gives
    // the minimum. A plain "less than the minimum" test on the double would wrongly refuse the
    // latter.
    store.SetString(kKey, "", R"({"savedList":[2147483647, -2147483648, 2.9, -2147483648.5]})");
    EXPECT_EQ(store.GetList<std::int32_t>(kKey, ""),
              (std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::max(),
                                         std::numeric_limits<std::int32_t>::min(), 2,
                                         std::numeric_limits<std::int32_t>::min()}));
    store.SetString(kKey, "", R"({"savedList":[9223372036854775807, -9223372036854775808]})");
    EXPECT_EQ(store.GetList<std::int64_t>(kKey, ""),
              (std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min()}));
    // The first number is the float maximum written as a double. 1e-50 is too small for a float
    // and becomes 0, which is not a range error.
    store.SetString(kKey, "", R"({"savedList":[3.4028234663852886e38, 1e-50]})");
    EXPECT_EQ(store.GetList<float>(kKey, ""),
              (std::vector<float>{std::numeric_limits<float>::max(), 0.0f}));
    store.SetString(kKey, "", R"({"key":[-2147483648], "value":[0.5]})");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((store.GetDictionary<std::int32_t, float>(kKey, "")),
              (std::map<std::int32_t, float>{{std::numeric_limits<std::int32_t>::min(), 0.5f}}));
    // The capture was opened before the first list, so this covers all the reads above.
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
}

}  // namespace
}  // namespace save_test
