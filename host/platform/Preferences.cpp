#include "host/platform/Preferences.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/Log.h"

namespace host {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Far beyond any preferences file the game writes; a bigger file is not ours.
constexpr std::size_t kMaxPrefsBytes = 16u << 20;

std::string OsError(int err) {
    return std::error_code(err, std::generic_category()).message();
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// Quotes a piece of a damaged file for a message, cut short when long.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kMax = 40;
    if (text.size() > kMax) {
        return "\"" + std::string(text.substr(0, kMax)) + "...\"";
    }
    return "\"" + std::string(text) + "\"";
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        // Bitwise, so that 0.0 and -0.0 count as different values.
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// One entry of the file, or nullopt with `problem` set.
std::optional<std::variant<int, float, std::string>> ParseEntry(const Json& entry,
                                                                std::string& problem) {
    if (!entry.is_object()) {
        problem = "expected an object with \"type\" and \"value\"";
        return std::nullopt;
    }
    auto type = entry.find("type");
    if (type == entry.end()) {
        problem = "missing \"type\"";
        return std::nullopt;
    }
    if (!type->is_string()) {
        problem = "\"type\" must be a string";
        return std::nullopt;
    }
    auto value = entry.find("value");
    if (value == entry.end()) {
        problem = "missing \"value\"";
        return std::nullopt;
    }
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "int") {
        if (!value->is_number_integer()) {
            problem = "the value of an int entry must be an integer";
            return std::nullopt;
        }
        constexpr std::int64_t kMin = std::numeric_limits<int>::min();
        constexpr std::int64_t kMax = std::numeric_limits<int>::max();
        if (value->is_number_unsigned()
                ? value->get<std::uint64_t>() > std::uint64_t(kMax)
                : (value->get<std::int64_t>() < kMin || value->get<std::int64_t>() > kMax)) {
            problem = "int value out of range";
            return std::nullopt;
        }
        return static_cast<int>(value->get<std::int64_t>());
    }
    if (name == "float") {
        // Integers are accepted too: a hand-edited "value": 1 means 1.0.
        if (!value->is_number()) {
            problem = "the value of a float entry must be a number";
            return std::nullopt;
        }
        const double d = value->get<double>();
        const float f = static_cast<float>(d);
        if (!std::isfinite(d) || !std::isfinite(f)) {
            problem = "float value out of range";
            return std::nullopt;
        }
        return f;
    }
    if (name == "string") {
        if (!value->is_string()) {
            problem = "the value of a string entry must be a string";
            return std::nullopt;
        }
        return value->get<std::string>();
    }
    problem = "unknown type " + Quoted(name) + " (expected \"int\", \"float\" or \"string\")";
    return std::nullopt;
}

using EntryMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

// A piece of a damaged file made safe for a message: bytes outside printable ASCII as \xNN,
// cut short when long.
std::string Printable(std::string_view raw, std::size_t kMax = 40) {
    std::string out;
    for (std::size_t i = 0; i < raw.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (raw.size() > kMax)
        out += "...";
    return out;
}

// One member of the top-level object, as raw text: the name with its quotes, and the value.
struct RawMember {
    std::string_view name;
    std::string_view value;
};

// Splits the text of a JSON object into its members without judging their values, so a bad
// value (NaN, an invalid byte, a broken literal) costs only its own member. It only follows
// strings and bracket nesting (with a counter, not recursion), which is all it needs to find
// where each member ends. False, with `problem` set, when the text is not shaped as one
// object: truncated, unbalanced, members not separated, or text after it.
bool SplitTopLevelObject(std::string_view text, std::vector<RawMember>& members,
                         std::string& problem) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipSpace = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
    };
    auto fail = [&](const std::string& what) {
        problem = what + " at byte " + std::to_string(i);
        return false;
    };
    // From an opening quote to just past its closing quote.
    auto skipString = [&] {
        for (++i; i < n; ++i) {
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '"') {
                ++i;
                return true;
            }
        }
        return false;
    };
    auto skipValue = [&] {
        if (i >= n)
            return false;
        if (text[i] == '"')
            return skipString();
        if (text[i] == '{' || text[i] == '[') {
            std::size_t depth = 0;
            while (i < n) {
                const char c = text[i];
                if (c == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0) {
                        ++i;
                        return true;
                    }
                }
                ++i;
            }
            return false;
        }
        const std::size_t start = i;
        while (i < n && text[i] != ',' && text[i] != '}' && text[i] != ']' && text[i] != ' ' &&
               text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
            ++i;
        return i > start;
    };

    skipSpace();
    if (i >= n || text[i] != '{')
        return fail("expected '{'");
    ++i;
    skipSpace();
    if (i < n && text[i] == '}') {
        ++i;
    } else {
        for (;;) {
            skipSpace();
            if (i >= n || text[i] != '"')
                return fail("expected a member name");
            const std::size_t nameStart = i;
            if (!skipString())
                return fail("unterminated member name");
            const std::string_view name = text.substr(nameStart, i - nameStart);
            skipSpace();
            if (i >= n || text[i] != ':')
                return fail("expected ':'");
            ++i;
            skipSpace();
            const std::size_t valueStart = i;
            if (!skipValue())
                return fail("unterminated or missing value");
            members.push_back({name, text.substr(valueStart, i - valueStart)});
            skipSpace();
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < n && text[i] == '}') {
                ++i;
                break;
            }
            return fail("expected ',' or '}'");
        }
    }
    skipSpace();
    if (i != n)
        return fail("text after the object");
    return true;
}

struct LoadResult {
    enum class Status { Loaded, Missing, Unreadable, Damaged };
    Status status = Status::Missing;
    std::string problem;  // for Unreadable and Damaged
    EntryMap entries;
    // Entries left out of a Loaded file: a message for each, and the names that could be read.
    std::vector<std::string> skipped;
    std::vector<std::string> skippedKeys;
};

LoadResult ParseText(std::string_view text);

// Reads `file` and parses it member by member; logs nothing, so it also serves to look at
// files that may not be used.
LoadResult LoadFrom(const fs::path& file) {
    LoadResult result;
    std::string text;
    std::error_code ec;
    if (!ReadWholeFile(file, kMaxPrefsBytes, text, ec)) {
        // No file there, or a file where a folder of the path should be: nothing to load.
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
            result.status = LoadResult::Status::Missing;
        } else if (ec == std::errc::file_too_large) {
            result.status = LoadResult::Status::Damaged;
            result.problem = "larger than " + std::to_string(kMaxPrefsBytes) + " bytes";
        } else {
            result.status = LoadResult::Status::Unreadable;
            result.problem = ec.message();
        }
        return result;
    }
    return ParseText(text);
}

// The text of a preferences file, parsed member by member.
LoadResult ParseText(std::string_view text) {
    LoadResult result;
    result.status = LoadResult::Status::Damaged;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        result.problem = "the file is empty";
        return result;
    }
    std::vector<RawMember> members;
    std::string shape;
    if (!SplitTopLevelObject(text, members, shape)) {
        // Tell "valid JSON, but not an object" from text that is no JSON at all.
        const Json doc = Json::parse(text, nullptr, false);
        result.problem =
            doc.is_discarded()
                ? "not valid JSON: " + shape
                : std::string("the top level is not a JSON object but ") + doc.type_name();
        return result;
    }
    result.status = LoadResult::Status::Loaded;
    for (const RawMember& member : members) {
        const Json name = Json::parse(member.name, nullptr, false);
        if (!name.is_string()) {
            result.skipped.push_back("skipped an entry whose name is not valid text (" +
                                     Printable(member.name) + ")");
            continue;
        }
        const std::string& key = name.get_ref<const std::string&>();
        std::string problem;
        std::optional<std::variant<int, float, std::string>> value;
        try {
            value = ParseEntry(Json::parse(member.value), problem);
        } catch (const std::exception& e) {
            problem = std::string("not valid JSON (") + Printable(member.value) +
                      "): " + Printable(e.what(), 300);
        }
        if (value) {
            result.entries.insert_or_assign(key, std::move(*value));
        } else {
            result.skipped.push_back("skipped entry \"" + Printable(key) + "\": " + problem);
            result.skippedKeys.push_back(key);
            result.entries.erase(key);  // an earlier member of the same name is not newer
        }
    }
    return result;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// A free name "<file>.corrupt-<UTC time>" (never an earlier one) for keeping a damaged file.
fs::path CorruptName(const fs::path& file) {
    const fs::path base = WithSuffix(file, ".corrupt-" + UtcStamp());
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = WithSuffix(base, "-" + std::to_string(n));
    return target;
}

// Moves a damaged file aside so it can be looked at later. Returns a note for the log about
// where it went.
std::string SetAside(const fs::path& file) {
    const fs::path target = CorruptName(file);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec)
        return "could not move it aside: " + ec.message();
    return "kept it as " + target.string();
}

// Keeps a copy of a file that is still in use but lost entries, for the same reason.
std::string CopyAside(const fs::path& file) {
    const fs::path target = CorruptName(file);
    std::string error;
    if (!KeepCopyOf(file, target, &error))
        return "could not keep a copy: " + error;
    return "a copy is kept as " + target.string();
}

// The modification time of `file` in nanoseconds, or nullopt when it cannot be read.
std::optional<std::int64_t> ModifiedAt(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// What an interrupted flush can leave beside `file`: temporary files of the file and of its
// backup, and the newest complete temporary file of the file itself.
struct Leftovers {
    std::vector<fs::path> all;
    fs::path newest;  // empty when none is complete
    std::int64_t newestTime = 0;
    LoadResult newestLoad;
};

Leftovers FindLeftovers(const fs::path& file, const fs::path& backup) {
    Leftovers found;
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string name = file.filename().string();
    const std::string backupName = backup.filename().string();
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const fs::path path = it->path();
        const std::string entry = path.filename().string();
        const bool ofFile = IsTemporaryNameOf(entry, name);
        if (!ofFile && !IsTemporaryNameOf(entry, backupName))
            continue;
        found.all.push_back(path);
        // Only a regular file of our own is taken up, never what a link points to.
        std::error_code sec;
        if (!ofFile || !fs::is_regular_file(fs::symlink_status(path, sec)))
            continue;
        const std::optional<std::int64_t> time = ModifiedAt(path);
        if (!time || (!found.newest.empty() && *time < found.newestTime))
            continue;
        LoadResult load = LoadFrom(path);
        // A crash during the write leaves a file cut short, which does not parse.
        if (load.status != LoadResult::Status::Loaded || !load.skipped.empty())
            continue;
        found.newest = path;
        found.newestTime = *time;
        found.newestLoad = std::move(load);
    }
    return found;
}

}  // namespace

Preferences::Preferences(fs::path file) : m_file(std::move(file)) {
    Load();
}

void Preferences::Load() {
    using Status = LoadResult::Status;
    if (m_file.empty())
        return;
    const fs::path backup = WithSuffix(m_file, ".bak");

    LoadResult main = LoadFrom(m_file);
    if (main.status == Status::Unreadable) {
        // Never written over, nor moved: it may hold the player's only copy of their progress,
        // and the cause (permissions, a failing disk) may pass.
        m_saveBlocked = "cannot read " + m_file.string() + ": " + main.problem;
        Log::Error("Preferences: " + m_saveBlocked +
                   "; the file is kept as it is and nothing is saved in this run");
        m_mainIsGood = false;
        LoadResult bak = LoadFrom(backup);
        if (bak.status == Status::Loaded) {
            m_entries = std::move(bak.entries);
            Log::Warning("Preferences: playing with the " + std::to_string(m_entries.size()) +
                         " entries of " + backup.string() + " (not saved)");
        }
        return;
    }

    Leftovers left = FindLeftovers(m_file, backup);
    const bool mainClean = main.status == Status::Loaded && main.skipped.empty();
    bool recovered = false;
    if (!left.newest.empty()) {
        const std::optional<std::int64_t> mainTime =
            main.status == Status::Loaded ? ModifiedAt(m_file) : std::nullopt;
        recovered = !mainTime || left.newestTime >= *mainTime;
    }
    if (recovered) {
        // A flush wrote and synced this file, then a crash kept it from replacing the main
        // file: it is the newest complete save.
        if (mainClean) {
            std::string problem;
            if (!KeepCopyOf(m_file, backup, &problem))
                Log::Warning("Preferences: could not keep " + m_file.string() + " as " +
                             backup.string() + ": " + problem);
        } else if (main.status == Status::Damaged) {
            Log::Error("Preferences: cannot use " + m_file.string() + ": " + main.problem + "; " +
                       SetAside(m_file));
        }
        m_entries = std::move(left.newestLoad.entries);
        if (::rename(left.newest.c_str(), m_file.c_str()) == 0) {
            std::string problem;
            if (!SyncFolder(m_file.parent_path().empty() ? fs::path(".") : m_file.parent_path(),
                            &problem))
                Log::Warning("Preferences: " + problem);
            m_mainIsGood = true;
            m_dirty = false;
        } else {
            const int err = errno;
            Log::Error("Preferences: cannot rename " + left.newest.string() + " to " +
                       m_file.string() + ": " + OsError(err));
            m_mainIsGood = mainClean;
            m_dirty = true;
        }
        Log::Warning("Preferences: took up " + left.newest.filename().string() +
                     ", a complete save that a crash kept from replacing " + m_file.string());
    }
    // The rest is from flushes that were cut short or superseded.
    for (const fs::path& path : left.all) {
        if (path != left.newest || !recovered)
            ::unlink(path.c_str());
    }
    if (recovered)
        return;

    if (main.status == Status::Loaded) {
        for (const std::string& message : main.skipped)
            Log::Error("Preferences: " + m_file.string() + ": " + message);
        m_entries = std::move(main.entries);
        m_mainIsGood = mainClean;
        m_dirty = !mainClean;
        if (!mainClean) {
            TakeFromBackup(main.skippedKeys, backup);
            Log::Warning("Preferences: " + m_file.string() + " lost entries; " + CopyAside(m_file));
        }
        return;
    }
    if (main.status == Status::Damaged) {
        Log::Error("Preferences: cannot use " + m_file.string() + ": " + main.problem + "; " +
                   SetAside(m_file));
    }
    // What is left at the main path (if anything) must not become the backup.
    m_mainIsGood = false;
    m_dirty = main.status != Status::Missing;

    LoadResult bak = LoadFrom(backup);
    if (bak.status == Status::Loaded) {
        for (const std::string& message : bak.skipped)
            Log::Error("Preferences: " + backup.string() + ": " + message);
        m_entries = std::move(bak.entries);
        m_dirty = true;
        Log::Warning("Preferences: restored " + std::to_string(m_entries.size()) +
                     " entries from " + backup.string());
        return;
    }
    if (bak.status == Status::Damaged) {
        Log::Error("Preferences: cannot use " + backup.string() + ": " + bak.problem + "; " +
                   SetAside(backup));
    } else if (bak.status == Status::Unreadable) {
        Log::Error("Preferences: cannot read " + backup.string() + ": " + bak.problem);
    }
    if (main.status != Status::Missing || bak.status != Status::Missing) {
        Log::Error("Preferences: no usable copy of " + m_file.string() +
                   "; starting with empty preferences");
    }
}

void Preferences::TakeFromBackup(const std::vector<std::string>& keys, const fs::path& backup) {
    if (keys.empty())
        return;
    LoadResult bak = LoadFrom(backup);
    if (bak.status != LoadResult::Status::Loaded)
        return;
    for (const std::string& key : keys) {
        auto it = bak.entries.find(key);
        if (it == bak.entries.end())
            continue;
        m_entries.insert_or_assign(key, it->second);
        Log::Warning("Preferences: took \"" + Printable(key) + "\" from " + backup.string());
    }
}

Preferences Preferences::FromText(std::string_view text, std::string_view sourceName) {
    Preferences prefs{fs::path()};
    LoadResult parsed = ParseText(text);
    if (parsed.status != LoadResult::Status::Loaded) {
        Log::Error("Preferences: cannot use " + std::string(sourceName) + ": " + parsed.problem);
        return prefs;
    }
    for (const std::string& message : parsed.skipped)
        Log::Error("Preferences: " + std::string(sourceName) + ": " + message);
    prefs.m_entries = std::move(parsed.entries);
    return prefs;
}

std::string Preferences::ToText() const {
    return Serialize(m_entries);
}

template <class T>
const T* Preferences::Find(std::string_view key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : std::get_if<T>(&it->second);
}

int Preferences::GetInt(std::string_view key, int def) const {
    const int* v = Find<int>(key);
    return v ? *v : def;
}

float Preferences::GetFloat(std::string_view key, float def) const {
    const float* v = Find<float>(key);
    return v ? *v : def;
}

std::string Preferences::GetString(std::string_view key, std::string def) const {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::move(def);
}

bool Preferences::ForgetDeferred(std::string_view key) {
    // The posted write may put the made text in the file: memory must differ from it.
    if (m_deferredKeys.empty() || m_deferredKeys.erase(std::string(key)) == 0)
        return false;
    m_dirty = true;
    return true;
}

void Preferences::Set(std::string_view key, Value value) {
    ForgetDeferred(key);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        m_entries.emplace(std::string(key), std::move(value));
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
    } else {
        return;
    }
    m_dirty = true;
}

void Preferences::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("Preferences: refused a non-finite value for \"" + std::string(key) + "\"");
        return;
    }
    Set(key, value);
}

void Preferences::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}

bool Preferences::HasKey(std::string_view key) const {
    return m_entries.contains(key);
}

void Preferences::DeleteKey(std::string_view key) {
    ForgetDeferred(key);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return;
    }
    m_entries.erase(it);
    m_dirty = true;
}

void Preferences::DeleteAll() {
    if (!m_deferredKeys.empty()) {
        m_deferredKeys.clear();
        m_dirty = true;
    }
    if (m_entries.empty()) {
        return;
    }
    m_entries.clear();
    m_dirty = true;
}

// One long-lived worker: starting a thread per save cost more than the save.
// It takes one write at a time; the store waits for a write before posting
// the next, so writes reach the disk in order. The worker never logs (the log
// belongs to the main thread): what it has to say is collected by Wait.
class Preferences::BackgroundWrite {
public:
    BackgroundWrite() : m_thread([this] { Run(); }) {}
    BackgroundWrite(const BackgroundWrite&) = delete;
    BackgroundWrite& operator=(const BackgroundWrite&) = delete;
    // A write under way is finished first.
    ~BackgroundWrite() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // What became of one deferred entry.
    struct Made {
        std::string key;
        std::optional<std::string> text;  // none: `make` failed with `error`
        std::string error;
        std::function<void(const std::string&)> onFailed;
    };

    void Post(fs::path file, Entries entries, bool keepBackup,
              std::vector<DeferredString> deferred = {}) {
        {
            std::lock_guard lock(m_mutex);
            m_job = Job{std::move(file), std::move(entries), keepBackup, std::move(deferred)};
            m_pending = true;
        }
        m_wake.notify_all();
    }

    // Waits for the posted write, if any; false with `error` when it failed. `warning` gets
    // what went wrong without stopping the write; `made` the deferred entries, in the order
    // they were posted.
    bool Wait(bool& hadJob, std::string& error, std::string& warning, std::vector<Made>& made) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_pending; });
        hadJob = m_finished;
        m_finished = false;
        error = std::move(m_error);
        m_error.clear();
        warning = std::move(m_warning);
        m_warning.clear();
        made = std::move(m_made);
        m_made.clear();
        return m_ok;
    }

private:
    struct Job {
        fs::path file;
        Entries entries;
        bool keepBackup = false;
        std::vector<DeferredString> deferred;
    };

    // Makes the deferred texts into the job's entries; a failed one keeps the entry's
    // previous value.
    static std::vector<Made> MakeDeferred(Job& job) {
        std::vector<Made> made;
        made.reserve(job.deferred.size());
        for (DeferredString& entry : job.deferred) {
            Made result{std::move(entry.key), std::nullopt, {}, std::move(entry.onFailed)};
            if (entry.make)
                result.text = entry.make(result.error);
            else
                result.error = "nothing to make the text with";
            if (result.text)
                job.entries.insert_or_assign(result.key, Value(*result.text));
            made.push_back(std::move(result));
        }
        job.deferred.clear();
        return made;
    }

    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            if (!m_pending)
                return;  // stopping with nothing left to write
            Job job = std::move(m_job);
            lock.unlock();
            std::vector<Made> made = MakeDeferred(job);
            std::string error, warning;
            const bool ok =
                WriteToDisk(job.file, Serialize(job.entries), job.keepBackup, error, warning);
            lock.lock();
            m_made = std::move(made);
            m_ok = ok;
            m_error = std::move(error);
            m_warning = std::move(warning);
            m_finished = true;
            m_pending = false;
            m_wake.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Job m_job;
    bool m_pending = false;   // a posted write not yet done
    bool m_finished = false;  // a write done and not yet collected by Wait
    bool m_ok = true;
    std::string m_error;
    std::string m_warning;
    std::vector<Made> m_made;
    bool m_stop = false;
    std::thread m_thread;  // last: starts once everything above is built
};

Preferences::~Preferences() {
    WaitForBackgroundFlush();
}

std::string Preferences::Serialize(const Entries& entries) {
    // nlohmann's objects are ordered maps, so members come out in sorted key order.
    Json doc = Json::object();
    for (const auto& [key, value] : entries) {
        Json entry = Json::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["type"] = "float";
            entry["value"] = JsonNumberFor(*f);
        } else {
            entry["type"] = "string";
            entry["value"] = std::get<std::string>(value);
        }
        doc[key] = std::move(entry);
    }
    std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    return text;
}

bool Preferences::WriteToDisk(const fs::path& file, const std::string& text, bool keepBackup,
                              std::string& error, std::string& warning) {
    const fs::path backup = WithSuffix(file, ".bak");
    std::error_code ec;
    // While the backup is still to be made, the folder is synced once after both renames.
    const bool backupMissing = fs::symlink_status(backup, ec).type() == fs::file_type::not_found;
    if (!WriteFileAtomically(file, text, keepBackup ? backup : fs::path(), &error, &warning,
                             !backupMissing))
        return false;
    if (!backupMissing)
        return true;
    // From the first flush on there is a backup, so a main file damaged later always has one
    // to fall back on; a separate copy, not a link, so damage to one never reaches the other.
    if (fs::symlink_status(backup, ec).type() == fs::file_type::not_found) {
        std::string problem;
        if (WriteFileAtomically(backup, text, fs::path(), &problem, &warning))
            return true;  // its folder sync covers the main file's rename too
        warning += (warning.empty() ? "" : "; ") + ("no backup made: " + problem);
    }
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::string problem;
    if (!SyncFolder(dir, &problem))
        warning += (warning.empty() ? "" : "; ") + problem + "; " + file.string() +
                   " may not survive a power cut";
    return true;
}

bool Preferences::Flush() {
    WaitForBackgroundFlush();  // keeps writes in order; a failure left the store dirty
    if (!m_dirty) {
        return true;
    }
    if (m_file.empty()) {
        // A store without a file lives in memory only.
        m_dirty = false;
        return true;
    }
    if (!m_saveBlocked.empty()) {
        ++m_flushesFailed;  // a save that could not be made; said once, at load
        return false;
    }
    std::string error, warning;
    const bool ok = WriteToDisk(m_file, Serialize(m_entries), m_mainIsGood, error, warning);
    if (!warning.empty())
        Log::Warning("Preferences: " + warning);
    if (!ok) {
        Log::Error("Preferences: cannot save " + m_file.string() + ": " + error);
        ++m_flushesFailed;
        return false;
    }
    ++m_flushesSucceeded;
    m_dirty = false;
    m_mainIsGood = true;
    return true;
}

void Preferences::FlushInBackground() {
    WaitForBackgroundFlush();
    if (!m_dirty) {
        return;
    }
    if (m_file.empty()) {
        m_dirty = false;
        return;
    }
    if (!m_saveBlocked.empty()) {
        ++m_flushesFailed;
        return;
    }
    // The entries are copied now, on this thread; turning them into text and
    // the disk work move to the worker.
    if (!m_background)
        m_background = std::make_unique<BackgroundWrite>();
    m_background->Post(m_file, m_entries, m_mainIsGood);
    m_dirty = false;  // memory matches what is being written
}

void Preferences::FlushInBackground(std::vector<DeferredString> entries) {
    WaitForBackgroundFlush();
    if (entries.empty()) {
        FlushInBackground();
        return;
    }
    if (m_file.empty() || !m_saveBlocked.empty()) {
        // Nothing is written: the texts are made here, into memory, as there is no write to
        // hide them behind.
        for (DeferredString& entry : entries) {
            std::string error;
            std::optional<std::string> text =
                entry.make ? entry.make(error) : std::optional<std::string>();
            if (text)
                Set(entry.key, std::move(*text));
            else if (entry.onFailed)
                entry.onFailed(error);
        }
        if (m_file.empty())
            m_dirty = false;
        else
            ++m_flushesFailed;  // a save that could not be made; said once, at load
        return;
    }
    for (const DeferredString& entry : entries)
        m_deferredKeys.insert(entry.key);
    if (!m_background)
        m_background = std::make_unique<BackgroundWrite>();
    m_background->Post(m_file, m_entries, m_mainIsGood, std::move(entries));
    m_dirty = false;  // memory, with the texts being made, matches what is being written
}

bool Preferences::WaitForBackgroundFlush() {
    if (!m_background) {
        return true;
    }
    bool hadJob = false;
    std::string error, warning;
    std::vector<BackgroundWrite::Made> made;
    const bool ok = m_background->Wait(hadJob, error, warning, made);
    if (!hadJob) {
        return true;
    }
    // The made texts become the entries' values, except where this thread changed an entry
    // since the write was posted.
    for (BackgroundWrite::Made& entry : made) {
        const bool current = m_deferredKeys.erase(entry.key) > 0;
        if (entry.text) {
            if (current)
                m_entries.insert_or_assign(std::move(entry.key), Value(std::move(*entry.text)));
        } else if (entry.onFailed) {
            entry.onFailed(entry.error);
        }
    }
    m_deferredKeys.clear();
    if (!warning.empty())
        Log::Warning("Preferences: " + warning);
    if (ok) {
        ++m_flushesSucceeded;
        m_mainIsGood = true;
    } else {
        ++m_flushesFailed;
        Log::Error("Preferences: cannot save " + m_file.string() + ": " + error);
        m_dirty = true;
    }
    return ok;
}

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// The game's folder where SDL_GetPrefPath("", "Gatehop") puts it on Linux, worked out here so
// that a run does not load SDL for it: $XDG_DATA_HOME/Gatehop/, else
// $HOME/.local/share/Gatehop/, each missing folder on the way made with mode 0700. An empty
// variable counts as unset (the base-directory rule; SDL would take an empty XDG_DATA_HOME
// for the root folder). Ends with a separator, as SDL's answer does.
std::optional<std::string> UserPrefPath(std::string* error) {
    std::string path;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) {
        path = xdg;
        path += path.back() == '/' ? "" : "/";
    } else if (home && *home) {
        path = home;
        path += path.back() == '/' ? ".local/share/" : "/.local/share/";
    } else {
        *error = "neither XDG_DATA_HOME nor HOME is set";
        return std::nullopt;
    }
    path += "Gatehop/";
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/')
            continue;
        const std::string folder = path.substr(0, i);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = "cannot create " + folder + ": " + OsError(errno);
            return std::nullopt;
        }
    }
    return path;
}
#else
// SDL_GetPrefPath needs no SDL_Init; it creates the folder and ends it with a separator.
std::optional<std::string> UserPrefPath(std::string* error) {
    if (char* pref = SDL_GetPrefPath("", "Gatehop")) {
        std::string path(pref);
        SDL_free(pref);
        return path;
    }
    *error = SDL_GetError();
    return std::nullopt;
}
#endif

}  // namespace

fs::path Preferences::DefaultDataDir() {
    std::string error;
    if (const std::optional<std::string> pref = UserPrefPath(&error)) {
        fs::path dir(*pref);
        if (!dir.has_filename()) {
            dir = dir.parent_path();
        }
        // Earlier builds saved in "Gatehop/Gatehop" inside the same parent: a player who
        // has progress only there keeps playing on it rather than starting over.
        const fs::path earlier = dir / "Gatehop";
        std::error_code ec;
        if (!fs::exists(dir / "prefs.json", ec) && fs::is_regular_file(earlier / "prefs.json", ec))
            return earlier;
        return dir;
    }
    Log::Warning("Preferences: the system gives no user data folder (" + error +
                 "); using ./gatehop-data");
    return fs::path("./gatehop-data");
}

double JsonNumberFor(float f) {
    char buf[32];
    auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    if (written.ec == std::errc() && std::from_chars(buf, written.ptr, d).ec == std::errc() &&
        std::bit_cast<std::uint32_t>(static_cast<float>(d)) == std::bit_cast<std::uint32_t>(f)) {
        return d;
    }
    return f;
}

}  // namespace host
