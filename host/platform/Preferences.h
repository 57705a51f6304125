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

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace host {

class Preferences {
public:
    // Loads `file` (normally <data dir>/prefs.json). A missing file gives an empty store. A
    // file that cannot be used is moved aside, logged, and replaced by its backup
    // ("<file>.bak") or, without a usable backup, by an empty store. Never throws.
    // An empty path makes a store that lives in memory only (Flush writes nothing).
    explicit Preferences(std::filesystem::path file);
    // Waits for a background flush still under way.
    ~Preferences();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    Preferences(Preferences&&) = default;
    Preferences& operator=(Preferences&&) = default;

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
    // false and keeps the values in memory (still dirty, so a later flush retries).
    bool Flush();
    // As Flush, but the file is written and synced on a worker thread, so the caller's
    // frame never waits for the disk. The next Flush, FlushInBackground or
    // WaitForBackgroundFlush, or the destructor, waits for it; a failed write is logged
    // then and leaves the store dirty, so a later flush retries.
    void FlushInBackground();
    // Waits for a background flush under way; false when it failed (true when none ran).
    bool WaitForBackgroundFlush();

    // The main file this store loads from and flushes to.
    const std::filesystem::path& File() const { return m_file; }
    // True when memory differs from the main file: after a change, or after a load that had
    // to recover (backup used, entries skipped).
    bool Dirty() const { return m_dirty; }
    // Writes of the file that reached the disk and that failed since the store was made
    // (a background write counts once it has been waited for), so a caller can tell a run
    // whose every save failed.
    int SucceededFlushCount() const { return m_flushesSucceeded; }
    int FailedFlushCount() const { return m_flushesFailed; }

    // The user's data folder for the game (the system creates it), or "./gatehop-data"
    // with a warning when the system gives none (the first flush creates that one).
    static std::filesystem::path DefaultDataDir();

private:
    using Value = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    void Load();
    void Set(std::string_view key, Value value);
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

    class BackgroundWrite;
    // The file's text for a set of entries (a pure function, so a worker can run it).
    static std::string Serialize(const Entries& entries);
    std::unique_ptr<BackgroundWrite> m_background;  // the writer thread, once a write was posted
};

// File helpers shared by the platform's small data files (preferences, input scripts).

// The JSON number to write for `f`: the shortest decimal that reads back as exactly `f`
// (0.1f is written "0.1", not "0.10000000149011612"), or f's exact value as a double when
// that decimal would not survive the double-then-float rounding of a reader.
double JsonNumberFor(float f);

// Reads all of `file` into `out`. On failure returns false with `ec` set:
// no_such_file_or_directory when it is missing, file_too_large beyond `maxBytes`.
bool ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                   std::error_code& ec);

// Replaces `file` with `contents` so that a crash at any point leaves the old or the new
// content: writes "<file>.tmp" and syncs it, moves the current file to `backup` (when not
// empty), renames the temporary over `file` and syncs the folder, which it creates if
// missing. False on failure, with a message naming the file and the system error in
// `*error` (when not null).
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         const std::filesystem::path& backup, std::string* error);

}  // namespace host
