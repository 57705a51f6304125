// The store's count of writes that reached the disk and writes that failed,
// which the executable reads to tell a run whose every save failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/Log.h"
#include "host/platform/Preferences.h"
#include "support/TestSupport.h"

namespace {

using host::Preferences;

TEST(PreferencesFlushCountTest, CountsOnlyWritesOfTheFile) {
    testing_support::TempDir dir;
    Preferences prefs(dir.Path() / "prefs.json");
    EXPECT_TRUE(prefs.Flush()) << "nothing to write";
    EXPECT_EQ(prefs.SucceededFlushCount(), 0);
    prefs.SetInt("level", 1);
    EXPECT_TRUE(prefs.Flush());
    prefs.SetInt("level", 2);
    prefs.FlushInBackground();
    EXPECT_EQ(prefs.SucceededFlushCount(), 1) << "a background write counts once waited for";
    EXPECT_TRUE(prefs.WaitForBackgroundFlush());
    EXPECT_EQ(prefs.SucceededFlushCount(), 2);
    EXPECT_EQ(prefs.FailedFlushCount(), 0);

    Preferences memoryOnly{std::filesystem::path()};
    memoryOnly.SetInt("level", 1);
    EXPECT_TRUE(memoryOnly.Flush());
    EXPECT_EQ(memoryOnly.SucceededFlushCount(), 0) << "a store without a file writes nothing";
    EXPECT_EQ(memoryOnly.FailedFlushCount(), 0);
}

TEST(PreferencesFlushCountTest, CountsFailedWritesInFrontAndInBackground) {
    testing_support::TempDir dir;
    // The folder cannot be made: its parent is a plain file.
    std::ofstream(dir.Path() / "blocker") << "x";
    Preferences prefs(dir.Path() / "blocker" / "prefs.json");
    host::LogCapture log;
    prefs.SetInt("level", 7);
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(prefs.FailedFlushCount(), 1);
    prefs.FlushInBackground();
    EXPECT_FALSE(prefs.WaitForBackgroundFlush());
    EXPECT_EQ(prefs.FailedFlushCount(), 2);
    EXPECT_EQ(prefs.SucceededFlushCount(), 0);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "cannot save"), 2);
}

}  // namespace
