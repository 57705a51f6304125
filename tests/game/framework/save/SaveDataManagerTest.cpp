#include "game/framework/save/SaveDataManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "SaveStoreFixture.h"
#include "game/framework/save/FrameworkBuckets.h"
#include "game/framework/save/JsonSerializer.h"
#include "game/framework/save/SaveDataCollections.h"
#include "host/core/Log.h"

namespace save_test {
namespace {

using OBCore::JsonValue;
using OBCore::SaveDataManager;

constexpr std::string_view kUpgrade = "upgrade_manager_upgrade";
constexpr std::string_view kLevel = "progress_manager_level";

// The buckets the game creates, in creation order, with every key each registers.
const std::vector<std::pair<std::string, std::vector<std::string>>> kBuckets = {
    {"BUCKET_DEVICE", {"vendor_id"}},
    {"BUCKET_USE_STATS",
     {"stats_session_count", "stats_boot_count", "stats_install_time",
      "stats_session_count_this_version", "stats_boot_count_this_version",
      "stats_session_finished_time_stamp", "accumulative_session_time", "total_number_of_plays",
      "interstitials_watched", "current_install_version", "original_install_version"}},
    {"Audio", {"MUSIC_ENABLED", "SFX_ENABLED"}},
    {"BUCKET_HAPTIC_MANAGER", {"haptic_enabled"}},
    {"BUCKET_GAMEPLAYSUBMODULE",
     {"progress_manager_level", "progress_manager_stage", "simple_bank_money",
      "upgrade_manager_upgrade", "while_away_time_stamp", "upgrade_purchased",
      "upgrade_unafford_cost", "upgrade_afford_cost", "double_button_ignore_count",
      "unlocked_items", "skipped_items", "current_cosmetic", "seen_cosmetics", "prize_box_keys",
      "prize_box_current_index", "visits_to_prize_box_screen",
      "visits_to_prize_box_screen_no_cosmetic", "cosmetic_unlock_index",
      "progress_reward_current_progress"}},
};

using SaveDataManagerTest = SaveStoreFixture;

TEST_F(SaveDataManagerTest, EveryRegisteredKeyPersistsInItsBucket) {
    SaveDataManager& store = Boot();
    std::vector<std::string> order;
    for (const auto& bucket : store.Buckets())
        order.emplace_back(bucket->GetBucketKey());
    std::vector<std::string> expectedOrder;
    for (const auto& [storageKey, keys] : kBuckets)
        expectedOrder.push_back(storageKey);
    EXPECT_EQ(order, expectedOrder);

    int value = 100;
    for (const auto& [storageKey, keys] : kBuckets) {
        for (const std::string& key : keys)
            store.SetInt(key, "", value++);
    }
    ASSERT_TRUE(store.Save());

    SaveDataManager& restarted = Restart();
    value = 100;
    for (const auto& [storageKey, keys] : kBuckets) {
        const std::optional<std::string> inner = InnerText(storageKey);
        ASSERT_TRUE(inner) << storageKey;
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            EXPECT_EQ(restarted.FindBucketForKey(key)->GetBucketKey(), storageKey);
            EXPECT_NE(inner->find("\"" + key + "\":" + std::to_string(value)), std::string::npos);
            EXPECT_EQ(restarted.GetInt(key, "", 0), value++);
        }
    }
    // Buckets the framework defines but this game does not create.
    for (const char* key : {"sample_ley", "COLOR_BLIND_ON"})
        EXPECT_EQ(restarted.FindBucketForKey(key), nullptr) << key;
}

TEST_F(SaveDataManagerTest, FreshInstallReadsDefaultsAndWritesNothing) {
    SaveDataManager& store = Boot();
    EXPECT_EQ(store.GetInt(kLevel, "", 7), 7);
    EXPECT_EQ(store.GetLong("simple_bank_money", "", -5), -5);
    EXPECT_EQ(store.GetFloat("progress_reward_current_progress", "a", 1.5f), 1.5f);
    EXPECT_TRUE(store.GetBool("haptic_enabled", "", true));
    EXPECT_FALSE(store.GetBool("haptic_enabled", "", false));
    EXPECT_EQ(store.GetString("current_cosmetic", "", "none"), "none");
    EXPECT_TRUE(store.GetList<std::string>("unlocked_items", "").empty());
    EXPECT_TRUE((store.GetDictionary<std::string, int>("seen_cosmetics", "").empty()));

    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(PrefsFile()));
    for (const auto& [storageKey, keys] : kBuckets)
        EXPECT_FALSE(Prefs().HasKey(storageKey)) << storageKey;
}

TEST_F(SaveDataManagerTest, EveryValueTypeRoundTrips) {
    const std::vector<int> ints = {std::numeric_limits<int>::min(), -1, 0, 1234567890,
                                   std::numeric_limits<int>::max()};
    const std::vector<std::int64_t> longs = {9007199254740993,
                                             std::numeric_limits<std::int64_t>::min(),
                                             std::numeric_limits<std::int64_t>::max(), -1, 0};
    const std::vector<float> floats = {0.1f,  -2.5f,   3.0f,
                                       1e15f, FLT_MAX, std::numeric_limits<float>::denorm_min()};
    const std::vector<std::string> strings = {"",
                                              "plain",
                                              "quote \" backslash \\ slash /",
                                              "lines\n\r\ttab",
                                              std::string("\0\x01\x7f", 3),
                                              "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"};
    const std::vector<std::string> stringList = {"a", "", "\"quoted\"", "\xC3\xA9"};
    const std::vector<int> intList = {1, -2, std::numeric_limits<int>::max()};
    const std::vector<float> floatList = {0.1f, -0.0f};
    const std::vector<bool> boolList = {true, false, true};
    const std::map<std::string, int> upgrades = {{"speed", 3}, {"magnet", 0}, {"\"odd\"", -1}};
    const std::map<int, std::string> names = {{2, "two"}, {-1, "minus one"}};

    SaveDataManager& store = Boot();
    auto sub = [](const char* kind, std::size_t i) { return kind + std::to_string(i); };
    for (std::size_t i = 0; i < ints.size(); ++i)
        store.SetInt(kUpgrade, sub("int", i), ints[i]);
    for (std::size_t i = 0; i < longs.size(); ++i)
        store.SetLong(kUpgrade, sub("long", i), longs[i]);
    for (std::size_t i = 0; i < floats.size(); ++i)
        store.SetFloat(kUpgrade, sub("float", i), floats[i]);
    for (std::size_t i = 0; i < strings.size(); ++i)
        store.SetString(kUpgrade, sub("string", i), strings[i]);
    store.SetBool(kUpgrade, "true", true);
    store.SetBool(kUpgrade, "false", false);
    store.SetList(kUpgrade, "strings", stringList);
    store.SetList(kUpgrade, "ints", intList);
    store.SetList(kUpgrade, "floats", floatList);
    store.SetList(kUpgrade, "bools", boolList);
    store.SetList(kUpgrade, "empty", std::vector<std::string>{});
    store.SetDictionary(kUpgrade, "upgrades", upgrades);
    store.SetDictionary(kUpgrade, "names", names);
    ASSERT_TRUE(store.Save());

    SaveDataManager& back = Restart();
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(back.GetInt(kUpgrade, sub("int", i), 42), ints[i]);
    for (std::size_t i = 0; i < longs.size(); ++i)
        EXPECT_EQ(back.GetLong(kUpgrade, sub("long", i), 42), longs[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.GetFloat(kUpgrade, sub("float", i), 42)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    }
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(back.GetString(kUpgrade, sub("string", i), "?"), strings[i]);
    EXPECT_TRUE(back.GetBool(kUpgrade, "true", false));
    EXPECT_FALSE(back.GetBool(kUpgrade, "false", true));
    EXPECT_EQ(back.GetList<std::string>(kUpgrade, "strings"), stringList);
    EXPECT_EQ(back.GetList<int>(kUpgrade, "ints"), intList);
    EXPECT_EQ(back.GetList<bool>(kUpgrade, "bools"), boolList);
    const std::vector<float> floatsBack = back.GetList<float>(kUpgrade, "floats");
    ASSERT_EQ(floatsBack.size(), 2u);
    EXPECT_EQ(floatsBack[0], 0.1f);
    EXPECT_TRUE(std::signbit(floatsBack[1]));
    EXPECT_TRUE(back.GetList<std::string>(kUpgrade, "empty").empty());
    EXPECT_EQ((back.GetDictionary<std::string, int>(kUpgrade, "upgrades")), upgrades);
    EXPECT_EQ((back.GetDictionary<int, std::string>(kUpgrade, "names")), names);

    // How some of them are held after the text round trip.
    const OBCore::BucketBase& bucket = *back.FindBucketForKey(kUpgrade);
    const std::string name = SaveDataManager::StoredName(kUpgrade, "int3");
    EXPECT_TRUE(bucket.FindValue(name)->Is<std::int32_t>()) << "a 10-digit integer below 2^31";
    EXPECT_EQ(*bucket.FindValue(SaveDataManager::StoredName(kUpgrade, "long0")),
              JsonValue("9007199254740993"));
    EXPECT_EQ(*bucket.FindValue(SaveDataManager::StoredName(kUpgrade, "true")), JsonValue(1));
    EXPECT_EQ(*bucket.FindValue(SaveDataManager::StoredName(kUpgrade, "strings")),
              JsonValue(R"({"savedList":["a","","\"quoted\"","é"]})"));
    EXPECT_EQ(*bucket.FindValue(SaveDataManager::StoredName(kUpgrade, "upgrades")),
              JsonValue(R"({"key":["\"odd\"","magnet","speed"],"value":[-1,0,3]})"));
}

TEST_F(SaveDataManagerTest, SubKeysNameSeparateValues) {
    SaveDataManager& store = Boot();
    store.SetInt(kUpgrade, "", 1);
    store.SetInt(kUpgrade, "speed", 2);
    store.SetInt("upgrade_purchased", "speed", 3);
    EXPECT_EQ(store.GetInt(kUpgrade, "", 0), 1);
    EXPECT_EQ(store.GetInt(kUpgrade, "speed", 0), 2);
    EXPECT_EQ(store.GetInt(kUpgrade, "magnet", 0), 0);
    EXPECT_EQ(store.GetInt("upgrade_purchased", "", 9), 9);
    EXPECT_TRUE(
        store.FindBucketForKey(kUpgrade)->GetData().Contains("upgrade_manager_upgradespeed"));
}

TEST_F(SaveDataManagerTest, GetBoolIsTrueExactlyForOne) {
    struct Case {
        JsonValue held;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {2, true, false},     {1, false, true},  {0, true, false},
        {-1, true, false},    {"1", true, true}, {"1", false, false},  // another type: default
        {1.0f, false, false},
    };
    SaveDataManager& store = Boot();
    OBCore::BucketBase& bucket = *store.FindBucketForKey("haptic_enabled");
    for (const Case& c : cases) {
        bucket.SetValue("haptic_enabled", c.held);
        EXPECT_EQ(store.GetBool("haptic_enabled", "", c.defaultValue), c.expected)
            << *OBCore::JsonSerializer::JsonEncode(c.held);
    }
}

TEST_F(SaveDataManagerTest, ReadsOfAnotherTypeGiveTheDefault) {
    SaveDataManager& store = Boot();
    store.SetString(kUpgrade, "text", "12");
    store.SetInt(kUpgrade, "int", 3);
    store.SetString(kUpgrade, "spaced", " -42 ");
    store.SetString(kUpgrade, "junk", "12x");
    store.SetString(kUpgrade, "huge", "99999999999999999999");
    EXPECT_EQ(store.GetInt(kUpgrade, "text", -1), -1);
    EXPECT_EQ(store.GetFloat(kUpgrade, "text", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString(kUpgrade, "int", "d"), "d");
    EXPECT_EQ(store.GetFloat(kUpgrade, "int", -1.0f), 3.0f);  // any number reads as a float
    EXPECT_EQ(store.GetLong(kUpgrade, "int", -1), -1);        // longs are held as text
    EXPECT_EQ(store.GetLong(kUpgrade, "text", -1), 12);
    EXPECT_EQ(store.GetLong(kUpgrade, "spaced", -1), -42);
    EXPECT_EQ(store.GetLong(kUpgrade, "junk", -1), 0);
    EXPECT_EQ(store.GetLong(kUpgrade, "huge", -1), 0);
}

TEST_F(SaveDataManagerTest, AValueOfTheWrongTypeIsLoggedOnceWithItsKey) {
    SaveDataManager& store = Boot();
    OBCore::BucketBase* bucket = store.FindBucketForKey(kLevel);
    ASSERT_NE(bucket, nullptr);
    struct Case {
        const char* subKey;  // each case under its own stored name
        JsonValue held;
        const char* described;
    };
    const Case cases[] = {
        {"", JsonValue("7"), "the text \"7\""},
        {"a", JsonValue(7.9f), "the number 7.9"},
        {"b", JsonValue(true), "true"},
        {"c", JsonValue(std::int64_t{1} << 40), "the 64-bit integer 1099511627776"},
        {"d", JsonValue(OBCore::ArrayList{}), "a list"},
    };
    for (const Case& c : cases) {
        const std::string name = SaveDataManager::StoredName(kLevel, c.subKey);
        bucket->SetValue(name, c.held);
        host::LogCapture log;
        // Read twice, as a screen reading every frame would: one message.
        EXPECT_EQ(store.GetInt(kLevel, c.subKey, -1), -1) << c.described;
        EXPECT_EQ(store.GetInt(kLevel, c.subKey, -1), -1) << c.described;
        ASSERT_EQ(log.Count(host::LogLevel::Error), 1) << c.described;
        const std::string& message = log.Entries()[0].message;
        EXPECT_NE(message.find("bucket \"BUCKET_GAMEPLAYSUBMODULE\""), std::string::npos)
            << message;
        EXPECT_NE(message.find("\"" + name + "\" holds " + c.described +
                               ", not a 32-bit integer; the default -1 is used"),
                  std::string::npos)
            << message;
    }
    // Values of the right type read without a word.
    host::LogCapture log;
    store.SetInt(kLevel, "", 12);
    EXPECT_EQ(store.GetInt(kLevel, "", -1), 12);
    EXPECT_EQ(store.GetFloat(kLevel, "a", -1.0f), 7.9f);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
}

TEST_F(SaveDataManagerTest, EarlierPreferenceEntriesAreReadUntilTheBucketHoldsAValue) {
    Prefs().SetInt(kLevel, 7);
    Prefs().SetInt("haptic_enabled", 0);
    Prefs().SetFloat("progress_reward_current_progress", 0.25f);
    Prefs().SetString("current_cosmetic", "hat");
    Prefs().SetString("simple_bank_money", "55");
    Prefs().SetString("progress_manager_stage", "not an int");
    SaveDataManager& store = Boot();

    EXPECT_EQ(store.GetInt(kLevel, "", 0), 7);
    EXPECT_EQ(store.GetInt(kLevel, "sub", 0), 7);  // the entry is named by the key alone
    EXPECT_FALSE(store.GetBool("haptic_enabled", "", true));
    EXPECT_EQ(store.GetFloat("progress_reward_current_progress", "client", 0), 0.25f);
    EXPECT_EQ(store.GetString("current_cosmetic", "", ""), "hat");
    EXPECT_EQ(store.GetLong("simple_bank_money", "", -1), -1);      // no fallback for longs
    EXPECT_EQ(store.GetInt("progress_manager_stage", "", -1), -1);  // entry of another type

    store.SetInt(kLevel, "", 9);
    EXPECT_EQ(store.GetInt(kLevel, "", 0), 9);
    EXPECT_EQ(Prefs().GetInt(kLevel), 7);
    // A held value of another type does not fall back either.
    store.SetString("current_cosmetic", "", "");
    EXPECT_EQ(store.GetString("current_cosmetic", "", "d"), "");
    store.SetString(kLevel, "", "x");
    EXPECT_EQ(store.GetInt(kLevel, "", -1), -1);
}

TEST_F(SaveDataManagerTest, WritesOfUnregisteredKeysAreLoggedAndIgnored) {
    SaveDataManager& store = Boot();
    host::LogCapture log;
    store.SetInt("sample_ley", "", 1);
    store.SetString("no_such_key", "sub", "x");
    store.DeleteKey("no_such_key", "");
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"sample_ley\""), 1);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"no_such_key\""), 2);
    EXPECT_EQ(store.GetInt("sample_ley", "", -1), -1);
    for (const auto& bucket : store.Buckets()) {
        EXPECT_TRUE(bucket->GetData().Empty());
        EXPECT_FALSE(bucket->NeedsSaveToDisk());
    }
}

// A project bucket that claims a framework key and a storage key already in use.
class ClashingBucket : public OBCore::BucketBase {
public:
    explicit ClashingBucket(std::string storageKey) : m_storageKey(std::move(storageKey)) {}
    std::string_view GetBucketKey() const override { return m_storageKey; }
    void AddKeys(OBCore::KeyBucketMap& keyBucketDict) override {
        RegisterKey(keyBucketDict, "vendor_id");
        RegisterKey(keyBucketDict, "own_key");
    }

private:
    std::string m_storageKey;
};

class ClashingInterface : public SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<OBCore::BucketBase>>& buckets) override {
        buckets.push_back(std::make_unique<ClashingBucket>("TEST_BUCKET"));
        buckets.push_back(std::make_unique<ClashingBucket>("Audio"));
        buckets.push_back(nullptr);
    }
};

TEST_F(SaveDataManagerTest, ClashingRegistrationsKeepTheFirst) {
    host::LogCapture log;
    ClashingInterface clashing;
    SaveDataManager store(&Prefs());
    store.Initialise(&clashing);
    ASSERT_EQ(store.Buckets().size(), 5u);
    EXPECT_EQ(store.FindBucketForKey("vendor_id")->GetBucketKey(), "BUCKET_DEVICE");
    EXPECT_EQ(store.FindBucketForKey("own_key")->GetBucketKey(), "TEST_BUCKET");
    EXPECT_NE(dynamic_cast<OBCore::BucketAudio*>(store.FindBucketByStorageKey("Audio")), nullptr);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"Audio\" was dropped"), 1);
    EXPECT_EQ(log.Count(host::LogLevel::Error,
                        "\"vendor_id\" is registered by bucket \"BUCKET_DEVICE\" and again by "
                        "bucket \"TEST_BUCKET\""),
              1);
    store.SetInt("own_key", "", 4);
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(Prefs().HasKey("TEST_BUCKET"));
}

TEST_F(SaveDataManagerTest, WithoutADelegateOnlyTheFrameworkBucketsExist) {
    SaveDataManager store(&Prefs());
    store.Initialise(nullptr);
    EXPECT_EQ(store.Buckets().size(), 4u);
    EXPECT_EQ(store.FindBucketForKey(kLevel), nullptr);
    EXPECT_NE(store.FindBucketForKey("vendor_id"), nullptr);
}

TEST_F(SaveDataManagerTest, SaveWritesOnlyChangedBuckets) {
    SaveDataManager& store = Boot();
    store.SetInt(kLevel, "", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(Prefs().HasKey(kGameplayBucket));
    EXPECT_FALSE(Prefs().HasKey("Audio"));

    Prefs().SetString(kGameplayBucket, "left alone");
    store.SetInt("MUSIC_ENABLED", "", 0);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Prefs().GetString(kGameplayBucket), "left alone");
    EXPECT_TRUE(Prefs().HasKey("Audio"));
    EXPECT_FALSE(Prefs().Dirty()) << "Save flushes the preferences";
}

TEST_F(SaveDataManagerTest, DeleteKeyAndDeleteAll) {
    SaveDataManager& store = Boot();
    store.SetInt(kLevel, "", 5);
    store.SetInt(kUpgrade, "speed", 2);
    store.SetInt("MUSIC_ENABLED", "", 0);
    Prefs().SetInt("Character", 3);
    ASSERT_TRUE(store.Save());

    store.DeleteKey(kUpgrade, "speed");
    EXPECT_TRUE(store.FindBucketForKey(kLevel)->NeedsSaveToDisk());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(InnerText(kGameplayBucket), R"({"progress_manager_level":5})");

    store.DeleteAll();
    for (const auto& [storageKey, keys] : kBuckets)
        EXPECT_FALSE(Prefs().HasKey(storageKey));
    EXPECT_EQ(store.GetInt(kLevel, "", -1), -1);
    ASSERT_TRUE(store.Save());
    SaveDataManager& back = Restart();
    EXPECT_EQ(back.GetInt(kLevel, "", -1), -1);
    EXPECT_EQ(back.GetInt("MUSIC_ENABLED", "", 1), 1);
    EXPECT_EQ(Prefs().GetInt("Character"), 3);
    for (const auto& [storageKey, keys] : kBuckets)
        EXPECT_FALSE(Prefs().HasKey(storageKey));
}

TEST_F(SaveDataManagerTest, LoadFromDiskRereadsTheBuckets) {
    SaveDataManager& store = Boot();
    store.SetInt(kLevel, "", 5);
    ASSERT_TRUE(store.Save());
    store.SetInt(kLevel, "", 6);
    store.SetInt("MUSIC_ENABLED", "", 0);  // its bucket has no entry yet
    store.LoadFromDisk();
    EXPECT_EQ(store.GetInt(kLevel, "", -1), 5);
    EXPECT_EQ(store.GetInt("MUSIC_ENABLED", "", -1), 0);

    // An entry that no longer decodes: the bucket reads as the disk does, empty.
    Prefs().SetString(kGameplayBucket, "garbage");
    host::LogCapture log;
    store.LoadFromDisk();
    EXPECT_EQ(store.GetInt(kLevel, "", -1), -1);
    EXPECT_EQ(log.Count(host::LogLevel::Error, kGameplayBucket), 1);
}

TEST_F(SaveDataManagerTest, NonFiniteFloatsAreRefused) {
    SaveDataManager& store = Boot();
    store.SetFloat("progress_reward_current_progress", "a", 0.5f);
    host::LogCapture log;
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()})
        store.SetFloat("progress_reward_current_progress", "a", bad);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "progress_reward_current_progressa"), 3);
    EXPECT_EQ(store.GetFloat("progress_reward_current_progress", "a", 0), 0.5f);
}

TEST_F(SaveDataManagerTest, UnreadableCollectionsReadAsEmpty) {
    struct Case {
        const char* text;
        bool logged;
    };
    const Case lists[] = {
        {"not json", true},
        {"[\"a\"]", true},
        {R"({"savedList":[1]})", true},
        {R"({"savedList":"a"})", true},
        {"{}", false},
    };
    SaveDataManager& store = Boot();
    for (const Case& c : lists) {
        SCOPED_TRACE(c.text);
        host::LogCapture log;
        store.SetString("unlocked_items", "", c.text);
        EXPECT_TRUE(store.GetList<std::string>("unlocked_items", "").empty());
        EXPECT_EQ(log.Count(host::LogLevel::Error, "BUCKET_GAMEPLAYSUBMODULE"), c.logged ? 1 : 0);
    }
    host::LogCapture log;
    store.SetString("seen_cosmetics", "", R"({"key":["a","b"],"value":[1]})");
    EXPECT_TRUE((store.GetDictionary<std::string, int>("seen_cosmetics", "").empty()));
    EXPECT_EQ(log.Count(host::LogLevel::Error, "2 keys but 1 values"), 1);
    store.SetString("seen_cosmetics", "", R"({"key":["a","a"],"value":[1,2]})");
    EXPECT_EQ((store.GetDictionary<std::string, int>("seen_cosmetics", "")),
              (std::map<std::string, int>{{"a", 1}}));
}

TEST_F(SaveDataManagerTest, UsesTheEnginePreferencesWhenGivenNone) {
    m_engine.SetPreferences(std::make_unique<host::Preferences>(m_dir.Path() / "engine.json"));
    SaveDataManager store;
    store.Initialise(m_interface);
    store.SetInt(kLevel, "", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(m_engine.Prefs().HasKey(kGameplayBucket));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "engine.json"));
    EXPECT_FALSE(Prefs().HasKey(kGameplayBucket));
}

TEST_F(SaveDataManagerTest, InitialiseRunsOnce) {
    SaveDataManager& store = Boot();
    store.SetInt(kLevel, "", 3);
    host::LogCapture log;
    store.Initialise(m_interface);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "already initialised"), 1);
    EXPECT_EQ(store.Buckets().size(), 5u);
    EXPECT_EQ(store.GetInt(kLevel, "", 0), 3);
}

}  // namespace
}  // namespace save_test
