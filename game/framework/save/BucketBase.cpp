/*
 * Keeps a bucket's values in a table in memory and moves them to and from one text entry in the
 * preferences, stored under the bucket's key. Saving encodes the table as JSON, compresses that to
 * text and wraps it in an outer JSON object; loading undoes these layers and also accepts an entry
 * that is not compressed. The flag m_needsSaveToDisk links the two sides: a change in memory
 * raises it, and SaveToDisk writes only while it is up.
 */
#include "game/framework/save/BucketBase.h"

#include <utility>

#include "game/framework/save/Compression.h"
#include "game/framework/save/JsonSerializer.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/platform/Preferences.h"

namespace OBCore {

namespace {

std::string BucketLabel(const BucketBase& bucket) {
    return "SaveData: bucket \"" + std::string(bucket.GetBucketKey()) + "\": ";
}

// The data object of a stored entry, or none with `problem` set.
std::optional<Hashtable> DecodeEntry(std::string_view text, std::string& problem) {
    // Each return of none must set the problem text: LoadFromDisk detects a failure by that text
    // alone, and would otherwise keep its old data without logging anything.
    bool ok = false;
    JsonValue outer = JsonSerializer::JsonDecode(text, ok);
    Hashtable* table = outer.As<Hashtable>();
    if (!ok || !table) {
        problem = ok ? "the stored entry is not a JSON object" : "the stored entry is not JSON";
        return std::nullopt;
    }
    // An entry without this key, or with it set to false, is its own data: the outer table is
    // returned whole, with no inner layer to decode.
    const JsonValue* compressed = table->Find(BucketBase::KEY_COMPRESSED);
    if (!compressed)
        return std::move(*table);
    const bool* isCompressed = compressed->As<bool>();
    if (!isCompressed) {
        problem = "\"compressed\" is neither true nor false";
        return std::nullopt;
    }
    if (!*isCompressed)
        return std::move(*table);

    const JsonValue* data = table->Find(BucketBase::KEY_DATA);
    const std::string* base64 = data ? data->As<std::string>() : nullptr;
    if (!base64) {
        problem = "\"data\" is missing or not a string";
        return std::nullopt;
    }
    std::string error;
    std::optional<std::string> inner = Compression::DecompressStringGZip(*base64, &error);
    if (!inner) {
        problem = "\"data\": " + error;
        return std::nullopt;
    }
    JsonValue innerValue = JsonSerializer::JsonDecode(*inner, ok);
    Hashtable* innerTable = innerValue.As<Hashtable>();
    if (!ok || !innerTable) {
        problem =
            ok ? "the decompressed data is not a JSON object" : "the decompressed data is not JSON";
        return std::nullopt;
    }
    return std::move(*innerTable);
}

}  // namespace

// Returns a copy of the held value or of the default. On a miss hasKey is left untouched, so the
// caller has to set it to false beforehand.
JsonValue BucketBase::GetValue(std::string_view key, const JsonValue& defaultValue,
                               bool& hasKey) const {
    if (const JsonValue* held = m_data.Find(key)) {
        hasKey = true;
        return *held;
    }
    return defaultValue;
}

void BucketBase::SetValue(std::string key, JsonValue value) {
    m_data.Set(std::move(key), std::move(value));
    // Raised even when the new value equals the old one, as no comparison is made.
    m_needsSaveToDisk = true;
}

void BucketBase::DeleteKey(std::string_view key) {
    // Erasing a key that is not there changes nothing, so it does not cause a save.
    if (m_data.Erase(key))
        m_needsSaveToDisk = true;
}

void BucketBase::DeleteAll() {
    if (m_data.Empty())
        return;
    m_data.Clear();
    m_needsSaveToDisk = true;
}

namespace {

// The outer object of a stored entry for `data`, or none with `problem` set.
std::optional<Hashtable> OuterObject(const Hashtable& data, std::string& problem) {
    std::optional<std::string> inner = JsonSerializer::JsonEncode(data);
    if (!inner) {
        problem = "holds a value that has no JSON form";
        return std::nullopt;
    }
    std::optional<std::string> compressed = Compression::CompressStringGZip(*inner);
    if (!compressed) {
        problem = "cannot compress its data";
        return std::nullopt;
    }
    Hashtable outer;
    outer.Set(std::string(BucketBase::KEY_VERSION), JsonValue(BucketBase::SAVE_VERSION));
    outer.Set(std::string(BucketBase::KEY_COMPRESSED), JsonValue(true));
    outer.Set(std::string(BucketBase::KEY_DATA), JsonValue(std::move(*compressed)));
    return outer;
}

}  // namespace

// Builds the same outer object that a save would store, but neither reads nor lowers the save
// flag.
std::optional<Hashtable> BucketBase::GetCompressedData() const {
    std::string problem;
    std::optional<Hashtable> outer = OuterObject(m_data, problem);
    if (!outer)
        host::Log::Error(BucketLabel(*this) + problem + "; not saved");
    return outer;
}

// Works from its arguments alone and logs nothing; the caller adds the bucket's label to the
// problem text.
std::optional<std::string> BucketBase::EncodeEntry(const Hashtable& data, std::string& problem) {
    std::optional<Hashtable> outer = OuterObject(data, problem);
    if (!outer)
        return std::nullopt;
    // The outer object holds two strings and a boolean: it always encodes.
    return JsonSerializer::JsonEncode(*outer);
}

bool BucketBase::SaveToDisk() {
    // Nothing has changed since the last save, which counts as success even when there are no
    // preferences.
    if (!m_needsSaveToDisk)
        return true;
    host::Preferences* prefs = Prefs();
    if (!prefs) {
        host::Log::Error(BucketLabel(*this) + "no preferences to save to");
        return false;
    }
    std::string problem;
    std::optional<std::string> text = EncodeEntry(m_data, problem);
    if (!text) {
        host::Log::Error(BucketLabel(*this) + problem + "; not saved");
        return false;
    }
    prefs->SetString(GetBucketKey(), std::move(*text));
    // Lowered only once the text has been handed over, so after any failure above the next call
    // tries again.
    m_needsSaveToDisk = false;
    return true;
}

void BucketBase::LoadFromDisk() {
    host::Preferences* prefs = Prefs();
    // The values in memory stay as they are, and ProcessDataFromDisk still runs, as it does on
    // every path through this method.
    if (!prefs) {
        host::Log::Error(BucketLabel(*this) + "no preferences to load from");
        ProcessDataFromDisk();
        return;
    }
    // An entry still being made on the writer thread is read once it is done.
    prefs->WaitForBackgroundFlush();
    const std::string_view key = GetBucketKey();
    const std::string text = prefs->GetString(key, "");
    std::string problem;
    // Empty text can mean a missing key, a stored empty string or an entry that is not text. The
    // second read, with another default, tells the last two apart: a stored empty string comes
    // back empty again, not as "?". For a missing key or an empty string, m_data is kept.
    if (!text.empty()) {
        if (std::optional<Hashtable> data = DecodeEntry(text, problem))
            m_data = std::move(*data);
    } else if (prefs->HasKey(key) && prefs->GetString(key, "?") == "?") {
        // Present but a number: GetString fell back to its default both times.
        problem = "the stored entry is not text";
    }
    if (!problem.empty()) {
        // Clears the table directly, since DeleteAll could raise the save flag and let the next
        // save overwrite the unreadable entry.
        m_data.Clear();
        host::Log::Error(BucketLabel(*this) + problem +
                         "; it starts empty (the stored entry stays until the bucket is saved "
                         "again)");
    }
    ProcessDataFromDisk();
}

void BucketBase::DeleteFromDisk() {
    if (host::Preferences* prefs = Prefs())
        prefs->DeleteKey(GetBucketKey());
    // With nothing in memory, a pending save would only write an empty entry back. Otherwise the
    // values stay in memory and the flag keeps its state.
    if (m_data.Empty())
        m_needsSaveToDisk = false;
}

void BucketBase::HandleServerData(const Hashtable& data) {
    // Set before the handler runs, so the handler already sees it raised.
    m_recievedRecentServerData = true;
    HandleBucketServerData(data);
}

void BucketBase::RegisterKey(KeyBucketMap& keyBucketDict, std::string_view key) {
    // try_emplace leaves an existing entry alone, so the first bucket keeps the key. The same
    // bucket registering a key twice passes silently. The map holds plain pointers, so a bucket
    // must outlive its use there.
    auto [it, inserted] = keyBucketDict.try_emplace(std::string(key), this);
    if (!inserted && it->second != this) {
        host::Log::Error("SaveData: key \"" + std::string(key) + "\" is registered by bucket \"" +
                         std::string(it->second->GetBucketKey()) + "\" and again by bucket \"" +
                         std::string(GetBucketKey()) + "\"; it stays with the first");
    }
}

host::Preferences* BucketBase::Prefs() const {
    // Preferences set on the bucket win over those of the current engine. The engine is looked up
    // on each call, and the result is null when there is neither.
    if (m_prefs)
        return m_prefs;
    host::Engine* engine = host::Engine::Current();
    return engine ? &engine->Prefs() : nullptr;
}

}  // namespace OBCore
