// The in-play save: the frame copies the changed buckets, the writer thread encodes,
// compresses and writes them. What it stores is what the direct save stores, saves land in
// the order made, nothing is lost at quit, and a failure there is logged and retried.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "SaveStoreFixture.h"
#include "game/framework/save/BucketBase.h"
#include "host/core/Log.h"

namespace save_test {
namespace {

using OBCore::JsonValue;
using OBCore::SaveDataManager;

constexpr std::string_view kLevel = "progress_manager_level";
constexpr std::string_view kMoney = "simple_bank_money";

using BackgroundSaveTest = SaveStoreFixture;

// Every bucket's stored entry, as text.
std::map<std::string, std::string> StoredEntries(const SaveDataManager& store,
                                                 const host::Preferences& prefs) {
    std::map<std::string, std::string> entries;
    for (const auto& bucket : store.Buckets()) {
        const std::string key(bucket->GetBucketKey());
        entries[key] = prefs.GetString(key, "<missing>");
    }
    return entries;
}

void Fill(SaveDataManager& store, int round) {
    store.SetString("vendor_id", "", "vendor-" + std::to_string(round));
    store.SetInt("stats_boot_count", "", round);
    store.SetBool("MUSIC_ENABLED", "", round % 2 == 0);
    store.SetBool("haptic_enabled", "", round % 2 != 0);
    store.SetInt(kLevel, "", round);
    store.SetLong(kMoney, "", 9007199254740993 + round);
    store.SetList<std::string>("unlocked_items", "", {"hat_" + std::to_string(round), "cape"});
}

TEST_F(BackgroundSaveTest, StoresTheSameBytesAsTheDirectSave) {
    SaveDataManager& store = Boot();
    for (int round : {1, 2}) {
        Fill(store, round);
        ASSERT_TRUE(store.Save());
        const auto direct = StoredEntries(store, Prefs());
        std::ifstream in(PrefsFile());
        const std::string directFile((std::istreambuf_iterator<char>(in)), {});

        // The same data again, marked changed, saved through the writer thread.
        for (const auto& bucket : store.Buckets())
            bucket->MarkNeedsSaveToDisk();
        ASSERT_TRUE(store.SaveInBackground());
        ASSERT_TRUE(Prefs().WaitForBackgroundFlush());
        EXPECT_EQ(StoredEntries(store, Prefs()), direct) << "round " << round;
        std::ifstream again(PrefsFile());
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), directFile)
            << "round " << round;
    }
}

TEST_F(BackgroundSaveTest, SavesLandInTheOrderMade) {
    SaveDataManager& store = Boot();
    store.SetInt(kLevel, "", 1);
    store.SaveInBackground();
    store.SetInt(kLevel, "", 2);
    store.SaveInBackground();  // after the first: the first must not overwrite it
    store.SetInt(kLevel, "", 3);
    ASSERT_TRUE(Prefs().WaitForBackgroundFlush());
    EXPECT_EQ(Restart().GetInt(kLevel, "", 0), 2) << "the later save is on disk";

    // A direct save of a newer value made while a background one is pending wins too, in
    // memory and on disk.
    SaveDataManager& again = Store();
    again.SetInt(kLevel, "", 4);
    again.SaveInBackground();
    again.SetInt(kLevel, "", 5);
    for (const auto& bucket : again.Buckets())
        bucket->SaveToDisk();  // into the preferences while the worker may still be making 4
    ASSERT_TRUE(Prefs().Flush());
    ASSERT_TRUE(Prefs().WaitForBackgroundFlush());
    EXPECT_EQ(Restart().GetInt(kLevel, "", 0), 5);
}

TEST_F(BackgroundSaveTest, NothingPendingIsLostAtQuitOrPause) {
    // The boot's pause and quit saves write directly: a pending save is finished first and
    // the newest values win.
    {
        SaveDataManager& store = Boot();
        store.SetInt(kLevel, "", 8);
        store.SetLong(kMoney, "", 80);
        store.SaveInBackground();
        store.SetLong(kMoney, "", 81);
        ASSERT_TRUE(store.Save());
        SaveDataManager& restarted = Restart();
        EXPECT_EQ(restarted.GetInt(kLevel, "", 0), 8);
        EXPECT_EQ(restarted.GetLong(kMoney, "", 0), 81);
    }
    // The process ends with a save still pending: the store and the preferences going away
    // finish it.
    Store().SetInt(kLevel, "", 9);
    Store().SaveInBackground();
    m_store.reset();
    m_prefs.reset();
    EXPECT_TRUE(host::Preferences(PrefsFile()).HasKey(kGameplayBucket));
    m_prefs = std::make_unique<host::Preferences>(PrefsFile());
    EXPECT_EQ(Boot().GetInt(kLevel, "", 0), 9);
}

TEST_F(BackgroundSaveTest, ABucketThatCannotBeEncodedThereIsLoggedAndSavedLater) {
    SaveDataManager& store = Boot();
    store.SetInt(kLevel, "", 3);
    ASSERT_TRUE(store.Save());
    const std::string before = Prefs().GetString(kGameplayBucket, "");

    OBCore::BucketBase* bucket = store.FindBucketByStorageKey(kGameplayBucket);
    ASSERT_NE(bucket, nullptr);
    store.SetInt(kLevel, "", 4);
    // Loaded data can hold a number with no JSON form.
    bucket->SetValue("odd", JsonValue(std::numeric_limits<double>::quiet_NaN()));
    host::LogCapture log;
    store.SaveInBackground();
    EXPECT_FALSE(bucket->NeedsSaveToDisk()) << "handed to the worker";
    Prefs().WaitForBackgroundFlush();
    EXPECT_TRUE(log.Contains("BUCKET_GAMEPLAYSUBMODULE")) << "the failure names the bucket";
    EXPECT_TRUE(log.Contains("no JSON form")) << "and why";
    EXPECT_TRUE(bucket->NeedsSaveToDisk()) << "the changes wait for the next save";
    EXPECT_EQ(Prefs().GetString(kGameplayBucket, ""), before) << "the last good entry stays";

    bucket->DeleteKey("odd");
    store.SaveInBackground();
    ASSERT_TRUE(Prefs().WaitForBackgroundFlush());
    EXPECT_FALSE(bucket->NeedsSaveToDisk());
    EXPECT_EQ(Restart().GetInt(kLevel, "", 0), 4) << "retried and written";
}

TEST_F(BackgroundSaveTest, AFailedFileWriteIsLoggedWithTheFileAndRetried) {
    // The preferences' folder cannot be made: its parent is a plain file.
    const auto folder = m_dir.Path() / "data";
    std::ofstream(folder) << "x";
    m_prefs = std::make_unique<host::Preferences>(folder / "prefs.json");
    SaveDataManager& store = Boot();
    store.SetInt(kLevel, "", 6);
    host::LogCapture log;
    store.SaveInBackground();
    EXPECT_FALSE(Prefs().WaitForBackgroundFlush());
    EXPECT_TRUE(log.Contains("cannot save " + (folder / "prefs.json").string()))
        << "the failure names the file";
    EXPECT_TRUE(Prefs().Dirty()) << "nothing is lost: the values wait for a later flush";
    EXPECT_FALSE(Prefs().GetString(kGameplayBucket, "").empty())
        << "the made entry is kept in memory for the retry";

    std::filesystem::remove(folder);
    store.SaveInBackground();  // nothing changed in the buckets: the preferences retry
    ASSERT_TRUE(Prefs().WaitForBackgroundFlush());
    EXPECT_TRUE(host::Preferences(folder / "prefs.json").HasKey(kGameplayBucket));
    EXPECT_EQ(Prefs().FailedFlushCount(), 1);
    EXPECT_EQ(Prefs().SucceededFlushCount(), 1);
}

}  // namespace
}  // namespace save_test
