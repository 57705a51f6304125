// 64-bit and boolean preference entries: what each stored form reads as, and
// that every unusable stored value gives the default with an error naming
// its key.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "game/progression/PreferencesExtension.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/platform/Preferences.h"

namespace {

using OBGameplay::PreferencesExtension;
// The ends of the 64-bit range, where parsing and writing are most likely to go wrong.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(PreferencesExtensionTest, ParseLongTakesDecimalIntegersOnly) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // White space around the number is skipped, but one sign at most is allowed and everything
    // else must be digits to the end, so "12abc" is refused rather than read as 12. The smallest
    // value has a magnitude one above the largest, so it cannot be parsed as a positive number and
    // then negated. An empty optional keeps a failure apart from a real 0.
    const Case cases[] = {
        {"0", 0},
        {"12", 12},
        {"-40", -40},
        {"+5", 5},
        {"  7 \n", 7},
        {"9223372036854775807", kMax},
        {"-9223372036854775808", kMin},
        {"9223372036854775808", std::nullopt},  // one past the largest
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferencesExtension::ParseLong(c.text), c.value) << '"' << c.text << '"';
}

using Stored = std::variant<std::monostate, int, float, std::string>;

// Writes the entry with the type the variant holds. For monostate no branch applies and nothing is
// written, which is how the tables express an absent key.
void Store(host::Preferences& prefs, const std::string& key, const Stored& value) {
    if (const int* i = std::get_if<int>(&value))
        prefs.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value))
        prefs.SetFloat(key, *f);
    else if (const std::string* s = std::get_if<std::string>(&value))
        prefs.SetString(key, *s);
}

TEST(PreferencesExtensionTest, GetLongReadsTextAndFallsBackToTheDefaultWithAnError) {
    struct Case {
        const char* name;
        Stored stored;
        int64_t expected;
        bool logged;
    };
    // The default of -7 is stored by no row, so a result of -7 can only be the fallback. Absent
    // and empty entries give it silently, while unusable text is logged. An int entry of 5 is
    // refused although the value would fit, because long values are read from text alone.
    const Case cases[] = {
        {"absent", std::monostate{}, -7, false},
        {"empty text", std::string(""), -7, false},
        {"a number", std::string("123456789012"), 123456789012, false},
        {"a negative number", std::string("-40"), -40, false},
        {"the largest value", std::string("9223372036854775807"), kMax, false},
        {"text", std::string("lots"), -7, true},
        {"digits and text", std::string("12abc"), -7, true},
        {"beyond 64 bits", std::string("99999999999999999999"), -7, true},
        {"an int entry", 5, -7, true},
        {"a float entry", 2.5f, -7, true},
    };
    for (const Case& c : cases) {
        // Each case gets new preferences, so no entry from an earlier row remains under the same
        // key.
        host::Preferences prefs{""};
        Store(prefs, "Resource_gems", c.stored);
        // Capturing starts after the entry is stored, so the count covers the read alone.
        host::LogCapture log;
        EXPECT_EQ(PreferencesExtension::GetLong(prefs, "Resource_gems", -7), c.expected) << c.name;
        EXPECT_EQ(log.Count(host::LogLevel::Error, "\"Resource_gems\""), c.logged ? 1 : 0)
            << c.name;
    }
}

TEST(PreferencesExtensionTest, SetLongKeepsDecimalTextThatReadsBackExactly) {
    host::Preferences prefs{""};
    // 4000000000 does not fit 32 bits, and the two limits have the longest texts. The read below
    // uses a default of 3, which is not in the list, so a fallback would show as a mismatch.
    for (int64_t value : {int64_t{0}, int64_t{-1}, int64_t{4000000000}, kMax, kMin}) {
        PreferencesExtension::SetLong(prefs, "big", value);
        // Checks the stored form itself, since a write and a read that shared the same mistake
        // would still agree with each other.
        EXPECT_EQ(prefs.GetString("big"), std::to_string(value));
        EXPECT_EQ(PreferencesExtension::GetLong(prefs, "big", 3), value);
    }
}

TEST(PreferencesExtensionTest, BoolsAreIntEntriesTrueExactlyAtOne) {
    struct Case {
        const char* name;
        Stored stored;
        bool defaultValue;
        bool expected;
        bool logged;
    };
    // Any int other than 1 reads as false without an error, so 7 is a valid entry and the default
    // of true is not used. The string "1" has the wrong type: its true comes from the default, and
    // the error shows that.
    const Case cases[] = {
        {"absent, default true", std::monostate{}, true, true, false},
        {"absent, default false", std::monostate{}, false, false, false},
        {"1", 1, false, true, false},
        {"0", 0, true, false, false},
        {"7 is not 1", 7, true, false, false},
        {"a string entry", std::string("1"), true, true, true},
    };
    for (const Case& c : cases) {
        host::Preferences prefs{""};
        Store(prefs, "flag", c.stored);
        host::LogCapture log;
        EXPECT_EQ(PreferencesExtension::GetBool(prefs, "flag", c.defaultValue), c.expected)
            << c.name;
        EXPECT_EQ(log.Count(host::LogLevel::Error, "\"flag\""), c.logged ? 1 : 0) << c.name;
    }
    host::Preferences prefs{""};
    PreferencesExtension::SetBool(prefs, "flag", true);
    // Reading with a default of -1 tells a written 0 from an entry that was never written.
    EXPECT_EQ(prefs.GetInt("flag", -1), 1);
    PreferencesExtension::SetBool(prefs, "flag", false);
    EXPECT_EQ(prefs.GetInt("flag", -1), 0);
}

TEST(PreferencesExtensionTest, CheckedIntReadNamesTheKeyOfAnEntryOfAnotherType) {
    host::Preferences prefs{""};
    prefs.SetString("bestScoreDetaulf", "lots");
    prefs.SetInt("current_xp", 77);
    host::LogCapture log;
    EXPECT_EQ(PreferencesExtension::GetInt(prefs, "bestScoreDetaulf", 0), 0);
    EXPECT_EQ(PreferencesExtension::GetInt(prefs, "current_xp", 0), 77);
    EXPECT_EQ(PreferencesExtension::GetInt(prefs, "absent", 4), 4);
    // One error over all three reads: only the text entry is reported. The absent key gives its
    // default of 4 silently, and the int entry reads normally.
    EXPECT_EQ(log.Count(host::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("\"bestScoreDetaulf\""));
}

TEST(PreferencesExtensionTest, StaticFormsUseTheRunningEnginesPreferences) {
    // The first half needs a process without a running engine; one left over from another test
    // would take the write below and change what is read.
    ASSERT_EQ(host::Engine::Current(), nullptr);
    PreferencesExtension::SetLong("coins", 5);  // nowhere to write: ignored
    // The 5 written above was dropped, so the read gives its own default of 9.
    EXPECT_EQ(PreferencesExtension::GetLong("coins", 9), 9);
    EXPECT_FALSE(PreferencesExtension::GetBool("seen", false));

    // From here on the static forms have an engine to work with. The same calls that did nothing
    // above now reach its preferences, without being given a reference to them.
    host::Engine engine(host::EngineConfig{}.WithoutPhysics());
    PreferencesExtension::SetLong("coins", -12);
    PreferencesExtension::SetBool("seen", true);
    // The value is found as text in this engine's own preferences, the same form the explicit
    // calls write.
    EXPECT_EQ(engine.Prefs().GetString("coins"), "-12");
    EXPECT_EQ(PreferencesExtension::GetLong("coins", 0), -12);
    EXPECT_TRUE(PreferencesExtension::GetBool("seen", false));
}

}  // namespace
