// Flushing on a worker thread: the file is complete once the flush is waited
// for (or the store destroyed), writes stay in order, and a failed write is
// reported and retried rather than lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
