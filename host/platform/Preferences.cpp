#include "host/platform/Preferences.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>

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

struct LoadResult {
    enum class Status { Loaded, Missing, Unreadable, Damaged };
    Status status = Status::Missing;
    std::string problem;  // for Unreadable and Damaged
    std::map<std::string, std::variant<int, float, std::string>, std::less<>> entries;
    int skipped = 0;  // bad entries left out of a Loaded file (each one logged)
};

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
    result.status = LoadResult::Status::Damaged;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        result.problem = "the file is empty";
        return result;
    }
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        result.problem = std::string("not valid JSON: ") + e.what();
        return result;
    }
    if (!doc.is_object()) {
        result.problem = std::string("the top level is not a JSON object but ") + doc.type_name();
        return result;
    }
    result.status = LoadResult::Status::Loaded;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::string problem;
        if (auto value = ParseEntry(it.value(), problem)) {
            result.entries.emplace(it.key(), std::move(*value));
        } else {
            ++result.skipped;
            Log::Error("Preferences: " + file.string() + ": skipped entry \"" + it.key() +
                       "\": " + problem);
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

// Moves a damaged file to "<file>.corrupt-<UTC time>" (never over an earlier one) so it can
// be looked at later. Returns a note for the log about where it went.
std::string SetAside(const fs::path& file) {
    const fs::path base = WithSuffix(file, ".corrupt-" + UtcStamp());
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
        target = WithSuffix(base, "-" + std::to_string(n));
    }
    fs::rename(file, target, ec);
    if (ec) {
        return "could not move it aside: " + ec.message();
    }
    return "kept it as " + target.string();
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
    if (main.status == Status::Loaded) {
        m_entries = std::move(main.entries);
        m_mainIsGood = main.skipped == 0;
        m_dirty = !m_mainIsGood;
        return;
    }
    if (main.status == Status::Damaged) {
        Log::Error("Preferences: cannot use " + m_file.string() + ": " + main.problem + "; " +
                   SetAside(m_file));
    } else if (main.status == Status::Unreadable) {
        Log::Error("Preferences: cannot read " + m_file.string() + ": " + main.problem);
    }
    // What is left at the main path (if anything) must not become the backup.
    m_mainIsGood = false;
    m_dirty = main.status != Status::Missing;

    LoadResult bak = LoadFrom(backup);
    if (bak.status == Status::Loaded) {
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

void Preferences::Set(std::string_view key, Value value) {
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
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return;
    }
    m_entries.erase(it);
    m_dirty = true;
}

void Preferences::DeleteAll() {
    if (m_entries.empty()) {
        return;
    }
    m_entries.clear();
    m_dirty = true;
}

// One long-lived worker: starting a thread per save cost more than the save.
// It takes one write at a time; the store waits for a write before posting
// the next, so writes reach the disk in order.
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

    void Post(fs::path file, Entries entries, fs::path backup) {
        {
            std::lock_guard lock(m_mutex);
            m_job = Job{std::move(file), std::move(entries), std::move(backup)};
            m_pending = true;
        }
        m_wake.notify_all();
    }

    // Waits for the posted write, if any; false with `error` when it failed.
    bool Wait(bool& hadJob, std::string& error) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_pending; });
        hadJob = m_finished;
        m_finished = false;
        error = std::move(m_error);
        m_error.clear();
        return m_ok;
    }

private:
    struct Job {
        fs::path file;
        Entries entries;
        fs::path backup;
    };

    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_pending; });
            if (!m_pending)
                return;  // stopping with nothing left to write
            Job job = std::move(m_job);
            lock.unlock();
            std::string error;
            const bool ok =
                WriteFileAtomically(job.file, Serialize(job.entries), job.backup, &error);
            lock.lock();
            m_ok = ok;
            m_error = std::move(error);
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
    std::string error;
    const fs::path backup = m_mainIsGood ? WithSuffix(m_file, ".bak") : fs::path();
    if (!WriteFileAtomically(m_file, Serialize(m_entries), backup, &error)) {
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
    // The entries are copied now, on this thread; turning them into text and
    // the disk work move to the worker.
    const fs::path backup = m_mainIsGood ? WithSuffix(m_file, ".bak") : fs::path();
    if (!m_background)
        m_background = std::make_unique<BackgroundWrite>();
    m_background->Post(m_file, m_entries, backup);
    m_dirty = false;  // memory matches what is being written
}

bool Preferences::WaitForBackgroundFlush() {
    if (!m_background) {
        return true;
    }
    bool hadJob = false;
    std::string error;
    const bool ok = m_background->Wait(hadJob, error);
    if (!hadJob) {
        return true;
    }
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

fs::path Preferences::DefaultDataDir() {
    // SDL_GetPrefPath needs no SDL_Init; it creates the folder and ends it with a separator.
    if (char* pref = SDL_GetPrefPath("", "Gatehop")) {
        fs::path dir(pref);
        SDL_free(pref);
        if (!dir.has_filename()) {
            dir = dir.parent_path();
        }
        return dir;
    }
    Log::Warning(std::string("Preferences: the system gives no user data folder (") +
                 SDL_GetError() + "); using ./gatehop-data");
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

bool ReadWholeFile(const fs::path& file, std::size_t maxBytes, std::string& out,
                   std::error_code& ec) {
    ec.clear();
    out.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ec.assign(errno, std::generic_category());
            break;
        }
        if (n == 0) {
            break;
        }
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ec = std::make_error_code(std::errc::file_too_large);
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (ec) {
        out.clear();
    }
    return !ec;
}

bool WriteFileAtomically(const fs::path& file, std::string_view contents, const fs::path& backup,
                         std::string* error) {
    auto fail = [error](std::string message) {
        if (error) {
            *error = std::move(message);
        }
        return false;
    };
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            return fail("cannot create folder " + dir.string() + ": " + ec.message());
        }
    }

    const fs::path tmp = WithSuffix(file, ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return fail("cannot create " + tmp.string() + ": " + OsError(errno));
    }
    auto failAndRemove = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        return fail(std::string("cannot ") + what + " " + tmp.string() + ": " + OsError(err));
    };
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int err = errno;
            ::close(fd);
            return failAndRemove("write", err);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave
    // a complete-looking but empty file.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return failAndRemove("sync", err);
    }
    if (::close(fd) != 0) {
        return failAndRemove("close", errno);
    }

    // Between these two renames the main file is missing and the backup holds the old
    // content; readers fall back to the backup, so every moment has a readable copy.
    if (!backup.empty() && ::rename(file.c_str(), backup.c_str()) != 0 && errno != ENOENT) {
        Log::Warning("could not keep " + file.string() + " as " + backup.string() + ": " +
                     OsError(errno));
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace " + file.string() + ": " + OsError(err));
    }
    // Make the renames themselves durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0) {
        Log::Warning("could not sync folder " + dir.string() + " (" + OsError(errno) + "); " +
                     file.string() + " may not survive a power cut");
    }
    if (dfd >= 0) {
        ::close(dfd);
    }
    return true;
}

}  // namespace host
