#pragma once
// A bucket of the save store: a group of named values kept in memory and persisted as one
// entry of the engine's preferences (the entry's key is the bucket's storage key). Each
// subclass names its storage key and registers the keys it owns; the SaveDataManager finds
// the bucket of a key and reads and writes the values through it.
//
// Stored entry: {"version":"0.0.1.0", "compressed":true, "data":"<Base64 of gzip of the
// inner JSON object>"}, written by the store's own JsonSerializer. An entry without
// "compressed" (or with it false) is the data object itself.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/framework/save/JsonValue.h"

namespace host {
class Preferences;
}

namespace OBCore {

class BucketBase;

// Registered key → the bucket that owns it.
using KeyBucketMap = std::unordered_map<std::string, BucketBase*, StringHash, std::equal_to<>>;

class BucketBase {
public:
    static constexpr std::string_view KEY_VERSION = "version";
    static constexpr std::string_view KEY_DATA = "data";
    static constexpr std::string_view KEY_COMPRESSED = "compressed";
    // The "version" written into every entry (not read back).
    static constexpr std::string_view SAVE_VERSION = "0.0.1.0";

    BucketBase() = default;
    virtual ~BucketBase() = default;
    BucketBase(const BucketBase&) = delete;
    BucketBase& operator=(const BucketBase&) = delete;

    // ---- overridable steps, in this order
    // Adds (key → this) for each key the bucket owns. A key some other bucket already owns
    // stays with that bucket (logged; see RegisterKey).
    virtual void AddKeys(KeyBucketMap& keyBucketDict) { (void)keyBucketDict; }
    // Legacy-key cleanup after loading; nothing in this game's buckets.
    virtual void RemoveAnyOldKeys() {}
    // Moving keys between buckets after loading; nothing in this game's buckets.
    virtual void TransferAnyKeysToAnotherBucket() {}
    // The storage key: the preference entry that holds this bucket. Lives as long as the bucket.
    virtual std::string_view GetBucketKey() const = 0;
    // Called after every LoadFromDisk, whatever it found.
    virtual void ProcessDataFromDisk() {}
    // Server transfer hooks; not used by this game.
    virtual void HandleLegacyServerData(const Hashtable& data) { (void)data; }
    virtual void HandleBucketServerData(const Hashtable& data) { (void)data; }
    virtual void CutLegacyKey(const std::string& key) { (void)key; }
    virtual bool CompareKeysGreater(const Hashtable& data, const std::string& first,
                                    const std::string& second) {
        (void)data, (void)first, (void)second;
        return false;
    }

    // ---- values in memory
    // The value held under `key` with `hasKey` set true, or `defaultValue` with `hasKey`
    // left as it was.
    JsonValue GetValue(std::string_view key, const JsonValue& defaultValue, bool& hasKey) const;
    // The value held under `key`, or nullptr (no copy).
    const JsonValue* FindValue(std::string_view key) const { return m_data.Find(key); }
    // Holds `value` under `key`, replacing any held value; marks the bucket changed.
    void SetValue(std::string key, JsonValue value);
    // Removes `key`; marks the bucket changed when it was held.
    void DeleteKey(std::string_view key);
    // Removes every value; marks the bucket changed when it held any.
    void DeleteAll();
    const Hashtable& GetData() const { return m_data; }
    // Whether memory holds changes that SaveToDisk has not written yet.
    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }
    // Marks memory as holding changes to write (a save of them did not reach the entry).
    void MarkNeedsSaveToDisk() { m_needsSaveToDisk = true; }
    // For a save whose entry is made elsewhere: the data to encode, with the changed mark
    // cleared (the caller marks it again when that save fails).
    Hashtable TakeDataForSave() {
        m_needsSaveToDisk = false;
        return m_data;
    }

    // ---- persistence
    // The outer object of the stored entry for the current data, or none when the data has no
    // JSON form or cannot be compressed (logged).
    std::optional<Hashtable> GetCompressedData() const;
    // The stored entry's text for `data` (the outer object encoded), or none with `problem`
    // set. Touches nothing but its argument and logs nothing, so any thread may run it.
    static std::optional<std::string> EncodeEntry(const Hashtable& data, std::string& problem);
    // When changed, writes the entry into the preferences (not to storage: the preferences'
    // Flush does that) and clears the changed mark. True when written or nothing to write;
    // false (logged, mark kept) when the entry could not be made or there are no preferences.
    bool SaveToDisk();
    // Reads the entry: absent or empty keeps the current values; an entry that does not decode
    // is logged and leaves the bucket empty (the entry itself stays until the next save).
    // Then calls ProcessDataFromDisk.
    void LoadFromDisk();
    // Removes the bucket's entry from the preferences; an empty bucket is then unchanged.
    void DeleteFromDisk();

    // Which preferences the bucket reads and writes: `prefs`, or the running engine's when
    // nullptr (the default).
    void AttachPreferences(host::Preferences* prefs) { m_prefs = prefs; }

    // Server transfer (not used by this game).
    void SetRecievedServerDataFlag(bool received) { m_recievedRecentServerData = received; }
    bool GetRecievedServerDataFlag() const { return m_recievedRecentServerData; }
    void HandleServerData(const Hashtable& data);

protected:
    // For AddKeys: registers `key` to this bucket unless another bucket has it already, in
    // which case the first registration stays and an error names both buckets.
    void RegisterKey(KeyBucketMap& keyBucketDict, std::string_view key);
    // The preferences in use, or nullptr when there are none (no engine running).
    host::Preferences* Prefs() const;

    Hashtable m_data;
    bool m_needsSaveToDisk = false;
    std::set<std::string> m_keysToRemove;
    std::set<std::string> m_keysToIgnoreOnServerLoad;
    bool m_recievedRecentServerData = false;

private:
    host::Preferences* m_prefs = nullptr;
};

}  // namespace OBCore
