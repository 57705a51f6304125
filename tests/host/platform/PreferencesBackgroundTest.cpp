// Flushing on a worker thread: the file is complete once the flush is waited
// for (or the store destroyed), writes stay in order, and a failed write is
// reported and retried rather than lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/core/Log.h"
#include "host/platform/Preferences.h"
#include "support/TestSupport.h"

namespace {

using host::Preferences;

TEST(PreferencesBackgroundTest, TheWriteIsCompleteOnceWaitedForOrTheStoreIsGone) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    {
        Preferences prefs(file);
        prefs.SetInt("level", 3);
        prefs.FlushInBackground();
        EXPECT_FALSE(prefs.Dirty()) << "memory matches what is being written";
        EXPECT_TRUE(prefs.WaitForBackgroundFlush());
        EXPECT_EQ(Preferences(file).GetInt("level"), 3);

        prefs.SetInt("level", 4);
        prefs.FlushInBackground();
        prefs.SetInt("level", 5);
        prefs.FlushInBackground();  // waits for the first, then writes the newer values
    }
    EXPECT_EQ(Preferences(file).GetInt("level"), 5) << "the destructor waited for the last write";
    EXPECT_EQ(Preferences(dir.Path() / "prefs.json.bak").GetInt("level"), 4)
        << "the previous good file became the backup, in order";
}

TEST(PreferencesBackgroundTest, WritesTheValuesAsTheyWereWhenAsked) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    Preferences prefs(file);
    prefs.SetInt("level", 1);
    prefs.FlushInBackground();
    prefs.SetInt("level", 2);  // changed while the worker may still be writing
    prefs.SetString("name", "later");
    EXPECT_TRUE(prefs.WaitForBackgroundFlush());
    EXPECT_TRUE(prefs.Dirty()) << "the later changes still wait for a flush";
    Preferences onDisk(file);
    EXPECT_EQ(onDisk.GetInt("level"), 1);
    EXPECT_FALSE(onDisk.HasKey("name"));
    EXPECT_TRUE(prefs.WaitForBackgroundFlush()) << "waiting again with nothing posted is fine";
}

TEST(PreferencesBackgroundTest, AFailedWriteIsLoggedAndTheNextFlushRetries) {
    testing_support::TempDir dir;
    // A folder that cannot be created: its parent is a plain file.
    std::ofstream(dir.Path() / "blocker") << "x";
    Preferences prefs(dir.Path() / "blocker" / "prefs.json");
    prefs.SetInt("level", 7);
    host::LogCapture log;
    prefs.FlushInBackground();
    EXPECT_FALSE(prefs.WaitForBackgroundFlush());
    EXPECT_TRUE(prefs.Dirty()) << "nothing is lost: the values wait for a later flush";
    EXPECT_TRUE(log.Contains("cannot save")) << "the failure names the file";
    EXPECT_EQ(prefs.GetInt("level"), 7);
}

// Entries whose text the worker makes: made off the caller's thread, written with the rest,
// taken into memory once waited for unless changed since, and a failure reported back.
TEST(PreferencesBackgroundTest, DeferredEntriesAreMadeByTheWorker) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    Preferences prefs(file);
    prefs.SetString("a", "old a");
    prefs.SetString("b", "old b");
    prefs.SetString("c", "old c");
    ASSERT_TRUE(prefs.Flush());

    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id maker;
    std::vector<std::string> failures;
    auto make = [&](std::string text) {
        return [&maker, text](std::string&) -> std::optional<std::string> {
            maker = std::this_thread::get_id();
            return text;
        };
    };
    std::vector<Preferences::DeferredString> entries;
    entries.push_back({"a", make("new a"), nullptr});
    entries.push_back({"b", make("new b"), nullptr});
    entries.push_back({"c",
                       [](std::string& error) -> std::optional<std::string> {
                           error = "no form";
                           return std::nullopt;
                       },
                       [&](const std::string& error) { failures.push_back(error); }});
    entries.push_back({"d", make("new d"), nullptr});
    prefs.FlushInBackground(std::move(entries));
    EXPECT_FALSE(prefs.Dirty());
    prefs.SetString("b", "later b");  // this thread's change wins over the made text
    EXPECT_TRUE(failures.empty()) << "failures are reported when waited for, on this thread";
    ASSERT_TRUE(prefs.WaitForBackgroundFlush());
    EXPECT_NE(maker, caller);
    EXPECT_EQ(failures, std::vector<std::string>{"no form"});

    const std::vector<std::pair<std::string, std::string>> memory = {
        {"a", "new a"}, {"b", "later b"}, {"c", "old c"}, {"d", "new d"}};
    const std::vector<std::pair<std::string, std::string>> disk = {
        {"a", "new a"}, {"b", "new b"}, {"c", "old c"}, {"d", "new d"}};
    Preferences onDisk(file);
    for (std::size_t i = 0; i < memory.size(); ++i) {
        EXPECT_EQ(prefs.GetString(memory[i].first), memory[i].second);
        EXPECT_EQ(onDisk.GetString(disk[i].first), disk[i].second);
    }
    EXPECT_TRUE(prefs.Dirty()) << "\"b\" differs from the file";
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(Preferences(file).GetString("b"), "later b");
}

// Removing an entry whose text is being made keeps it removed, and the store knows the file
// still has it.
TEST(PreferencesBackgroundTest, ADeferredEntryRemovedMeanwhileStaysRemoved) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    Preferences prefs(file);
    std::vector<Preferences::DeferredString> entries;
    entries.push_back(
        {"x", [](std::string&) -> std::optional<std::string> { return "made"; }, nullptr});
    prefs.FlushInBackground(std::move(entries));
    prefs.DeleteKey("x");
    ASSERT_TRUE(prefs.WaitForBackgroundFlush());
    EXPECT_FALSE(prefs.HasKey("x"));
    EXPECT_TRUE(prefs.Dirty());
    ASSERT_TRUE(prefs.Flush());
    EXPECT_FALSE(Preferences(file).HasKey("x"));
}

}  // namespace
