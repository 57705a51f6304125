/*
 * Checks a typed key-value store against real files: values across restarts, the JSON layout, the
 * backup, damaged or unreadable files and the states a crash can leave. A second Preferences on
 * the same path plays the restart, so tests flush first and then read through the new object or
 * look at the raw text. The fixture owns the folder and the paths, and the parameterized suites
 * derive from it to run one scenario over a table of cases. Loading happens in the constructor, so
 * a LogCapture has to exist before the store whose load messages it should see.
 */
#include "host/platform/Preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "host/core/Log.h"
#include "support/TestSupport.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::WriteText;
using Value = std::variant<int, float, std::string>;

using testing_support::TempDir;

// Files in `dir` whose name starts with `prefix`, sorted.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order, so without the sort the result could change from
    // run to run.
    std::sort(found.begin(), found.end());
    return found;
}

// Whether one error message contains every needle.
bool HasError(const LogCapture& log, std::initializer_list<std::string_view> needles) {
    for (const auto& e : log.Entries()) {
        if (e.level != LogLevel::Error) {
            continue;
        }
        // Starts true for each entry, so needles spread over two messages do not add up to a
        // match, and an empty list matches the first error found.
        bool all = true;
        for (auto needle : needles) {
            all = all && e.message.find(needle) != std::string::npos;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

// Writes the file format by hand, so a test can lay down a known state without Flush: IntDoc(5)
// gives {"k": {"type": "int", "value": 5}}.
std::string IntDoc(int value) {
    return R"({"k": {"type": "int", "value": )" + std::to_string(value) + "}}";
}

// A variant holds one alternative at a time, so exactly one branch runs and the value's C++ type
// decides the stored type.
void Set(Preferences& prefs, const std::string& key, const Value& value) {
    if (auto* i = std::get_if<int>(&value)) {
        prefs.SetInt(key, *i);
    }
    if (auto* f = std::get_if<float>(&value)) {
        prefs.SetFloat(key, *f);
    }
    if (auto* s = std::get_if<std::string>(&value)) {
        prefs.SetString(key, *s);
    }
}

// Checks that `prefs` holds exactly `value` (floats bit for bit) under `key`.
void ExpectHolds(const Preferences& prefs, const std::string& key, const Value& value) {
    // A failed ASSERT leaves this helper only; the calling test goes on with its next key.
    ASSERT_TRUE(prefs.HasKey(key)) << key;
    if (auto* i = std::get_if<int>(&value)) {
        // The default ~*i differs from *i for every int (3 gives -4), so a missing or mistyped
        // entry cannot pass by returning the default.
        EXPECT_EQ(prefs.GetInt(key, ~*i), *i) << key;
    }
    if (auto* f = std::get_if<float>(&value)) {
        // Comparing bits tells -0.0f from 0.0f, which == would not, and the NaN default cannot
        // match a finite value.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat(key, std::nanf(""))),
                  std::bit_cast<std::uint32_t>(*f))
            << key << " = " << *f;
    }
    if (auto* s = std::get_if<std::string>(&value)) {
        EXPECT_EQ(prefs.GetString(key, "<default>"), *s) << key;
    }
}

// gtest builds a new fixture object for each test, so each test has a folder of its own and
// nothing carries over from one to the next. File() only names the path; the file exists once a
// test writes or flushes it.
class PreferencesTest : public ::testing::Test {
protected:
    fs::path File() const { return m_dir.Path() / "prefs.json"; }
    fs::path Backup() const { return m_dir.Path() / "prefs.json.bak"; }
    fs::path Temp() const { return m_dir.Path() / "prefs.json.tmp"; }
    // Damaged files are kept under this prefix with an ending that varies, so tests look for the
    // prefix and count the matches.
    std::vector<fs::path> SetAside() const {
        return FilesStartingWith(m_dir.Path(), "prefs.json.corrupt-");
    }
    // Leaves a main file with k = `mainValue` and a backup with k = `backupValue`.
    void WriteMainAndBackup(int backupValue, int mainValue) {
        // Two flushes are needed, because the second keeps what the first wrote as the backup:
        // WriteMainAndBackup(7, 8) leaves 8 in the main file and 7 in the backup.
        Preferences prefs(File());
        prefs.SetInt("k", backupValue);
        ASSERT_TRUE(prefs.Flush());
        prefs.SetInt("k", mainValue);
        ASSERT_TRUE(prefs.Flush());
    }

    TempDir m_dir;
};

TEST_F(PreferencesTest, TypedValuesSurviveARestartExactly) {
    // The edges of each type: int limits, floats without a short decimal form, negative zero, the
    // smallest denormal, strings that need escaping and an empty key. The unicode literal is split
    // after \x9F because the following e would be read as one more hex digit.
    const std::vector<std::pair<std::string, Value>> values = {
        {"Character", 3},
        {"intMin", std::numeric_limits<int>::min()},
        {"intMax", std::numeric_limits<int>::max()},
        {"volume", 0.5f},
        {"tenth", 0.1f},
        {"third", 1.0f / 3.0f},
        {"negativeZero", -0.0f},
        {"belowOne", std::nextafter(1.0f, 0.0f)},
        {"floatMax", std::numeric_limits<float>::max()},
        {"floatLowest", std::numeric_limits<float>::lowest()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"name", std::string("x")},
        {"emptyString", std::string()},
        {"unicode", std::string("Gr\xC3\xBC\xC3\x9F"
                                "e \xE2\x9C\x93 \xF0\x9F\x8E\xAE")},
        {"escapes", std::string("quote\" backslash\\ newline\n tab\t control\x01")},
        {"", std::string("the empty key")},
        {"key with spaces/and.dots", 7},
    };
    LogCapture log;
    {
        // The scope ends the first store before the second one loads, as a real restart would.
        Preferences prefs(File());
        for (const auto& [key, value] : values) {
            Set(prefs, key, value);
        }
        EXPECT_TRUE(prefs.Dirty());
        ASSERT_TRUE(prefs.Flush());
        EXPECT_FALSE(prefs.Dirty());
    }
    Preferences restarted(File());
    // A load that took everything from the main file leaves nothing to write back.
    EXPECT_FALSE(restarted.Dirty());
    for (const auto& [key, value] : values) {
        ExpectHolds(restarted, key, value);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PreferencesTest, RandomFloatBitPatternsRoundTrip) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    std::vector<float> floats;
    while (floats.size() < 20000) {
        // Reinterpreting 32 random bits reaches all exponents, denormals included, which a uniform
        // range of floats would hardly touch.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // About 1 pattern in 256 is an infinity or NaN; SetFloat refuses those, so they are drawn
        // again.
        if (std::isfinite(f)) {
            floats.push_back(f);
        }
    }
    {
        Preferences prefs(File());
        for (std::size_t i = 0; i < floats.size(); ++i) {
            prefs.SetFloat("f" + std::to_string(i), floats[i]);
        }
        ASSERT_TRUE(prefs.Flush());
    }
    Preferences restarted(File());
    // Mismatches are counted and checked once, so a systematic rounding error gives one failure
    // instead of thousands.
    int mismatches = 0;
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // A missing entry returns the NaN default, whose bits match none of the finite inputs, so
        // it counts as a mismatch too.
        const float back = restarted.GetFloat("f" + std::to_string(i), std::nanf(""));
        if (std::bit_cast<std::uint32_t>(back) != std::bit_cast<std::uint32_t>(floats[i])) {
            ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(PreferencesTest, FileIsTypedJsonWithSortedKeys) {
    Preferences prefs(File());
    // The keys go in unsorted, so the sorted order checked below cannot come from the order of the
    // calls.
    prefs.SetFloat("volume", 0.5f);
    prefs.SetString("name", "x");
    prefs.SetInt("Character", 3);
    prefs.SetFloat("tenth", 0.1f);
    ASSERT_TRUE(prefs.Flush());

    const std::string text = ReadText(File());
    const auto expected = nlohmann::json::parse(R"({
        "Character": {"type": "int", "value": 3},
        "name": {"type": "string", "value": "x"},
        "tenth": {"type": "float", "value": 0.1},
        "volume": {"type": "float", "value": 0.5}})");
    // Comparing parsed documents ignores whitespace and member order; that is why the order is
    // checked on the raw text afterwards.
    EXPECT_EQ(nlohmann::json::parse(text), expected) << text;
    // Keys appear in sorted order, and floats as their shortest exact decimal.
    EXPECT_LT(text.find("\"Character\""), text.find("\"name\""));
    EXPECT_LT(text.find("\"name\""), text.find("\"tenth\""));
    EXPECT_LT(text.find("\"tenth\""), text.find("\"volume\""));
    // 0.1f widened to double would print as 0.10000000149011612. The newline straight after 0.1
    // shows that the digits stop there.
    EXPECT_NE(text.find("0.1\n"), std::string::npos) << text;
}

TEST_F(PreferencesTest, GetOfAnotherTypeReturnsTheDefault) {
    // Types must hold in memory and survive the file: check both.
    auto check = [](const Preferences& prefs) {
        // The lambda expects i = 5, f = 2.5 and s = "7". Nothing is converted between types: even
        // the string "7" read as an int gives the default.
        EXPECT_EQ(prefs.GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(prefs.GetString("i", "def"), "def");
        EXPECT_EQ(prefs.GetInt("f", -1), -1);
        EXPECT_EQ(prefs.GetString("f", "def"), "def");
        EXPECT_EQ(prefs.GetInt("s", -1), -1);
        EXPECT_EQ(prefs.GetFloat("s", -1.0f), -1.0f);
        EXPECT_EQ(prefs.GetInt("missing", -1), -1);
        EXPECT_EQ(prefs.GetInt("i", -1), 5);
        EXPECT_EQ(prefs.GetFloat("f", -1.0f), 2.5f);
        EXPECT_EQ(prefs.GetString("s", "def"), "7");
    };
    Preferences prefs(File());
    prefs.SetInt("i", 5);
    prefs.SetFloat("f", 2.5f);
    prefs.SetString("s", "7");
    {
        SCOPED_TRACE("in memory");
        check(prefs);
    }
    ASSERT_TRUE(prefs.Flush());
    {
        SCOPED_TRACE("after a restart");
        // A second store on the same file stands for the restart, while the first stays alive for
        // the last step of the test.
        check(Preferences(File()));
    }

    // A set of another type replaces the entry and its type.
    prefs.SetString("i", "now a string");
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetString("i"), "now a string");
}

TEST_F(PreferencesTest, DeletesArePersisted) {
    {
        Preferences prefs(File());
        prefs.SetInt("a", 1);
        prefs.SetFloat("b", 2.0f);
        prefs.SetString("c", "3");
        ASSERT_TRUE(prefs.Flush());
    }
    {
        Preferences prefs(File());
        // The key was loaded from disk, not set in this run, so this shows that a delete acts on
        // loaded entries and that Flush sees it as a change.
        prefs.DeleteKey("b");
        EXPECT_FALSE(prefs.HasKey("b"));
        ASSERT_TRUE(prefs.Flush());
    }
    {
        Preferences prefs(File());
        EXPECT_TRUE(prefs.HasKey("a"));
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_TRUE(prefs.HasKey("c"));
        prefs.DeleteAll();
        ASSERT_TRUE(prefs.Flush());
    }
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("c"));
    // An emptied store is written out as an empty object; the file is not removed.
    EXPECT_EQ(nlohmann::json::parse(ReadText(File())), nlohmann::json::object());
}

TEST_F(PreferencesTest, DirtyTracksRealChangesOnly) {
    Preferences prefs(File());
    EXPECT_FALSE(prefs.Dirty());
    // Removing what is not there changes nothing, so neither call may mark the store as dirty.
    prefs.DeleteKey("absent");
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.Dirty());

    prefs.SetFloat("f", 0.0f);
    ASSERT_TRUE(prefs.Flush());
    // Setting the value already held is not a change, so the store stays clean after the flush.
    prefs.SetFloat("f", 0.0f);
    EXPECT_FALSE(prefs.Dirty());
    prefs.SetFloat("f", -0.0f);  // a different value, though it compares equal
    EXPECT_TRUE(prefs.Dirty());
    ASSERT_TRUE(prefs.Flush());

    // A clean store does not write: the removed file stays removed.
    fs::remove(File());
    EXPECT_TRUE(prefs.Flush());
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PreferencesTest, FailedFlushReportsTheFileAndKeepsTheValues) {
    const fs::path blocker = m_dir.Path() / "blocker";
    WriteText(blocker, "a file where the folder should be");
    // The parent folder "blocker" is a plain file, so the folder "data" cannot be made in it and
    // the system answers "Not a directory".
    const fs::path file = blocker / "data" / "prefs.json";

    LogCapture log;
    Preferences prefs(file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);  // no file there yet: nothing wrong
    prefs.SetInt("k", 42);
    EXPECT_FALSE(prefs.Flush());
    EXPECT_TRUE(HasError(log, {file.string(), "Not a directory"}))
        << (log.Entries().empty() ? "" : log.Entries()[0].message);
    EXPECT_EQ(prefs.GetInt("k"), 42);
    // The store has to stay dirty after a failure. If the flag were cleared, the retry below would
    // find nothing to write and the value 42 would never reach the disk.
    EXPECT_TRUE(prefs.Dirty());

    // Once the way is clear, the next flush creates the folders and writes.
    fs::remove(blocker);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(Preferences(file).GetInt("k"), 42);
}

TEST_F(PreferencesTest, ValuesJsonCannotHoldAreHandled) {
    Preferences prefs(File());
    prefs.SetFloat("f", 1.5f);
    {
        LogCapture log;
        // JSON has no form for NaN or infinity, so each of these sets is refused with one error:
        // "f" keeps its 1.5 and "g" is never created.
        prefs.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
        prefs.SetFloat("g", std::numeric_limits<float>::infinity());
        EXPECT_EQ(log.Count(LogLevel::Error, "non-finite"), 2);
    }
    EXPECT_EQ(prefs.GetFloat("f"), 1.5f);
    EXPECT_FALSE(prefs.HasKey("g"));

    // The byte FF never occurs in valid UTF-8, so the string cannot go into a JSON file as it is.
    prefs.SetString("s", "bad \xFF byte");
    ASSERT_TRUE(prefs.Flush());
    LogCapture log;
    Preferences restarted(File());
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character: the bad byte is replaced,
    // the text around it is kept, and the file loads without an error.
    EXPECT_EQ(restarted.GetString("s"), "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(restarted.GetFloat("f"), 1.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PreferencesTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    LogCapture log;
    // Constructing a store is enough to move the damaged file away, which leaves the main path
    // free for the second one.
    WriteText(File(), "first damaged file");
    { Preferences prefs(File()); }
    WriteText(File(), "second damaged file");
    { Preferences prefs(File()); }

    const auto aside = SetAside();
    ASSERT_EQ(aside.size(), 2u);
    // The order of the set-aside names need not follow the order of the damage, so the contents
    // are sorted before they are compared.
    std::vector<std::string> contents = {ReadText(aside[0]), ReadText(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(PreferencesTest, DamagedBackupWithoutMainStartsEmpty) {
    // With no main file the backup is all there is. A damaged one is reported as an error, unlike
    // a first run where neither file exists.
    WriteText(Backup(), "\x01\x02 nothing useful");
    LogCapture log;
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_TRUE(HasError(log, {Backup().string(), "not valid JSON"}));
    EXPECT_TRUE(HasError(log, {"empty preferences"}));
}

TEST_F(PreferencesTest, BadEntriesAreSkippedAndNamed) {
    struct BadEntry {
        const char* key;
        const char* json;
        const char* problem;
    };
    // The rows sit just past the limits: 2147483648 and -2147483649 are one beyond the int range,
    // and 1e39 fits a double but not a float, whose maximum is about 3.4e38. The 30-digit number
    // is expected to be reported as no integer, not as out of range.
    const std::vector<BadEntry> bad = {
        {"notAnObject", "5", "expected an object"},
        {"noType", R"({"value": 1})", "missing \"type\""},
        {"typeNotString", R"({"type": 1, "value": 1})", "\"type\" must be a string"},
        {"unknownType", R"({"type": "bool", "value": true})", "unknown type \"bool\""},
        {"noValue", R"({"type": "int"})", "missing \"value\""},
        {"intAsString", R"({"type": "int", "value": "3"})", "must be an integer"},
        {"intAsFraction", R"({"type": "int", "value": 3.5})", "must be an integer"},
        {"intTooBig", R"({"type": "int", "value": 2147483648})", "out of range"},
        {"intTooSmall", R"({"type": "int", "value": -2147483649})", "out of range"},
        {"intHuge", R"({"type": "int", "value": 123456789012345678901234567890})",
         "must be an integer"},
        {"floatTooBig", R"({"type": "float", "value": 1e39})", "out of range"},
        {"floatAsString", R"({"type": "float", "value": "0.5"})", "must be a number"},
        {"stringAsNumber", R"({"type": "string", "value": 3})", "must be a string"},
        {"nestedJunk", R"({"type": "string", "value": {"a": [1, [2, {"b": null}]]}})",
         "must be a string"},
    };
    // Good entries share the file with the bad ones. A float entry may hold a JSON integer such as
    // 2, and an unknown member such as "note" does no harm.
    std::string doc = R"({"good": {"type": "int", "value": 1},
        "goodFloat": {"type": "float", "value": 2},
        "goodString": {"type": "string", "value": "ok", "note": "extra members are ignored"})";
    for (const auto& entry : bad) {
        // Each row becomes one more member, for example a comma, a newline and then "notAnObject":
        // 5.
        doc += std::string(",\n\"") + entry.key + "\": " + entry.json;
    }
    doc += "}";
    // Gives the backup a "k" that the new main file lacks, so any entry wrongly drawn from the
    // backup would show up below.
    WriteMainAndBackup(7, 8);
    const std::string backupBefore = ReadText(Backup());
    WriteText(File(), doc);

    LogCapture log;
    Preferences prefs(File());
    for (const auto& entry : bad) {
        EXPECT_FALSE(prefs.HasKey(entry.key)) << entry.key;
        // The path, the quoted key and the problem must all be in one message, so a log reader can
        // find the entry from that line alone.
        EXPECT_TRUE(
            HasError(log, {File().string(), "\"" + std::string(entry.key) + "\"", entry.problem}))
            << entry.key << ": " << entry.problem;
    }
    // One error for each row and no more: the good entries cause none, and there is no extra
    // summary error.
    EXPECT_EQ(log.Count(LogLevel::Error), static_cast<int>(bad.size()));
    EXPECT_EQ(prefs.GetInt("good"), 1);
    EXPECT_EQ(prefs.GetFloat("goodFloat"), 2.0f);
    EXPECT_EQ(prefs.GetString("goodString"), "ok");
    EXPECT_FALSE(prefs.HasKey("k"));  // the file's own entries, not the backup's
    // The file as it was is kept for a look, beside the one still in use.
    ASSERT_EQ(SetAside().size(), 1u);
    // Here the kept file is a copy and the main file stays in place. A file that is unusable as a
    // whole is moved away instead, as PreferencesDamagedTest checks.
    EXPECT_EQ(ReadText(SetAside()[0]), doc);
    EXPECT_EQ(ReadText(File()), doc);

    // Flushing drops the bad entries; a file that had them never becomes the backup.
    EXPECT_TRUE(prefs.Dirty());
    // The store is dirty straight after loading because memory lacks the bad entries that are
    // still on disk, so this flush writes without any set before it.
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(ReadText(Backup()), backupBefore);
    log.Clear();
    EXPECT_EQ(Preferences(File()).GetString("goodString"), "ok");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// One damaged value in an otherwise good file costs that entry alone: the rest loads, the
// backup's value stands in for the damaged one when it has it, and the file as it was is
// kept for a look.
struct DamagedEntryCase {
    const char* name;
    std::string member;   // the damaged member, as it appears in the file
    bool backupHasIt;     // whether the backup's "k" can stand in (the name is readable)
    const char* problem;  // expected in the logged error
};

class PreferencesDamagedEntryTest : public PreferencesTest,
                                    public ::testing::WithParamInterface<DamagedEntryCase> {
protected:
    // The damaged member sits between two good ones, so the loader has to find its way past the
    // damage to reach "s", and not just keep what came before.
    std::string Doc() const {
        return R"({"good": {"type": "int", "value": 1},
 )" + GetParam().member +
               R"(,
 "s": {"type": "string", "value": "ok"}})";
    }
    void ExpectTheRestLoaded(const Preferences& prefs) {
        EXPECT_EQ(prefs.GetInt("good"), 1);
        EXPECT_EQ(prefs.GetString("s"), "ok");
    }
};

TEST_P(PreferencesDamagedEntryTest, WithABackupItsValueStandsIn) {
    // The main file's 8 is overwritten next, so a 7 found later can only have come from the
    // backup.
    WriteMainAndBackup(7, 8);
    const std::string backupBefore = ReadText(Backup());
    WriteText(File(), Doc());

    LogCapture log;
    Preferences prefs(File());
    ExpectTheRestLoaded(prefs);
    // The backup's value is used only when the damaged entry's name can be read. Otherwise nothing
    // links the damage to "k", and the key stays absent (-1) although the backup has it.
    EXPECT_EQ(prefs.GetInt("k", -1), GetParam().backupHasIt ? 7 : -1);
    EXPECT_TRUE(HasError(log, {File().string(), GetParam().problem}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // Kept on disk: the file itself until the next flush, a copy of it, the backup as it was.
    EXPECT_EQ(ReadText(File()), Doc());
    ASSERT_EQ(SetAside().size(), 1u);
    EXPECT_EQ(ReadText(SetAside()[0]), Doc());

    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(ReadText(Backup()), backupBefore) << "a damaged file never becomes the backup";
    log.Clear();
    Preferences restarted(File());
    ExpectTheRestLoaded(restarted);
    EXPECT_EQ(restarted.GetInt("k", -1), GetParam().backupHasIt ? 7 : -1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_P(PreferencesDamagedEntryTest, WithoutABackupOnlyThatEntryIsLost) {
    WriteText(File(), Doc());
    LogCapture log;
    Preferences prefs(File());
    ExpectTheRestLoaded(prefs);
    // The damage costs this key only; the flush then writes the remaining entries, which a new
    // store reads back.
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_TRUE(HasError(log, {File().string(), GetParam().problem}));
    ASSERT_TRUE(prefs.Flush());
    ExpectTheRestLoaded(Preferences(File()));
}

INSTANTIATE_TEST_SUITE_P(
    Values, PreferencesDamagedEntryTest,
    ::testing::Values(
        DamagedEntryCase{"NaN", R"("k": {"type": "float", "value": NaN})", true,
                         "skipped entry \"k\": not valid JSON"},
        DamagedEntryCase{"Infinity", R"("k": {"type": "float", "value": -Infinity})", true,
                         "skipped entry \"k\""},
        DamagedEntryCase{"HugeNumber", R"("k": {"type": "float", "value": 1e400})", true,
                         "skipped entry \"k\""},
        DamagedEntryCase{"InvalidUtf8",
                         "\"k\": {\"type\": \"string\", \"value\": \"caf\xC3 \xFF\"}", true,
                         "skipped entry \"k\""},
        DamagedEntryCase{"RawControlCharacter",
                         "\"k\": {\"type\": \"string\", \"value\": \"a\x01z\"}", true,
                         "skipped entry \"k\""},
        DamagedEntryCase{"LoneSurrogate", R"("k": {"type": "string", "value": "\ud800"})", true,
                         "skipped entry \"k\""},
        DamagedEntryCase{"BrokenLiteral", R"("k": {"type": "int", "value": tru})", true,
                         "skipped entry \"k\""},
        DamagedEntryCase{"WrongType", R"("k": {"type": "int", "value": "7"})", true,
                         "skipped entry \"k\": the value of an int entry must be an integer"},
        DamagedEntryCase{"InvalidUtf8InTheName", "\"k\xFF\": {\"type\": \"int\", \"value\": 3}",
                         false, "an entry whose name is not valid text (\"k\\xFF\")"}),
    [](const auto& info) { return std::string(info.param.name); });

// A main file that exists but cannot be read is the player's save all the same: it is never
// written over, moved or copied. The run boots (with the backup's values when it can read
// them), says so once, and saves nothing.
struct UnreadableCase {
    const char* name;
    // Makes File() unreadable; returns false when this system cannot (the test says so).
    bool (*make)(const fs::path& file, const fs::path& dir);
    // Expected both in SaveBlockedReason() and in the logged error.
    const char* problem;
};

// What `dir` holds: each name with its type and, for regular files, the content.
std::map<std::string, std::string> Listing(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // symlink_status looks at the link itself, so a link to a device or a link loop is listed
        // as a link and not followed.
        const fs::file_status st = fs::symlink_status(entry.path());
        std::string what = std::to_string(static_cast<int>(st.type()));
        // Only regular files are read: reading a pipe without a writer could block, and a device
        // might never end. A folder is listed by its type alone, not by what is in it.
        if (st.type() == fs::file_type::regular)
            what += ":" + ReadText(entry.path());
        out[entry.path().filename().string()] = what;
    }
    return out;
}

// Takes the file-permission override from this thread while alive, so that a test run by
// the administrator meets permission errors as a player does.
class NoPermissionOverride {
public:
    // The two capabilities below let the administrator ignore permission bits. They are cleared
    // from the effective set only; the permitted set keeps them, and that is what allows the
    // destructor to raise them again.
    NoPermissionOverride() {
        // Version 3 describes each set with two 32-bit words, hence the arrays of two. The pid in
        // the header stays 0, which means the calling thread.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        // If the current sets cannot be read, nothing is changed and m_active stays false, so the
        // destructor does nothing either.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        // cap / 32 picks the word and cap % 32 the bit. The two capabilities are numbers 1 and 2,
        // so word 0 loses the mask 0x6 and word 1 stays as it was.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    // Capabilities belong to a thread, so the object has to be destroyed on the thread that made
    // it.
    ~NoPermissionOverride() {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the saved sets a second time, possibly in the middle of another
    // object's scope.
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

private:
    __user_cap_header_struct m_header{};
    // The sets as they were found. The constructor works on a copy, so these stay unchanged for
    // the destructor.
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

class PreferencesUnreadableTest : public PreferencesTest,
                                  public ::testing::WithParamInterface<UnreadableCase> {
protected:
    // As a member it covers the whole test body. Members of the derived class are destroyed before
    // those of the base, so the rights are back before m_dir goes away.
    NoPermissionOverride m_noOverride;
};

TEST_P(PreferencesUnreadableTest, IsKeptAndNothingIsSaved) {
    WriteMainAndBackup(7, 8);
    // The main file makes way for whatever the case puts in its place; the backup with k = 7
    // stays.
    fs::remove(File());
    if (!GetParam().make(File(), m_dir.Path())) {
        GTEST_SKIP() << "this system cannot make the file unreadable this way";
    }
    // Taken after the case has prepared the folder, so any later difference is the store's doing.
    const auto before = Listing(m_dir.Path());

    LogCapture log;
    Preferences prefs(File());
    EXPECT_EQ(prefs.GetInt("k", -1), 7) << "the backup's values are played with";
    EXPECT_NE(prefs.SaveBlockedReason().find(GetParam().problem), std::string::npos)
        << prefs.SaveBlockedReason();
    EXPECT_TRUE(HasError(log, {File().string(), GetParam().problem, "nothing is saved"}));

    prefs.SetInt("k", 9);
    EXPECT_FALSE(prefs.Flush());
    prefs.FlushInBackground();
    // The wait reports success because no background write was started that could have failed; the
    // change still exists only in memory.
    EXPECT_TRUE(prefs.WaitForBackgroundFlush()) << "nothing was posted";
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(prefs.GetInt("k"), 9) << "memory still holds the change";
    // The one error comes from loading. The three attempts to save after it add none.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once";
    EXPECT_EQ(Listing(m_dir.Path()), before) << "nothing on disk changed";
}

TEST_P(PreferencesUnreadableTest, WithoutABackupStartsEmpty) {
    if (!GetParam().make(File(), m_dir.Path())) {
        GTEST_SKIP() << "this system cannot make the file unreadable this way";
    }
    const auto before = Listing(m_dir.Path());
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("k"));
    // Saving is blocked even without a backup: the unreadable file may still hold the player's
    // values, so starting empty must not lead to writing over it.
    EXPECT_FALSE(prefs.SaveBlockedReason().empty());
    prefs.SetInt("k", 1);
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(Listing(m_dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesUnreadableTest,
    ::testing::Values(UnreadableCase{"NoPermission",
                                     [](const fs::path& file, const fs::path&) {
                                         // The content has to be written first, because afterwards
                                         // the permissions no longer allow it.
                                         WriteText(file, IntDoc(8));
                                         fs::permissions(file, fs::perms::none);
                                         // Where the override could not be dropped, it still opens.
                                         const int fd = ::open(file.c_str(), O_RDONLY);
                                         // A successful open means that permissions do not bind
                                         // this process. The case then returns false and the test
                                         // is skipped instead of failing.
                                         if (fd >= 0)
                                             ::close(fd);
                                         return fd < 0;
                                     },
                                     "Permission denied"},
                      UnreadableCase{"Folder",
                                     [](const fs::path& file, const fs::path&) {
                                         // On Linux a folder can be opened for reading; it is the
                                         // read that fails, with the text expected below.
                                         fs::create_directory(file);
                                         WriteText(file / "inside", "x");
                                         return true;
                                     },
                                     "Is a directory"},
                      UnreadableCase{"Device",
                                     [](const fs::path& file, const fs::path&) {
                                         // Reading /dev/zero never reaches an end, so the store
                                         // has to look at the kind of file before it reads the
                                         // content.
                                         fs::create_symlink("/dev/zero", file);
                                         return true;
                                     },
                                     "not a regular file"},
                      UnreadableCase{"Pipe",
                                     [](const fs::path& file, const fs::path&) {
                                         // By default, opening a pipe for reading waits for a
                                         // writer. A store that did so would hang here, not just
                                         // fail a check.
                                         return ::mkfifo(file.c_str(), 0644) == 0;
                                     },
                                     "not a regular file"},
                      UnreadableCase{"LinkLoop",
                                     [](const fs::path& file, const fs::path& dir) {
                                         // The two links point at each other, so resolving either
                                         // one fails however far it is followed.
                                         fs::create_symlink(dir / "loop-b", file);
                                         fs::create_symlink(file, dir / "loop-b");
                                         return true;
                                     },
                                     "Too many levels of symbolic links"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, TheFirstFlushAlsoMakesTheBackup) {
    {
        Preferences prefs(File());
        prefs.SetInt("k", 5);
        ASSERT_TRUE(prefs.Flush());
    }
    ASSERT_TRUE(fs::exists(Backup()));
    // After a single flush there is no earlier content to keep, so the backup holds the same text
    // as the main file.
    EXPECT_EQ(ReadText(Backup()), ReadText(File()));
    // A copy of its own, not a second name for the same data: damage to one spares the other.
    EXPECT_NE(fs::hard_link_count(File()), 2u);
    // Damages the main file alone; the 5 read below can then only come from the backup.
    WriteText(File(), "damaged");
    LogCapture log;
    EXPECT_EQ(Preferences(File()).GetInt("k", -1), 5);
}

TEST_F(PreferencesTest, AFlushKeepsTheBackupBeforeReplacingTheFile) {
    // Starts with 1 in the backup and 2 in the main file. The flush of 3 should shift them by one
    // step: 2 into the backup, 3 into the main file.
    WriteMainAndBackup(1, 2);
    // Hard links to the old file's data survive the replacement: the backup is made from the
    // file in place, not by moving it away first.
    {
        Preferences prefs(File());
        prefs.SetInt("k", 3);
        ASSERT_TRUE(prefs.Flush());
    }
    // The backup has the same format as the main file, so a store can be opened on it directly.
    EXPECT_EQ(Preferences(Backup()).GetInt("k"), 2);
    EXPECT_EQ(Preferences(File()).GetInt("k"), 3);
}

// A damaged main file, with and without a backup beside it.
struct DamagedCase {
    const char* name;
    std::string content;
    const char* problem;  // expected in the logged error
};

// These cases make the file unusable as a whole, so all values come from the backup, not just the
// one for a damaged entry.
class PreferencesDamagedTest : public PreferencesTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PreferencesDamagedTest, IsKeptAsideAndTheBackupUsed) {
    WriteMainAndBackup(7, 8);
    const std::string backupBefore = ReadText(Backup());
    WriteText(File(), GetParam().content);

    LogCapture log;
    Preferences prefs(File());
    EXPECT_EQ(prefs.GetInt("k"), 7);
    EXPECT_TRUE(HasError(log, {File().string(), GetParam().problem}));
    const auto aside = SetAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), GetParam().content);
    // The damaged file was moved, not copied, so nothing is left under the main name until the
    // next flush.
    EXPECT_FALSE(fs::exists(File()));

    // The next flush restores the main file and leaves the good backup alone.
    EXPECT_TRUE(prefs.Dirty());
    // Nothing was set since loading. The store is dirty because its values came from the backup
    // and the main file is missing, so this flush is what puts the file back.
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(ReadText(Backup()), backupBefore);
    log.Clear();
    EXPECT_EQ(Preferences(File()).GetInt("k"), 7);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_P(PreferencesDamagedTest, WithoutBackupStartsEmpty) {
    WriteText(File(), GetParam().content);

    LogCapture log;
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_TRUE(HasError(log, {File().string(), GetParam().problem}));
    // A second message besides the one about the damage: it tells that the run goes on without any
    // earlier values.
    EXPECT_TRUE(HasError(log, {"empty preferences"}));
    ASSERT_EQ(SetAside().size(), 1u);
    EXPECT_EQ(ReadText(SetAside()[0]), GetParam().content);

    prefs.SetInt("k", 1);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(Preferences(File()).GetInt("k"), 1);
}

// BinaryGarbage gives its length because its first byte is zero and would otherwise end the
// string. MissingComma drops the closing brace of IntDoc(1) and appends a second member without a
// comma. The two TopLevel rows are valid JSON of the wrong kind, hence the other message.
// DeepNesting opens 100000 arrays, which could exhaust the stack of a parser that recurses once
// per level.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesDamagedTest,
    ::testing::Values(
        DamagedCase{"BinaryGarbage", std::string("\x00\xFF\xFE\x01 junk \x7F", 12),
                    "not valid JSON"},
        DamagedCase{"Empty", "", "empty"}, DamagedCase{"Whitespace", " \n\t\r\n", "empty"},
        DamagedCase{"Truncated", R"({"k": {"type": "int", "va)", "not valid JSON"},
        DamagedCase{"TrailingJunk", IntDoc(1) + " trailing", "not valid JSON"},
        DamagedCase{"Unbalanced", R"({"k": {"type": "int", "value": [1}})", "not valid JSON"},
        DamagedCase{"MissingComma", IntDoc(1).substr(0, IntDoc(1).size() - 1) + R"( "j": 2})",
                    "not valid JSON"},
        DamagedCase{"TopLevelArray", "[1, 2, 3]", "not a JSON object"},
        DamagedCase{"TopLevelString", "\"prefs\"", "not a JSON object"},
        DamagedCase{"DeepNesting", std::string(100000, '[') + std::string(100000, ']'),
                    "not a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

// The files a crash can leave at each step of a flush, with temporary files under a fresh
// name and under the fixed name earlier versions used; the store must come up with the newest
// complete content, leave no temporary file behind and flush normally afterwards.
struct CrashCase {
    const char* name;
    // The full text of each file; nullopt means the crash left no such file.
    std::optional<std::string> main, backup, temp;
    const char* tempName;  // file name of the temporary
    int expected;          // k after the restart; -1 for none
    bool dirty;            // whether memory still differs from the main file on disk
};

// The name of a temporary from a flush: the main file's name, 16 hex digits and .tmp. The store
// recognises left-overs by their names, so these constants have to keep the form it looks for.
constexpr const char* kFreshTemp = "prefs.json.0123456789abcdef.tmp";
constexpr const char* kOldTemp = "prefs.json.tmp";
// A left-over from making the backup. It is removed but never taken for newer main content, even
// when it is complete.
constexpr const char* kBackupTemp = "prefs.json.bak.0123456789abcdef.tmp";

class PreferencesCrashTest : public PreferencesTest,
                             public ::testing::WithParamInterface<CrashCase> {
protected:
    std::vector<fs::path> Temporaries() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
            // extension() returns the part from the last dot, so all three kinds of temporary name
            // match.
            if (entry.path().extension() == ".tmp")
                found.push_back(entry.path());
        }
        return found;
    }
};

TEST_P(PreferencesCrashTest, RestartFindsTheNewestCompleteContent) {
    const CrashCase& c = GetParam();
    // Written in the order a flush writes them, so the temporary is the newest file.
    if (c.main) {
        WriteText(File(), *c.main);
    }
    if (c.backup) {
        WriteText(Backup(), *c.backup);
    }
    if (c.temp) {
        WriteText(m_dir.Path() / c.tempName, *c.temp);
    }

    LogCapture log;
    Preferences prefs(File());
    EXPECT_EQ(prefs.GetInt("k", -1), c.expected);
    // Left-overs of a crash are expected, so even a temporary that was cut short is cleared away
    // without an error, and nothing is set aside as damaged.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(prefs.Dirty(), c.dirty);
    EXPECT_TRUE(SetAside().empty());
    EXPECT_TRUE(Temporaries().empty()) << "left-overs are taken up or removed";
    // Leaves out the row with no content (-1) and the dirty one, where the values have not reached
    // the main file yet.
    if (!c.dirty && c.expected >= 0) {
        // What is kept on disk: the content found is the main file now.
        EXPECT_EQ(Preferences(File()).GetInt("k", -1), c.expected);
    }

    // Whatever state was found, the store must still be able to save and must clear away its own
    // temporary.
    prefs.SetInt("k", 100);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(Preferences(File()).GetInt("k", -1), 100);
}

// Longer than what the tests flush afterwards, so a temporary that is not truncated shows.
const std::string kPartial =
    R"({"k": {"type": "int", "value": 5}, "pad": {"type": "string", "value": ")" +
    std::string(4096, 'x');

// A complete temporary beats the main file: with 2 in main, 1 in the backup and 3 in the
// temporary, the store starts with 3 and is clean, as 3 is in the main file by then. A partial one
// is dropped and 2 stays. In BackupCopyCutShort the 9 is ignored. OnlyTheBackup is the one dirty
// row: its 2 is in memory but not yet in a main file.
INSTANTIATE_TEST_SUITE_P(
    States, PreferencesCrashTest,
    ::testing::Values(
        CrashCase{"FirstWriteCutShort", std::nullopt, std::nullopt, kPartial, kFreshTemp, -1,
                  false},
        CrashCase{"TempCutShort", IntDoc(2), IntDoc(1), kPartial, kFreshTemp, 2, false},
        CrashCase{"TempCompleteNotRenamed", IntDoc(2), IntDoc(1), IntDoc(3), kFreshTemp, 3, false},
        CrashCase{"OldTempCompleteNotRenamed", IntDoc(2), IntDoc(1), IntDoc(3), kOldTemp, 3, false},
        // Earlier versions moved the main file to the backup before renaming the temporary.
        CrashCase{"OldMainMovedToBackup", std::nullopt, IntDoc(2), IntDoc(3), kOldTemp, 3, false},
        CrashCase{"BackupCopyCutShort", IntDoc(2), IntDoc(1), IntDoc(9), kBackupTemp, 2, false},
        CrashCase{"TempRenamed", IntDoc(3), IntDoc(2), std::nullopt, kFreshTemp, 3, false},
        CrashCase{"OnlyTheBackup", std::nullopt, IntDoc(2), std::nullopt, kFreshTemp, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, ATemporaryOlderThanTheFileIsNotTakenUp) {
    WriteText(m_dir.Path() / kFreshTemp, IntDoc(3));
    // Writing the temporary first is not enough to make it older, since two quick writes can carry
    // the same file time; the age is therefore set explicitly.
    WriteText(File(), IntDoc(2));
    // The temporary is an hour older than the file (a user's edit made after a crash).
    fs::last_write_time(m_dir.Path() / kFreshTemp,
                        fs::last_write_time(File()) - std::chrono::hours(1));
    LogCapture log;
    Preferences prefs(File());
    // The 3 in the temporary is complete, but the main file is newer, so its 2 wins and the
    // temporary is removed.
    EXPECT_EQ(prefs.GetInt("k"), 2);
    EXPECT_FALSE(fs::exists(m_dir.Path() / kFreshTemp));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PreferencesTest, ATemporaryThatIsALinkIsNeverFollowed) {
    // A link under a temporary's name, to a complete file elsewhere: not taken up, and what it
    // points to is left as it is.
    const fs::path elsewhere = m_dir.Path() / "elsewhere.json";
    WriteText(elsewhere, IntDoc(3));
    WriteText(File(), IntDoc(2));
    fs::create_symlink(elsewhere, m_dir.Path() / kFreshTemp);
    Preferences prefs(File());
    EXPECT_EQ(prefs.GetInt("k"), 2);
    // symlink_status asks about the link itself. A plain exists() on the path would follow it and
    // report on the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir.Path() / kFreshTemp)));
    EXPECT_EQ(ReadText(elsewhere), IntDoc(3));
}

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // not outlive a setenv. A null value removes the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Several of these in one scope are undone in reverse order, so each puts back what it found.
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the string literals used
    // here do.
    const char* m_name;
    // Empty when the variable was unset, which is not the same as set to an empty string; the
    // destructor then removes the variable.
    std::optional<std::string> m_old;
};

TEST_F(PreferencesTest, DefaultDataDirIsTheUsersDataFolder) {
    // The folder does not exist yet: the call has to create it along with the game's own folder
    // inside.
    const fs::path data = m_dir.Path() / "xdg";
    ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
    const fs::path dir = Preferences::DefaultDataDir();
    // The added slash requires a path inside the folder; a sibling such as "xdg2" would pass
    // without it.
    EXPECT_TRUE(dir.string().starts_with(data.string() + "/")) << dir;
    EXPECT_EQ(dir.filename(), "Gatehop") << dir;
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(PreferencesTest, DefaultDataDirFallsBackWithAWarning) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    // Both variables have to go, because HOME is the next place tried when XDG_DATA_HOME is not
    // set.
    ScopedEnv home("HOME", nullptr);
    LogCapture log;
    EXPECT_EQ(Preferences::DefaultDataDir(), fs::path("./gatehop-data"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "gatehop-data"), 1);
}

}  // namespace
}  // namespace host
