// libFuzzer target for loading the save store's buckets from preferences.
// The first byte picks a bucket and how the rest becomes its stored entry:
//   0  the entry text itself ({"version", "compressed", "data"} or a plain object)
//   1  the Base64 text of "data" in a compressed entry
//   2  the gzip bytes behind "data" (Base64-encoded here)
//   3  the inner JSON text (gzipped and Base64-encoded here)
// so that every stage of the load (outer JSON, Base64, gunzip, inner JSON)
// sees hostile input. The store then boots over those preferences, every
// registered key is read as each value, list and dictionary type, and every
// bucket that loaded values is saved and loaded again: what the store writes
// it must read back (with as many values as it wrote), else the target aborts.
//
//   bucket_load_fuzz -dict=fuzz/save.dict fuzz/corpus/bucket_load

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/save/Base64.h"
#include "game/framework/save/BucketBase.h"
#include "game/framework/save/Compression.h"
#include "game/framework/save/JsonSerializer.h"
#include "game/framework/save/ProjectSaveDataInterface.h"
#include "game/framework/save/SaveDataManager.h"
#include "host/core/Log.h"
#include "host/platform/Preferences.h"

namespace {

using OBCore::BucketBase;
using OBCore::SaveDataManager;

// The storage keys of the buckets the game creates, in creation order.
std::vector<std::string> StorageKeys() {
    host::Preferences prefs{std::filesystem::path{}};
    SaveDataManager store(&prefs);
    ProjectSaveDataInterface delegate;
    store.Initialise(&delegate);
    std::vector<std::string> keys;
    for (const auto& bucket : store.Buckets())
        keys.emplace_back(bucket->GetBucketKey());
    return keys;
}

std::string CompressedEntry(std::string base64) {
    OBCore::Hashtable outer;
    outer.Set(std::string(BucketBase::KEY_VERSION), OBCore::JsonValue(BucketBase::SAVE_VERSION));
    outer.Set(std::string(BucketBase::KEY_COMPRESSED), OBCore::JsonValue(true));
    outer.Set(std::string(BucketBase::KEY_DATA), OBCore::JsonValue(std::move(base64)));
    return OBCore::JsonSerializer::JsonEncode(outer).value_or("");
}

std::string MakeEntry(uint8_t mode, std::string_view rest) {
    switch (mode % 4) {
        case 0:
            return std::string(rest);
        case 1:
            return CompressedEntry(std::string(rest));
        case 2:
            return CompressedEntry(OBCore::Base64Encode(rest));
        default:
            return CompressedEntry(OBCore::Compression::CompressStringGZip(rest).value_or(""));
    }
}

// Reads `key` in every form the store offers.
void ReadEveryWay(const SaveDataManager& store, const std::string& key) {
    (void)store.GetInt(key, "", 0);
    (void)store.GetLong(key, "", 0);
    (void)store.GetFloat(key, "", 0);
    (void)store.GetBool(key, "", false);
    (void)store.GetString(key, "", "");
#define GATEHOP_FUZZ_LIST(T) (void)store.GetList<T>(key, "");
#define GATEHOP_FUZZ_DICTIONARY(K, V) (void)store.GetDictionary<K, V>(key, "");
    OBCORE_SAVE_LIST_TYPES(GATEHOP_FUZZ_LIST)
    OBCORE_SAVE_DICTIONARY_TYPES(GATEHOP_FUZZ_DICTIONARY)
#undef GATEHOP_FUZZ_LIST
#undef GATEHOP_FUZZ_DICTIONARY
}

// How many members `table` has once written: the writer turns invalid UTF-8 into U+FFFD, so
// keys that differ only there become one.
std::size_t WrittenKeyCount(const OBCore::Hashtable& table) {
    std::set<std::string> keys;
    for (const auto& [key, value] : table)
        keys.insert(OBCore::JsonSerializer::JsonEncode(OBCore::JsonValue(key)).value_or(key));
    return keys.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> storageKeys = StorageKeys();
    if (size < 1 || storageKeys.empty())
        return 0;
    host::LogCapture quiet;
    const uint8_t selector = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& target = storageKeys[(selector >> 2) % storageKeys.size()];

    host::Preferences prefs{std::filesystem::path{}};
    prefs.SetString(target, MakeEntry(selector, rest));
    SaveDataManager store(&prefs);
    ProjectSaveDataInterface delegate;
    store.Initialise(&delegate);

    OBCore::KeyBucketMap registered;
    for (const auto& bucket : store.Buckets())
        bucket->AddKeys(registered);
    for (const auto& [key, bucket] : registered)
        ReadEveryWay(store, key);

    // Writes each bucket that holds values again and reads it back.
    for (const auto& bucket : store.Buckets()) {
        const OBCore::Hashtable& held = bucket->GetData();
        if (held.Empty())
            continue;
        const std::size_t count = WrittenKeyCount(held);
        const auto& [name, value] = *held.begin();
        bucket->SetValue(name, OBCore::JsonValue(value));
        if (!bucket->SaveToDisk())
            std::abort();  // loaded values could not be written
        bucket->LoadFromDisk();
        if (bucket->GetData().Size() != count)
            std::abort();  // the written entry did not read back
    }
    return 0;
}
