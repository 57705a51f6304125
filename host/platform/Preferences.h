#pragma once
// The game's key-value preferences (settings, progress flags, the chosen
// character): int, float and string entries kept in memory and written to one
// JSON file when flushed. A flush replaces the file atomically and keeps the
// previous version as a backup, so a crash, a power cut or a damaged file costs
// the player at most the changes since the last good flush.
//
// File format (prefs.json), one member per entry, keys in sorted order:
//   {"Character": {"type": "int", "value": 3},
//    "name": {"type": "string", "value": "x"},
//    "volume": {"type": "float", "value": 0.5}}
//
// Files beside it: "prefs.json.bak" (the previous good file, present from the first flush
// on), "prefs.json.<hex>.tmp" (a flush under way; a complete one left by a crash is taken
// up at the next load) and "prefs.json.corrupt-<UTC time>" (damaged files, kept for a look).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <variant>
#include <vector>

#include "host/platform/FileAccess.h"

namespace host {

class Preferences {
public:
    // Loads `file` (normally <data dir>/prefs.json). Never throws.
    //  - A missing file gives an empty store (or the backup's entries, when one is there).
    //  - A complete temporary file at least as new as the file (a crash just before a flush
    //    renamed it) becomes the file.
    //  - An entry that cannot be used (a bad value, an invalid byte) is left out alone and
    //    logged with its key; the backup's value for that key is taken when it has one, and
    //    the file is kept as "<file>.corrupt-<time>" too.
    //  - A file that is not a JSON object at all is moved aside like that, logged, and
    //    replaced by its backup ("<file>.bak") or, without a usable backup, an empty store.
    //  - A file that exists but cannot be read (no permission, an I/O error, something other
    //    than a regular file) is never written over: it is logged once, the backup's entries
    //    are used when readable, and nothing is saved (SaveBlockedReason tells why).
    // An empty path makes a store that lives in memory only (Flush writes nothing).
    explicit Preferences(std::filesystem::path file);
    // Waits for a background flush still under way.
    ~Preferences();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    Preferences(Preferences&&) = default;
    Preferences& operator=(Preferences&&) = default;

    // A store in memory only, loaded from the text of a preferences file with the same rules
    // for bad entries as a file (each logged, naming `sourceName`).
    static Preferences FromText(std::string_view text, std::string_view sourceName);
    // The text a flush would write now.
    std::string ToText() const;

    // Typed reads: `def` when the key is missing or holds another type. Types never
    // convert: an int entry does not read as a float, nor a float as an int.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string def = "") const;

    // Typed writes: create the entry or replace it, whatever type it held.
    void SetInt(std::string_view key, int value);
    // NaN and infinities have no JSON form: they are refused with a logged error.
    void SetFloat(std::string_view key, float value);
    // Strings are UTF-8; bytes that are not valid UTF-8 are written to the file as U+FFFD.
    void SetString(std::string_view key, std::string value);

    // Whether an entry of any type exists under `key`.
    bool HasKey(std::string_view key) const;
    // Removes the entry under `key`, if any.
    void DeleteKey(std::string_view key);
    // Removes every entry.
    void DeleteAll();

    // Writes the store to File() when Dirty(); true on success (and when there was nothing
    // to write). On failure logs an error naming the file and the system error, returns
    // false and keeps the values in memory (still dirty, so a later flush retries). While
    // saving is blocked (see SaveBlockedReason) writes nothing and returns false.
    bool Flush();
    // As Flush, but the file is written and synced on a worker thread, so the caller's
    // frame never waits for the disk. The next Flush, FlushInBackground or
    // WaitForBackgroundFlush, or the destructor, waits for it; a failed write is logged
    // then and leaves the store dirty, so a later flush retries.
    void FlushInBackground();

    // A string entry whose text is expensive to make (encoding, compression): `make` runs on
    // the worker thread and returns the text, or none with `error` set. It must own what it
    // reads (no references into the caller's data) and must not log.
    struct DeferredString {
        std::string key;
        std::function<std::optional<std::string>(std::string& error)> make;
        // Called on the caller's thread when the flush is waited for, if `make` failed; the
        // entry then keeps its previous value in memory and in the file.
        std::function<void(const std::string& error)> onFailed;
    };
    // As FlushInBackground, with `entries` made on the worker and written with the rest. Once
    // the flush is waited for, each made text is the entry's value in memory too, unless the
    // entry was set or removed since (the later change wins). Until then the entry reads as
    // its previous value. Without a file, or while saving is blocked, the texts are made on
    // the calling thread, into memory only.
    void FlushInBackground(std::vector<DeferredString> entries);
    // Waits for a background flush under way; false when it failed (true when none ran).
    bool WaitForBackgroundFlush();

    // The main file this store loads from and flushes to.
    const std::filesystem::path& File() const { return m_file; }
    // True when memory differs from the main file: after a change, or after a load that had
    // to recover (backup used, entries skipped).
    bool Dirty() const { return m_dirty; }
    // Writes of the file that reached the disk and that failed since the store was made
    // (a background write counts once it has been waited for; a save refused because the
    // main file could not be read counts as failed), so a caller can tell a run whose every
    // save failed.
    int SucceededFlushCount() const { return m_flushesSucceeded; }
    int FailedFlushCount() const { return m_flushesFailed; }
    // Why nothing is saved in this run (the main file exists but could not be read, and is
    // kept as it was), or empty when flushes write normally.
    const std::string& SaveBlockedReason() const { return m_saveBlocked; }

    // The user's data folder for the game (the system creates it), or "./gatehop-data"
    // with a warning when the system gives none (the first flush creates that one).
    static std::filesystem::path DefaultDataDir();

private:
    using Value = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    void Load();
    // Fills entries that had to be left out of the main file from the backup, where it has them.
    void TakeFromBackup(const std::vector<std::string>& keys, const std::filesystem::path& backup);
    void Set(std::string_view key, Value value);
    // Drops `key` from the texts being made (this thread's change wins); true when it was one.
    bool ForgetDeferred(std::string_view key);
    template <class T>
    const T* Find(std::string_view key) const;

    std::filesystem::path m_file;
    Entries m_entries;
    bool m_dirty = false;
    // Whether the main file on disk may become the backup at the next flush: only a file
    // that loaded cleanly or that this store wrote, so a bad file never replaces a good
    // backup.
    bool m_mainIsGood = true;
    int m_flushesSucceeded = 0;
    int m_flushesFailed = 0;

    // Not empty: the main file could not be read, so nothing is written over it.
    std::string m_saveBlocked;

    class BackgroundWrite;
    // The file's text for a set of entries (a pure function, so a worker can run it).
    static std::string Serialize(const Entries& entries);
    // Writes `text` as `file`, its current content kept as the backup when `keepBackup`; a
    // backup is also made of the new content when there is none yet. Runs on either thread:
    // problems that do not stop the write go to `warning`.
    static bool WriteToDisk(const std::filesystem::path& file, const std::string& text,
                            bool keepBackup, std::string& error, std::string& warning);
    std::unique_ptr<BackgroundWrite> m_background;  // the writer thread, once a write was posted
    // Keys whose text the posted write is making, and not changed on this thread since.
    std::unordered_set<std::string> m_deferredKeys;
};

// The JSON number to write for `f`: the shortest decimal that reads back as exactly `f`
// (0.1f is written "0.1", not "0.10000000149011612"), or f's exact value as a double when
// that decimal would not survive the double-then-float rounding of a reader.
double JsonNumberFor(float f);

}  // namespace host
