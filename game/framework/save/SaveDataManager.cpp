/*
 * Answers typed reads and writes by passing them to buckets, which register the keys they hold.
 * Initialise creates the buckets and fills m_keyBucketDict, which reads and writes consult first,
 * so it has to run before them: earlier reads give the default, and earlier writes are logged and
 * ignored. Getters look up the held value through FindHeld and convert it, while setters go
 * through Put. Save writes the changed buckets on the calling thread; SaveInBackground copies
 * their values and leaves the encoding to a writer thread. m_buckets owns the buckets, and both
 * dictionaries hold plain pointers to them.
 */
#include "game/framework/save/SaveDataManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "game/framework/save/FrameworkBuckets.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/platform/Preferences.h"

namespace OBCore {

namespace {

// The held integer as an int, or nothing. A float is refused even when it is whole, so a stored
// 3.0 does not read as 3.
std::optional<int> AsInt(const JsonValue& value) {
    if (const auto* i = value.As<std::int32_t>())
        return *i;
    // A 32-bit value can come back from the text as a 64-bit one: "-2147483648" has 11
    // characters and a magnitude of 2^31.
    if (const auto* l = value.As<std::int64_t>()) {
        if (*l >= std::numeric_limits<int>::min() && *l <= std::numeric_limits<int>::max())
            return static_cast<int>(*l);
    }
    return std::nullopt;
}

// Integers are accepted because number text without a "." or an exponent is read back as an
// integer. Large ones are rounded to the nearest float: 16777217 becomes 16777216.
std::optional<float> AsFloat(const JsonValue& value) {
    if (const auto* f = value.As<float>())
        return *f;
    if (const auto* i = value.As<std::int32_t>())
        return static_cast<float>(*i);
    if (const auto* l = value.As<std::int64_t>())
        return static_cast<float>(*l);
    if (const auto* d = value.As<double>()) {
        // Converting a double beyond the float range is undefined, so such a value counts as
        // unreadable.
        if (std::isfinite(*d) && std::fabs(*d) <= std::numeric_limits<float>::max())
            return static_cast<float>(*d);
    }
    return std::nullopt;
}

// Decimal text as a 64-bit integer: optional surrounding whitespace, an optional sign, digits.
// Anything else, or a value out of range, gives 0.
std::int64_t ParseLong(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return 0;
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // from_chars accepts a leading "-" but no "+", so the plus is removed here. In "+-5" it stays,
    // which makes the parse fail and give 0 instead of -5.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: ec catches a missing number or an overflow, and ptr catches trailing
    // characters, as in "12a", where the parse stops after the 2.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return 0;
    return value;
}

// The shortest decimal that reads back as `value`.
template <class F>
std::string Shortest(F value) {
    // The longest result, a double such as -1.7976931348623157e+308, takes 24 characters, so the
    // buffer always suffices. to_chars writes no terminating zero; the end comes from written.ptr.
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, written.ptr);
}

// A held value for a message: its kind and, for short scalars, the value itself.
std::string Describe(const JsonValue& value) {
    // std::visit needs an overload for every alternative of JsonValue::Storage, so a type added
    // there needs one here too.
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return "the integer " + std::to_string(i); }
        std::string operator()(std::int64_t i) const {
            return "the 64-bit integer " + std::to_string(i);
        }
        std::string operator()(float f) const { return "the number " + Shortest(f); }
        std::string operator()(double d) const { return "the number " + Shortest(d); }

        std::string operator()(const std::string& text) const {
            // Counted in bytes: a text of 30 bytes shows its first 24 and then "...".
            constexpr std::size_t kMax = 24;
            return "the text \"" + text.substr(0, kMax) + (text.size() > kMax ? "...\"" : "\"");
        }
        std::string operator()(const ArrayList&) const { return "a list"; }
        std::string operator()(const Hashtable&) const { return "an object"; }
    };
    return std::visit(Visitor{}, value.Get());
}

}  // namespace

void SaveDataManager::ReportWrongType(std::string_view key, std::string_view subKey,
                                      const JsonValue& held, std::string_view expected,
                                      const std::string& used) const {
    // Once per stored name: a value read every frame must not flood the log.
    std::string name = StoredName(key, subKey);
    // The insert both tests and records the name. A later value of another wrong type under the
    // same name is therefore not logged either.
    if (!m_reportedWrongTypes.insert(name).second)
        return;
    const BucketBase* bucket = FindBucketForKey(key);
    host::Log::Error("SaveData: bucket \"" +
                     std::string(bucket ? bucket->GetBucketKey() : std::string_view()) + "\": \"" +
                     name + "\" holds " + Describe(held) + ", not " + std::string(expected) + "; " +
                     used + " is used");
}

// A null prefs is allowed; Prefs() then looks for those of the current engine.
SaveDataManager::SaveDataManager(host::Preferences* prefs) : m_prefs(prefs) {}

// A save still on the writer thread owns copies of the data; the preferences finish it
// (they may already be gone here, so they are not touched), and m_alive tells its failure
// report that the buckets are gone.
SaveDataManager::~SaveDataManager() = default;

void SaveDataManager::Initialise(IDelegate* del) {
    if (m_initialised) {
        host::Log::Error("SaveData: the store is already initialised; Initialise ignored");
        return;
    }
    // Set before any bucket is made, so a delegate that calls Initialise again from
    // CreateProjectBuckets is turned away above.
    m_initialised = true;
    m_delegate = del;

    // The framework's buckets go in first. As replacing is not allowed here, a project bucket that
    // reuses one of their storage keys is the one dropped.
    AddBucket(std::make_unique<BucketDevice>(), false);
    AddBucket(std::make_unique<BucketUseStats>(), false);
    AddBucket(std::make_unique<BucketAudio>(), false);
    AddBucket(std::make_unique<BucketHaptic>(), false);
    if (m_delegate) {
        std::vector<std::unique_ptr<BucketBase>> bucketsToAdd;
        m_delegate->CreateProjectBuckets(bucketsToAdd);
        for (auto& bucket : bucketsToAdd) {
            if (bucket)
                AddBucket(std::move(bucket), false);
        }
    }

    // Each step runs over all buckets before the next begins. A bucket that hands keys to another
    // thus finds every bucket registered and loaded, and old keys are removed only after their
    // values had the chance to move. Merging these loops would make the result depend on the
    // bucket order.
    for (const auto& bucket : m_buckets)
        bucket->AddKeys(m_keyBucketDict);
    for (const auto& bucket : m_buckets)
        bucket->LoadFromDisk();
    for (const auto& bucket : m_buckets)
        bucket->TransferAnyKeysToAnotherBucket();
    for (const auto& bucket : m_buckets)
        bucket->RemoveAnyOldKeys();
}

void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket, bool allowReplace) {
    const std::string storageKey(bucket->GetBucketKey());
    auto it = m_storageKeyBucketDict.find(storageKey);
    if (it != m_storageKeyBucketDict.end()) {
        if (!allowReplace) {
            host::Log::Error("SaveData: a second bucket with the storage key \"" + storageKey +
                             "\" was dropped");
            return;
        }
        // The map entry must go along with the bucket: emplace below does not overwrite an
        // existing key, so it would keep the pointer to the destroyed one.
        const BucketBase* old = it->second;
        std::erase_if(m_buckets, [old](const auto& b) { return b.get() == old; });
        m_storageKeyBucketDict.erase(it);
    }
    bucket->AttachPreferences(m_prefs);
    // The pointer is taken before the move. It stays valid afterwards, also when m_buckets grows,
    // because only the unique_ptr moves and not the bucket.
    m_storageKeyBucketDict.emplace(storageKey, bucket.get());
    m_buckets.push_back(std::move(bucket));
}

// The name of a value inside its bucket: the two parts joined without a separator, so "level" and
// "3" give "level3". An empty subKey leaves the key itself.
std::string SaveDataManager::StoredName(std::string_view key, std::string_view subKey) {
    std::string name;
    name.reserve(key.size() + subKey.size());
    name.append(key).append(subKey);
    return name;
}

// Only the main key is registered with a bucket; a subKey changes the name within the bucket,
// never the choice of bucket.
BucketBase* SaveDataManager::FindBucketForKey(std::string_view key) const {
    auto it = m_keyBucketDict.find(key);
    return it == m_keyBucketDict.end() ? nullptr : it->second;
}

BucketBase* SaveDataManager::FindBucketByStorageKey(std::string_view storageKey) const {
    auto it = m_storageKeyBucketDict.find(storageKey);
    return it == m_storageKeyBucketDict.end() ? nullptr : it->second;
}

// A null result has two meanings, which `registered` tells apart: no bucket has the key, or its
// bucket holds no value under the name. Getters that fall back to the preferences do so only in
// the second case.
const JsonValue* SaveDataManager::FindHeld(std::string_view key, std::string_view subKey,
                                           bool& registered) const {
    const BucketBase* bucket = FindBucketForKey(key);
    registered = bucket != nullptr;
    if (!bucket)
        return nullptr;
    // With no subKey the stored name equals the key, so no string has to be built.
    return subKey.empty() ? bucket->FindValue(key) : bucket->FindValue(StoredName(key, subKey));
}

// The engine is asked on each call and not remembered, so the result follows whichever engine is
// current. It is null when there is neither a given object nor an engine, and callers must check
// for that.
host::Preferences* SaveDataManager::Prefs() const {
    if (m_prefs)
        return m_prefs;
    host::Engine* engine = host::Engine::Current();
    return engine ? &engine->Prefs() : nullptr;
}

// Tries the bucket's value first, then the preferences, then the default. A held value of the
// wrong type ends the search with the default; the preferences are not asked.
int SaveDataManager::GetInt(std::string_view key, std::string_view subKey, int defaultValue) const {
    bool registered = false;
    const JsonValue* held = FindHeld(key, subKey, registered);
    if (!registered)
        return defaultValue;
    if (held) {
        if (std::optional<int> value = AsInt(*held))
            return *value;
        ReportWrongType(key, subKey, *held, "a 32-bit integer",
                        "the default " + std::to_string(defaultValue));
        return defaultValue;
    }
    const host::Preferences* prefs = Prefs();
    // The preferences are asked for the main key alone; subKey plays no part in this fallback.
    return prefs && prefs->HasKey(key) ? prefs->GetInt(key, defaultValue) : defaultValue;
}

// Reads the decimal text that SetLong stores. A held number, even a 32-bit integer, counts as the
// wrong type and gives the default, whereas text that does not parse gives 0. The preferences are
// not consulted.
std::int64_t SaveDataManager::GetLong(std::string_view key, std::string_view subKey,
                                      std::int64_t defaultValue) const {
    bool registered = false;
    const JsonValue* held = FindHeld(key, subKey, registered);
    const std::string* text = held ? held->As<std::string>() : nullptr;
    if (held && !text)
        ReportWrongType(key, subKey, *held, "a 64-bit integer as text",
                        "the default " + std::to_string(defaultValue));
    return text ? ParseLong(*text) : defaultValue;
}

// Searches in the same order as GetInt, but takes any stored number that fits a float.
float SaveDataManager::GetFloat(std::string_view key, std::string_view subKey,
                                float defaultValue) const {
    bool registered = false;
    const JsonValue* held = FindHeld(key, subKey, registered);
    if (!registered)
        return defaultValue;
    if (held) {
        if (std::optional<float> value = AsFloat(*held))
            return *value;
        ReportWrongType(key, subKey, *held, "a number",
                        "the default " + std::to_string(defaultValue));
        return defaultValue;
    }
    const host::Preferences* prefs = Prefs();
    return prefs && prefs->HasKey(key) ? prefs->GetFloat(key, defaultValue) : defaultValue;
}

// Only a stored 1 is true; any other integer, such as 2, reads as false. The default travels
// through GetInt as 1 or 0, so it comes back unchanged when nothing usable is stored.
bool SaveDataManager::GetBool(std::string_view key, std::string_view subKey,
                              bool defaultValue) const {
    return GetInt(key, subKey, defaultValue ? 1 : 0) == 1;
}

std::string SaveDataManager::GetString(std::string_view key, std::string_view subKey,
                                       std::string_view defaultValue) const {
    bool registered = false;
    const JsonValue* held = FindHeld(key, subKey, registered);
    if (!registered)
        return std::string(defaultValue);
    if (held) {
        if (const std::string* text = held->As<std::string>())
            return *text;
        ReportWrongType(key, subKey, *held, "text", "the default");
        return std::string(defaultValue);
    }
    const host::Preferences* prefs = Prefs();
    return prefs && prefs->HasKey(key) ? prefs->GetString(key, std::string(defaultValue))
                                       : std::string(defaultValue);
}

// The common path of the setters, including the list and dictionary ones. `operation` only names
// the caller in the log message.
void SaveDataManager::Put(std::string_view key, std::string_view subKey, JsonValue value,
                          std::string_view operation) {
    BucketBase* bucket = FindBucketForKey(key);
    if (!bucket) {
        host::Log::Error("SaveData: " + std::string(operation) + " of \"" +
                         StoredName(key, subKey) + "\": no bucket registers the key \"" +
                         std::string(key) + "\"; ignored");
        return;
    }
    bucket->SetValue(StoredName(key, subKey), std::move(value));
}

void SaveDataManager::SetInt(std::string_view key, std::string_view subKey, int value) {
    Put(key, subKey, JsonValue(static_cast<std::int32_t>(value)), "SetInt");
}

// Stored as text because the JSON writer keeps at most 15 significant digits of a number:
// 1234567890123456789 would come back with its last digits changed.
void SaveDataManager::SetLong(std::string_view key, std::string_view subKey, std::int64_t value) {
    Put(key, subKey, JsonValue(std::to_string(value)), "SetLong");
}

void SaveDataManager::SetFloat(std::string_view key, std::string_view subKey, float value) {
    // JsonEncode gives no text for a table that holds NaN or infinity, so a single such value
    // would keep its whole bucket from being encoded.
    if (!std::isfinite(value)) {
        host::Log::Error("SaveData: SetFloat of \"" + StoredName(key, subKey) +
                         "\": refused a value that is not a finite number");
        return;
    }
    Put(key, subKey, JsonValue(value), "SetFloat");
}

void SaveDataManager::SetBool(std::string_view key, std::string_view subKey, bool value) {
    // An explicit 32-bit integer, since GetBool reads through GetInt, which refuses a JSON
    // boolean.
    Put(key, subKey, JsonValue(std::int32_t{value ? 1 : 0}), "SetBool");
}

void SaveDataManager::SetString(std::string_view key, std::string_view subKey, std::string value) {
    Put(key, subKey, JsonValue(std::move(value)), "SetString");
}

void SaveDataManager::DeleteKey(std::string_view key, std::string_view subKey) {
    BucketBase* bucket = FindBucketForKey(key);
    if (!bucket) {
        host::Log::Error("SaveData: DeleteKey of \"" + StoredName(key, subKey) +
                         "\": no bucket registers the key \"" + std::string(key) + "\"; ignored");
        return;
    }
    bucket->DeleteKey(StoredName(key, subKey));
}

// Clears the held values and the saved entries, but leaves m_keyBucketDict alone, so the keys stay
// registered and can be set again at once.
void SaveDataManager::DeleteAll() {
    for (const auto& bucket : m_buckets) {
        bucket->DeleteAll();
        bucket->DeleteFromDisk();
    }
}

bool SaveDataManager::WriteChangedBuckets() {
    bool ok = true;
    for (const auto& bucket : m_buckets)
        ok = bucket->SaveToDisk() && ok;
    return ok;
}

bool SaveDataManager::Save() {
    host::Preferences* prefs = Prefs();
    // A save still being made on the writer thread finishes first, so this one is written
    // after it, and a bucket whose entry could not be made there is written here.
    if (prefs)
        prefs->WaitForBackgroundFlush();
    // Runs without preferences too, so that the changed buckets can log that they were not saved.
    const bool ok = WriteChangedBuckets();
    if (!prefs)
        return false;
    // Flush comes first in the expression, so the entries that did succeed are written out even
    // when another bucket failed. The result is true only if both steps worked.
    return prefs->Flush() && ok;
}

bool SaveDataManager::SaveInBackground() {
    host::Preferences* prefs = Prefs();
    if (!prefs) {
        // Each changed bucket logs that it has nowhere to go.
        WriteChangedBuckets();
        return false;
    }
    // The previous save is collected first: its failures mark their buckets changed again,
    // and they are taken up by this one.
    prefs->WaitForBackgroundFlush();
    // This frame only copies the changed buckets' values; encoding, compression and the file
    // write run on the preferences' writer thread.
    std::vector<host::Preferences::DeferredString> entries;
    for (const auto& bucket : m_buckets) {
        if (!bucket->NeedsSaveToDisk())
            continue;
        std::string key(bucket->GetBucketKey());
        // The writer thread works on this copy, so the game can go on changing the bucket
        // meanwhile. The shared pointer keeps the table alive for as long as the callback exists,
        // even beyond the bucket.
        auto data = std::make_shared<const Hashtable>(bucket->TakeDataForSave());
        // Expires together with this store, which lets the failure callback find out whether
        // `this` still exists.
        std::weak_ptr<const bool> alive = m_alive;
        entries.push_back(
            {key, [data](std::string& problem) { return BucketBase::EncodeEntry(*data, problem); },
             [this, alive, key](const std::string& problem) {
                 host::Log::Error("SaveData: bucket \"" + key + "\": " + problem +
                                  "; not saved (tried again at the next save)");
                 // Up to here the callback uses only its own captured strings. Members may be
                 // touched only after this check, so the order must stay.
                 if (alive.expired())
                     return;
                 // Looked up by storage key and not through a captured pointer, because the bucket
                 // may have been replaced since the save began.
                 if (BucketBase* bucket = FindBucketByStorageKey(key))
                     bucket->MarkNeedsSaveToDisk();
             }});
    }
    prefs->FlushInBackground(std::move(entries));
    // True means only that the save was handed over. A bucket that fails later is reported by its
    // callback and marked for the next save.
    return true;
}

// Only loads: the transfer of keys and the removal of old ones are not repeated, as they belong to
// Initialise.
void SaveDataManager::LoadFromDisk() {
    for (const auto& bucket : m_buckets)
        bucket->LoadFromDisk();
}

// Logs on every call, unlike ReportWrongType, which reports a name once.
void SaveDataManager::ReportCollectionProblem(std::string_view key, std::string_view subKey,
                                              const std::string& problem) const {
    const BucketBase* bucket = FindBucketForKey(key);
    // There may be no bucket: SetList and SetDictionary report a failed encoding before Put checks
    // the key. The message then shows an empty bucket name.
    const std::string bucketKey = bucket ? std::string(bucket->GetBucketKey()) : "";
    host::Log::Error("SaveData: bucket \"" + bucketKey + "\": \"" + StoredName(key, subKey) +
                     "\" " + problem + "; ignored");
}

}  // namespace OBCore
