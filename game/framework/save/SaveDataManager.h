#pragma once
// The save store: the player's progress and settings as named values in buckets. A value is
// named by a registered key, optionally followed by a sub-key (stored under the two joined);
// each key belongs to the bucket that registered it. Reads and writes work on memory; the
// buckets reach the engine's preferences only through Save (the boot calls it on pause and
// quit), and the preferences reach storage when Save flushes them.
//
// Built once by the boot: SaveDataManager(prefs) then Initialise(delegate), which creates the
// framework's buckets and the delegate's, registers their keys and loads them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/framework/save/BucketBase.h"

namespace host {
class Preferences;
}

namespace OBCore {

class SaveDataManager {
public:
    // Supplies the project's own buckets at initialisation.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Appends the project's buckets to `bucketsToAdd`; the store takes them over.
        virtual void CreateProjectBuckets(
            std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) = 0;
    };

    // How a list is stored: the engine JSON text {"savedList":[...]}.
    template <class T>
    struct ListSaveHolder {
        std::vector<T> savedList;
    };
    // How a dictionary is stored: {"key":[...],"value":[...]}, index-aligned.
    template <class K, class V>
    struct TemplateDictionary {
        std::vector<K> key;
        std::vector<V> value;
    };

    // A store over `prefs`, or over the running engine's preferences when nullptr (looked up at
    // each use, so the engine may swap its preferences). `prefs` must outlive the store.
    explicit SaveDataManager(host::Preferences* prefs = nullptr);
    ~SaveDataManager();
    SaveDataManager(const SaveDataManager&) = delete;
    SaveDataManager& operator=(const SaveDataManager&) = delete;

    // Creates the buckets (BucketDevice, BucketUseStats, BucketAudio, BucketHaptic, then those
    // `del` appends, when given), registers their keys and loads each from the preferences.
    // Once only; a second call is logged and ignored.
    void Initialise(IDelegate* del);

    // ---- typed reads: the held value, or `defaultValue` when the key is not registered or the
    // value is absent or of another type. When the bucket holds nothing under the name, an
    // engine preference entry named `key` (without the sub-key) is read instead, if present
    // (not for GetLong).
    int GetInt(std::string_view key, std::string_view subKey, int defaultValue) const;
    // The held decimal text as a 64-bit integer (0 when it does not parse); `defaultValue`
    // when nothing or a non-text value is held.
    std::int64_t GetLong(std::string_view key, std::string_view subKey,
                         std::int64_t defaultValue) const;
    // Any held number, as a 32-bit float.
    float GetFloat(std::string_view key, std::string_view subKey, float defaultValue) const;
    // True exactly when the value read as an int (default 1 or 0) is 1.
    bool GetBool(std::string_view key, std::string_view subKey, bool defaultValue) const;
    std::string GetString(std::string_view key, std::string_view subKey,
                          std::string_view defaultValue) const;

    // ---- typed writes into memory; the bucket is marked changed. A key no bucket registers is
    // logged and ignored.
    void SetInt(std::string_view key, std::string_view subKey, int value);
    // Held as its decimal text, so every 64-bit value survives the JSON round trip.
    void SetLong(std::string_view key, std::string_view subKey, std::int64_t value);
    // NaN and infinities have no JSON form: refused (logged), the held value stays.
    void SetFloat(std::string_view key, std::string_view subKey, float value);
    // Held as 1 or 0.
    void SetBool(std::string_view key, std::string_view subKey, bool value);
    void SetString(std::string_view key, std::string_view subKey, std::string value);

    // ---- collections, held as engine JSON text (ListSaveHolder / TemplateDictionary). The
    // element types listed in OBCORE_SAVE_LIST_TYPES / OBCORE_SAVE_DICTIONARY_TYPES below are
    // compiled into the store; for others include game/framework/save/SaveDataCollections.h.
    // The stored list; empty (never none) when nothing readable is stored (unreadable text is
    // logged).
    template <class T>
    std::vector<T> GetList(std::string_view key, std::string_view subKey) const;
    template <class T>
    void SetList(std::string_view key, std::string_view subKey, const std::vector<T>& list);
    // The stored dictionary; empty when nothing readable is stored. Of repeated keys the
    // first pair counts.
    template <class K, class V>
    std::map<K, V> GetDictionary(std::string_view key, std::string_view subKey) const;
    template <class K, class V>
    void SetDictionary(std::string_view key, std::string_view subKey,
                       const std::map<K, V>& dictionary);

    // Removes one stored value (its bucket is marked changed when it held it).
    void DeleteKey(std::string_view key, std::string_view subKey);
    // Empties every bucket and removes its preference entry (other preference entries stay).
    void DeleteAll();
    // Writes every changed bucket into the preferences, then flushes them to storage. False
    // when a bucket could not be written or the flush failed (both logged).
    bool Save();
    // As Save, but only the changed buckets' values are copied on the calling thread: their
    // entries are encoded, compressed and written to the preferences file on the preferences'
    // writer thread (see Preferences::FlushInBackground), so a save asked for in play never
    // waits for zlib or the disk. Saves are written in the order made. A failure there (an
    // entry that cannot be made, a failed file write) is logged when the write is waited for
    // (the next save, Save, or Preferences::WaitForBackgroundFlush) and the next save retries
    // it. False when there are no preferences.
    bool SaveInBackground();
    // Reloads every bucket from the preferences (see BucketBase::LoadFromDisk).
    void LoadFromDisk();

    // The buckets in creation order.
    const std::vector<std::unique_ptr<BucketBase>>& Buckets() const { return m_buckets; }
    // The bucket that registered `key`, or nullptr.
    BucketBase* FindBucketForKey(std::string_view key) const;
    // The bucket persisted under `storageKey`, or nullptr.
    BucketBase* FindBucketByStorageKey(std::string_view storageKey) const;

    // The name a value is stored under: the key, followed directly by the sub-key.
    static std::string StoredName(std::string_view key, std::string_view subKey);

private:
    // Writes every changed bucket into the preferences; false when one could not be.
    bool WriteChangedBuckets();
    void AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplace);
    // The value held for (key, subKey); `registered` tells whether any bucket owns the key.
    const JsonValue* FindHeld(std::string_view key, std::string_view subKey,
                              bool& registered) const;
    void Put(std::string_view key, std::string_view subKey, JsonValue value,
             std::string_view operation);
    host::Preferences* Prefs() const;
    // Logs, once per stored name, that the value held for (key, subKey) is not of the type
    // read, and what is used instead.
    void ReportWrongType(std::string_view key, std::string_view subKey, const JsonValue& held,
                         std::string_view expected, const std::string& used) const;
    // Logs a problem with the collection stored for (key, subKey), naming its bucket.
    void ReportCollectionProblem(std::string_view key, std::string_view subKey,
                                 const std::string& problem) const;

    IDelegate* m_delegate = nullptr;
    KeyBucketMap m_keyBucketDict;
    std::unordered_map<std::string, BucketBase*, StringHash, std::equal_to<>>
        m_storageKeyBucketDict;
    std::vector<std::unique_ptr<BucketBase>> m_buckets;
    host::Preferences* m_prefs = nullptr;
    bool m_initialised = false;
    mutable std::unordered_set<std::string> m_reportedWrongTypes;
    // Expires with the store, so a failure collected after it is gone only logs.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// Collection element types compiled into the store (explicit instantiations in
// SaveDataCollections.cpp).
#define OBCORE_SAVE_LIST_TYPES(X) \
    X(std::string)                \
    X(std::int32_t)               \
    X(std::int64_t)               \
    X(float)                      \
    X(double)                     \
    X(bool)
#define OBCORE_SAVE_DICTIONARY_TYPES(X) \
    X(std::string, std::string)         \
    X(std::string, std::int32_t)        \
    X(std::string, std::int64_t)        \
    X(std::string, float)               \
    X(std::string, bool)                \
    X(std::int32_t, std::string)        \
    X(std::int32_t, std::int32_t)       \
    X(std::int32_t, float)

#define OBCORE_EXTERN_SAVE_LIST(T)                                                                 \
    extern template std::vector<T> SaveDataManager::GetList<T>(std::string_view, std::string_view) \
        const;                                                                                     \
    extern template void SaveDataManager::SetList<T>(std::string_view, std::string_view,           \
                                                     const std::vector<T>&);
#define OBCORE_EXTERN_SAVE_DICTIONARY(K, V)                                                       \
    extern template std::map<K, V> SaveDataManager::GetDictionary<K, V>(std::string_view,         \
                                                                        std::string_view) const;  \
    extern template void SaveDataManager::SetDictionary<K, V>(std::string_view, std::string_view, \
                                                              const std::map<K, V>&);
OBCORE_SAVE_LIST_TYPES(OBCORE_EXTERN_SAVE_LIST)
OBCORE_SAVE_DICTIONARY_TYPES(OBCORE_EXTERN_SAVE_DICTIONARY)
#undef OBCORE_EXTERN_SAVE_LIST
#undef OBCORE_EXTERN_SAVE_DICTIONARY

}  // namespace OBCore
