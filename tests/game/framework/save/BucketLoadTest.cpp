// The stored form of a bucket, and what loading makes of entries that are not in it.

#include "game/framework/save/BucketBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "SaveStoreFixture.h"
#include "game/framework/save/Base64.h"
#include "game/framework/save/Compression.h"
#include "game/framework/save/SaveDataCollections.h"
#include "host/core/Log.h"

namespace save_test {
namespace {

using OBCore::Base64Encode;
using OBCore::Compression;
using OBCore::SaveDataManager;

constexpr std::string_view kLevel = "progress_manager_level";

// A stored entry around `data` (Base64 text), in the writer's own layout.
std::string Entry(const std::string& data) {
    // `data` is pasted in without escaping, so a backslash and n in it form a JSON escape. The
    // JSON reader turns that into a real line break before the Base64 step sees the text.
    return R"({"version":"0.0.1.0", "compressed":true, "data":")" + data + "\"}";
}

std::string CompressedEntry(const std::string& innerJson) {
    return Entry(*Compression::CompressStringGZip(innerJson));
}

using BucketLoadTest = SaveStoreFixture;

TEST_F(BucketLoadTest, WritesTheEntryFormatByteForByte) {
    SaveDataManager& store = Boot();
    store.SetInt(kLevel, "", 12);
    ASSERT_TRUE(store.Save());
    const std::string entry = Prefs().GetString(kGameplayBucket);
    std::smatch match;
    // regex_match has to cover the whole entry, so extra text before or after fails. Group 1 is
    // the Base64 payload used below.
    ASSERT_TRUE(std::regex_match(
        entry, match,
        std::regex(
            R"re(\{"version":"0\.0\.1\.0", "compressed":true, "data":"([A-Za-z0-9+/]+=*)"\})re")))
        << entry;
    // The payload is compared after inflating, since the deflate bytes may differ between
    // compressor builds while the text may not.
    EXPECT_EQ(Compression::DecompressStringGZip(match[1].str()),
              R"({"progress_manager_level":12})");
}

TEST_F(BucketLoadTest, WritesTheInnerObjectByteForByte) {
    SaveDataManager& store = Boot();
    // Each setter shows a different stored form. Key and suffix are joined without a separator,
    // 0.1f is written with 15 significant digits, and true becomes 1. The long is 2^53 + 1, which
    // 15 digits would round, so it is kept as quoted text. A list is a string holding its own
    // JSON, hence the doubled escaping.
    store.SetInt(kLevel, "", 12);
    store.SetFloat("progress_reward_current_progress", "client", 0.1f);
    store.SetString("current_cosmetic", "", "a\"b\\c/\xC3\xA9\n");
    store.SetLong("simple_bank_money", "", 9007199254740993);
    store.SetBool("upgrade_purchased", "SPEED", true);
    store.SetList<std::string>("unlocked_items", "", {"x", "y"});
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(InnerText(kGameplayBucket),
              R"({"progress_manager_level":12, )"
              R"("progress_reward_current_progressclient":0.100000001490116, )"
              R"("current_cosmetic":"a\"b\\c/\u00e9\n", )"
              R"("simple_bank_money":"9007199254740993", )"
              R"("upgrade_purchasedSPEED":1, )"
              R"("unlocked_items":"{\"savedList\":[\"x\",\"y\"]}"})");
}

TEST_F(BucketLoadTest, ReadsEntriesInTheUncompressedForm) {
    // Without "compressed":true the entry object is itself the bucket. The long is quoted here
    // too, as the store writes it, and whitespace around the tokens is allowed.
    const std::pair<const char*, std::string> entries[] = {
        {"without \"compressed\"", R"({"progress_manager_level": 4, "simple_bank_money": "12"})"},
        {"\"compressed\" false",
         " {\"compressed\" : false,\n\"progress_manager_level\":4,\"simple_bank_money\":\"12\"} "},
    };
    for (const auto& [name, entry] : entries) {
        SCOPED_TRACE(name);
        // The entry has to be in the preferences before Boot, which is when the bucket is loaded.
        Prefs().SetString(kGameplayBucket, entry);
        host::LogCapture log;
        SaveDataManager& store = Boot();
        EXPECT_EQ(store.GetInt(kLevel, "", 0), 4);
        EXPECT_EQ(store.GetLong("simple_bank_money", "", 0), 12);
        EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    }
}

TEST_F(BucketLoadTest, ReadsAForeignGzipStream) {
    // The inner object compressed by the gzip tool rather than by the store.
    Prefs().SetString(kGameplayBucket,
                      Entry("H4sIAAAAAAACA6tWKijKTy9KLS6Oz03MS0xPLYrPSS1LzVGysqgFAA7SKeIcAAAA"));
    EXPECT_EQ(Boot().GetInt(kLevel, "", 0), 8);
}

TEST_F(BucketLoadTest, TypesStoredNumbersByTheirText) {
    Prefs().SetString(kGameplayBucket,
                      CompressedEntry(R"({"a": 1234567890, "b": 12345678901, "c": 2.5})"));
    SaveDataManager& store = Boot();
    // "a", "b" and "c" are raw stored names that belong to no known key, so the bucket is reached
    // through a key it does own. Ten digits below 2^31 give an int32, eleven digits an int64, and
    // a decimal point a float.
    const OBCore::BucketBase& bucket = *store.FindBucketForKey(kLevel);
    EXPECT_TRUE(bucket.FindValue("a")->Is<std::int32_t>());
    EXPECT_TRUE(bucket.FindValue("b")->Is<std::int64_t>());
    EXPECT_TRUE(bucket.FindValue("c")->Is<float>());
}

struct BadEntry {
    const char* name;
    std::string text;
};

// The cases run from the outside in: the entry's JSON, the Base64, the gzip stream, then the inner
// JSON. Most of them break one layer and leave those around it valid, so each check is reached on
// its own.
std::vector<BadEntry> BadEntries() {
    const std::string good = CompressedEntry(R"({"progress_manager_level":3})");
    const std::string gzip = *Compression::GZip(R"({"progress_manager_level":3})");
    const std::string data = Base64Encode(gzip);
    std::string badCrc = gzip;
    // A gzip stream ends with four CRC bytes and four length bytes, so size - 7 is the second CRC
    // byte. One flipped bit there leaves the data and the length correct.
    badCrc[badCrc.size() - 7] ^= 0x20;
    // The foreign character replaces one character, so the length stays a multiple of four.
    // Dropping the last four characters leaves valid Base64, so that case fails in the gzip step.
    // Cutting five bytes off the gzip stream leaves three of its eight trailer bytes. The last
    // case inflates to eight bytes over the limit, the JSON around the a's.
    return {
        {"not JSON", "progress_manager_level=3"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"trailing text", good + " and more"},
        {"JSON array", "[1, 2]"},
        {"JSON string", "\"" + data + "\""},
        {"\"compressed\" not a boolean",
         R"({"version":"0.0.1.0", "compressed":"true", "data":")" + data + "\"}"},
        {"\"data\" missing", R"({"version":"0.0.1.0", "compressed":true})"},
        {"\"data\" not a string", R"({"version":"0.0.1.0", "compressed":true, "data":5})"},
        {"Base64 with a foreign character", Entry("*" + data.substr(1))},
        {"Base64 with a line break", Entry(data.substr(0, 8) + "\\n" + data.substr(8))},
        {"Base64 with bad padding",
         Entry(data.back() == '=' ? data.substr(0, data.find('=')) : data + "=")},
        {"Base64 cut short", Entry(data.substr(0, data.size() - 4))},
        {"not gzip", Entry(Base64Encode("{\"progress_manager_level\":3}"))},
        {"gzip cut short", Entry(Base64Encode(gzip.substr(0, gzip.size() - 5)))},
        {"gzip with a bad CRC", Entry(Base64Encode(badCrc))},
        {"empty payload", Entry("")},
        {"inner text not JSON", CompressedEntry("{\"progress_manager_level\":")},
        {"inner JSON not an object", CompressedEntry("[3]")},
        {"inner nesting too deep", CompressedEntry("{\"a\":" + std::string(100000, '['))},
        {"gzip bomb",
         CompressedEntry("{\"a\":\"" + std::string(Compression::MAX_DECOMPRESSED_BYTES, 'a') +
                         "\"}")},
    };
}

TEST_F(BucketLoadTest, BadEntriesLeaveDefaultsInThatBucketOnly) {
    {
        SaveDataManager& store = Boot();
        // Stored as 0 and read below with a default of 1, so a lost value cannot pass for a stored
        // one.
        store.SetInt("MUSIC_ENABLED", "", 0);
        store.SetInt("haptic_enabled", "", 0);
        ASSERT_TRUE(store.Save());
    }
    for (const BadEntry& bad : BadEntries()) {
        SCOPED_TRACE(bad.name);
        // Reopened from the file, which after the first round holds the good level 4 entry. The
        // bad text then replaces it in memory before the boot.
        m_prefs = std::make_unique<host::Preferences>(PrefsFile());
        Prefs().SetString(kGameplayBucket, bad.text);
        host::LogCapture log;
        SaveDataManager& store = Boot();

        EXPECT_EQ(store.GetInt(kLevel, "", -1), -1);
        EXPECT_EQ(store.GetInt("MUSIC_ENABLED", "", 1), 0);
        EXPECT_EQ(store.GetInt("haptic_enabled", "", 1), 0);
        // One error in total, and the next line shows it names this bucket, so no other bucket
        // complained.
        ASSERT_EQ(log.Count(host::LogLevel::Error), 1);
        EXPECT_EQ(log.Count(host::LogLevel::Error, "bucket \"BUCKET_GAMEPLAYSUBMODULE\""), 1);

        // Kept until the bucket itself is saved again.
        ASSERT_TRUE(store.Save());
        // Loading a bad entry does not mark the bucket changed, so a save passes it over and the
        // stored text survives.
        EXPECT_EQ(Prefs().GetString(kGameplayBucket), bad.text);
        // A new value marks the bucket changed, and the next save replaces the bad entry.
        store.SetInt(kLevel, "", 4);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(Restart().GetInt(kLevel, "", -1), 4);
    }
}

TEST_F(BucketLoadTest, AnEntryThatIsNotTextIsBadToo) {
    Prefs().SetInt(kGameplayBucket, 5);
    host::LogCapture log;
    SaveDataManager& store = Boot();
    EXPECT_EQ(store.GetInt(kLevel, "", -1), -1);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "bucket \"BUCKET_GAMEPLAYSUBMODULE\""), 1);
}

TEST_F(BucketLoadTest, AnEmptyEntryIsAnEmptyBucket) {
    // Unlike the "empty payload" case above, where a full entry has empty data, a wholly empty
    // entry counts as nothing stored and logs no error.
    Prefs().SetString(kGameplayBucket, "");
    host::LogCapture log;
    EXPECT_EQ(Boot().GetInt(kLevel, "", -1), -1);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
}

}  // namespace
}  // namespace save_test
