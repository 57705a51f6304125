/*
 * Pins the JSON text of JsonValue trees in both directions. JsonEncode returns the text, or
 * nullopt for a value without a JSON form; JsonDecode returns the value and reports through a
 * flag, giving null on failure. Numbers carry no type in the text, so the decoder infers one from
 * how they are written, and the round-trip tests check that this fits what the encoder writes.
 * Table and Nested build the trees, and NestedText gives the text that Nested should produce. Both
 * directions share the limit MAX_DEPTH.
 */
#include "game/framework/save/JsonSerializer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace OBCore {
namespace {

Hashtable Table(std::initializer_list<std::pair<const char*, JsonValue>> members) {
    Hashtable table;
    for (const auto& [key, value] : members)
        table.Set(key, value);
    return table;
}

// Depth 1 is a single empty list and each pass wraps it once more, so depth 3 is [[[]]]. The depth
// must be at least 1.
JsonValue Nested(int depth) {
    JsonValue value = ArrayList{};
    for (int i = 1; i < depth; ++i)
        value = ArrayList{value};
    return value;
}

std::string NestedText(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// `name` labels a failure; `expected` is the exact text, spaces after commas included.
struct EncodeCase {
    const char* name;
    JsonValue value;
    std::string expected;
};

TEST(JsonSerializerEncode, WritesTheSavedFormatByteForByte) {
    // Numbers get at most 15 significant digits, so the 16-digit 9007199254740993 loses its last
    // one and takes an exponent. 0.0001 is still written in fixed form, while 0.00001 becomes
    // 1E-05. In the invalid UTF-8 case a cut-off sequence gives one replacement character, but an
    // encoded surrogate gives one for each of its three bytes. That literal is split because a hex
    // escape would otherwise swallow the letter after it.
    const EncodeCase cases[] = {
        {"32-bit float 0.1", 0.1f, "0.100000001490116"},
        {"integer", 5, "5"},
        {"int32 minimum", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {"int64 past 15 digits", std::int64_t{9007199254740993}, "9.00719925474099E+15"},
        {"float maximum", FLT_MAX, "3.40282346638529E+38"},
        {"large double", 1e20, "1E+20"},
        {"small double", 1e-5, "1E-05"},
        {"fixed-point limit", 0.0001, "0.0001"},
        {"negative float", -2.5f, "-2.5"},
        {"words", ArrayList{true, false, nullptr}, "[true, false, null]"},
        {"object separators", Table({{"a", 1}, {"b", "x"}}), R"({"a":1, "b":"x"})"},
        {"array separators", ArrayList{1, "s", ArrayList{}}, R"([1, "s", []])"},
        {"nesting", Table({{"o", Table({{"i", Hashtable{}}})}}), R"({"o":{"i":{}}})"},
        {"empty string", "", R"("")"},
        {"escapes", "q\" b\\ /\b\f\n\r\t", R"("q\" b\\ /\b\f\n\r\t")"},
        {"control and delete", std::string("\x01\x1f\x7f~ ", 5), R"("\u0001\u001f\u007f~ ")"},
        {"nul", std::string("a\0b", 3), R"("a\u0000b")"},
        {"non-ASCII as UTF-16 units", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         R"("\u00e9\u20ac\ud83d\ude00")"},
        {"invalid UTF-8",
         "a\xFF"
         "b\xE2\x82"
         "c\xED\xA0\x80",
         R"("a\ufffdb\ufffdc\ufffd\ufffd\ufffd")"},
        {"escaped key", Table({{"k\"\n", 1}}), R"({"k\"\n":1})"},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonSerializer::JsonEncode(c.value), c.expected);
    }
}

TEST(JsonSerializerEncode, RefusesValuesWithoutJsonForm) {
    // The infinity sits inside a list inside a table: one bad value refuses the whole tree, and no
    // partial text is returned.
    const JsonValue refused[] = {
        std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        Table({{"a", ArrayList{1, -std::numeric_limits<float>::infinity()}}}),
        Nested(JsonSerializer::MAX_DEPTH + 1),
    };
    for (const JsonValue& value : refused)
        EXPECT_EQ(JsonSerializer::JsonEncode(value), std::nullopt);
    // Exactly MAX_DEPTH levels still encode, so the limit is inclusive.
    EXPECT_EQ(JsonSerializer::JsonEncode(Nested(JsonSerializer::MAX_DEPTH)),
              NestedText(JsonSerializer::MAX_DEPTH));
}

struct NumberCase {
    const char* text;
    JsonValue expected;
};

TEST(JsonSerializerDecode, TypesNumbersByTheirText) {
    // Length counts as well as value: 000000000001 is only 1, but its 12 characters make it an
    // int64. A point or an exponent makes a float even when the value is whole. A number too small
    // for a float becomes 0, whereas one too large is an error, as 1.0E+50 shows in the syntax
    // error test.
    const NumberCase cases[] = {
        {"123456789", std::int32_t{123456789}},
        {"-12345678", std::int32_t{-12345678}},
        {"1234567890", std::int32_t{1234567890}},  // 10 digits, below 2^31
        {"2147483647", std::int32_t{2147483647}},
        {"2147483648", std::int64_t{2147483648}},
        {"-2147483647", std::int32_t{-2147483647}},
        {"-2147483648", std::int64_t{-2147483648}},  // magnitude 2^31 is not below it
        {"99999999999", std::int64_t{99999999999}},
        {"000000000001", std::int64_t{1}},  // 12 characters
        {"9007199254740993", std::int64_t{9007199254740993}},
        {"-0", std::int32_t{0}},
        {"0.5", 0.5f},
        {"0.100000001490116", 0.1f},
        {"5.", 5.0f},
        {"-1.5E-07", -1.5e-7f},
        {"1E+15", 1e15f},  // exponent without a point: still a float
        {"1e5", 1e5f},
        {"1.0E-50", 0.0f},  // below the float range
        {"1.40129846432482E-45", std::numeric_limits<float>::denorm_min()},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts false, so the check below proves that the decoder set it.
        bool success = false;
        EXPECT_EQ(JsonSerializer::JsonDecode(c.text, success), c.expected);
        EXPECT_TRUE(success);
    }
}

TEST(JsonSerializerDecode, ReadsStringsWithEveryEscape) {
    const std::pair<const char*, std::string> cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u20AC\ud83d\ude00")", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {R"("\u0000")", std::string(1, '\0')},
        {"\"\xC3\xA9 raw\"", "\xC3\xA9 raw"},
        {R"("\ud83dx")", "\xEF\xBF\xBDx"},  // high surrogate alone
        {R"("\ude00")", "\xEF\xBF\xBD"},    // low surrogate alone
        {R"("\ud83d\u0041")",
         "\xEF\xBF\xBD"
         "A"},  // high surrogate before a non-surrogate escape
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        bool success = false;
        EXPECT_EQ(JsonSerializer::JsonDecode(text, success), JsonValue(expected));
        EXPECT_TRUE(success);
    }
}

TEST(JsonSerializerDecode, ReadsObjectsAndArrays) {
    bool success = false;
    const JsonValue value = JsonSerializer::JsonDecode(
        " \t\r\n{ \"a\" : [ 1 , 2.5 , \"x\" , true , false , null , { } , [ ] ] ,"
        "\"b\":{\"c\":-3}, \"a2\":1, \"a2\":2 }\n ",
        success);
    EXPECT_TRUE(success);
    EXPECT_EQ(value, JsonValue(Table({{"a", ArrayList{1, 2.5f, "x", true, false, nullptr,
                                                      Hashtable{}, ArrayList{}}},
                                      {"b", Table({{"c", -3}})},
                                      {"a2", 2}})));  // a repeated key: the last value counts
    // The same depth that the encoder accepts, so nesting alone never makes encoded text
    // unreadable.
    EXPECT_TRUE(JsonSerializer::JsonDecode(NestedText(JsonSerializer::MAX_DEPTH)).Is<ArrayList>());
}

TEST(JsonSerializerDecode, FailsOnSyntaxErrors) {
    // Text left over after a complete value is an error, as in "[1]]" and "{} x". Words are case
    // sensitive. A number may end in a point but not start with one: "5." is read in the number
    // test, ".5" is refused here. The 100000 open brackets lie far past MAX_DEPTH; a parser
    // recursing without that limit could exhaust the stack.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "}",
        "[1,]",
        "[,1]",
        "[1 2]",
        "[1]]",
        R"({"a"})",
        R"({"a":})",
        R"({"a":1,})",
        R"({,"a":1})",
        R"({"a":1 "b":2})",
        "{a:1}",
        "{1:1}",
        R"("abc)",
        R"("\x")",
        R"("\u12")",
        R"("\u12g4")",
        "\"\\",
        "tru",
        "nul",
        "True",
        "nan",
        "1.2.3",
        "-",
        "--1",
        "1-",
        "1.5-",
        "1e",
        "01x",
        ".5",
        "+1",
        "99999999999999999999",  // beyond 64 bits
        "1.0E+50",               // beyond the float range
        "{} x",
        "\"a\" \"b\"",
        NestedText(JsonSerializer::MAX_DEPTH + 1),
        std::string(100000, '['),
    };
    for (const std::string& text : cases) {
        // Only the first 40 characters are traced, to keep the very long bracket text out of the
        // failure message.
        SCOPED_TRACE(text.substr(0, 40));
        // Starts true, so the check below proves that a failure clears it. The null result alone
        // would not do, as the text "null" also decodes to null.
        bool success = true;
        EXPECT_TRUE(JsonSerializer::JsonDecode(text, success).IsNull());
        EXPECT_FALSE(success);
    }
}

TEST(JsonSerializerDecode, ReadsBytesAsAscii) {
    const std::uint8_t bytes[] = {'[', '"', 0xC3, 0xA9, '"', ',', '1', ']'};
    EXPECT_EQ(JsonSerializer::JsonDecode(std::span<const std::uint8_t>(bytes)),
              JsonValue(ArrayList{"??", 1}));
    // Outside a string the replaced byte is not valid JSON, and the decode gives null.
    const std::uint8_t broken[] = {'[', 0xFF, ']'};
    EXPECT_TRUE(JsonSerializer::JsonDecode(std::span<const std::uint8_t>(broken)).IsNull());
}

// Every finite float comes back as a number that converts to the same float, whichever type
// its text gives it (3.0 is written "3" and reads as an integer).
TEST(JsonSerializerRoundTrip, EveryFloatSurvives) {
    // A fixed seed gives the same floats on each run, so a failure can be repeated.
    std::mt19937 random(20240601);
    std::vector<float> floats = {
        0.1f,        FLT_MAX, -FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
        16777217.0f, 1e10f,   1e15f,    1e16f,   123456.789f};
    while (floats.size() < 200000) {
        // Random bits, rather than a random range, spread the values over all exponents, tiny and
        // huge. Infinities and NaNs have no JSON form and are dropped.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(f))
            floats.push_back(f);
    }
    for (const float f : floats) {
        const std::optional<std::string> text = JsonSerializer::JsonEncode(f);
        ASSERT_TRUE(text);
        bool success = false;
        const JsonValue back = JsonSerializer::JsonDecode(*text, success);
        ASSERT_TRUE(success) << *text;
        float read = 0;
        // 1e10f is written as 11 plain digits and comes back as an int64, while 1e16f needs an
        // exponent and comes back as a float. Fifteen digits are more than the nine that identify
        // a float, so the conversion restores the same bits.
        if (const float* asFloat = back.As<float>())
            read = *asFloat;
        else if (const auto* asInt = back.As<std::int32_t>())
            read = static_cast<float>(*asInt);
        else if (const auto* asLong = back.As<std::int64_t>())
            read = static_cast<float>(*asLong);
        else
            FAIL() << *text;
        // -0 is written "-0" and reads as the integer 0.
        if (f != 0)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(f)) << *text;
        else
            ASSERT_EQ(read, 0.0f);
    }
}

TEST(JsonSerializerRoundTrip, TablesComeBackEqual) {
    // The values are chosen so that their types survive: the long has 12 digits, as a small int64
    // would come back as an int32. The empty key and the control character must survive as well.
    const Hashtable table = Table({
        {"int", -42},
        {"long", std::int64_t{123456789012}},
        {"float", 0.1f},
        {"text", "line\n\"quoted\" \xF0\x9F\x98\x80 \\ / \x01"},
        {"list", ArrayList{true, nullptr, Table({{"k", "v"}})}},
        {"", Hashtable{}},
    });
    const std::optional<std::string> text = JsonSerializer::JsonEncode(table);
    ASSERT_TRUE(text);
    bool success = false;
    EXPECT_EQ(JsonSerializer::JsonDecode(*text, success), JsonValue(table));
    EXPECT_TRUE(success);
}

}  // namespace
}  // namespace OBCore
