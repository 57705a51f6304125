#include "host/data/DataFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <unordered_map>

#include "host/data/Assets.h"
#include "host/data/JsonRead.h"
#include "host/data/Resources.h"
#include "host/data/SceneFile.h"
#include "host/platform/FileAccess.h"

#ifndef GATEHOP_DEFAULT_ASSETS_DIR
#define GATEHOP_DEFAULT_ASSETS_DIR "assets"
#endif

namespace host {

namespace {
std::filesystem::path& RootStorage() {
    static std::filesystem::path root = GATEHOP_DEFAULT_ASSETS_DIR;
    return root;
}

// The assets root held open, so that the files under it are opened relative to it and the
// lookup of the root's own folders is saved on each. Opened on first use, closed when the
// root changes; -1 when it cannot be opened (the files are then opened by their whole path).
// Nothing to destroy at exit, so a read during static destruction still finds it.
struct RootFolder {
    std::mutex mutex;
    int fd = -1;
    bool opened = false;
    void Close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        opened = false;
    }
};
RootFolder& HeldRoot() {
    static RootFolder root;
    return root;
}
}  // namespace

const std::filesystem::path& AssetsRoot() {
    return RootStorage();
}

void SetAssetsRoot(std::filesystem::path root) {
    RootStorage() = std::move(root);
    {
        RootFolder& held = HeldRoot();
        std::lock_guard lock(held.mutex);
        held.Close();
    }
    DataFiles::DropPrefetched();
    SceneFiles::Clear();
    Assets::UnloadAll();
}

namespace DataFiles {

bool IsSafeRelativePath(std::string_view path, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.empty())
        return fail("the path is empty");
    if (path.size() > kMaxPathLength)
        return fail("the path is too long");
    if (path.front() == '/')
        return fail("absolute paths are not allowed");
    for (char c : path) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\')
            return fail("backslashes are not allowed");
        if (c == ':')
            return fail("drive and URL forms are not allowed");
        if (u < 0x20 || u == 0x7f)
            return fail("control characters are not allowed");
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view segment = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty())
            return fail("empty path segments are not allowed");
        if (segment == "." || segment == "..")
            return fail("'.' and '..' are not allowed");
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

namespace {

// The reason ReadTextFile gives for a read that failed with `ec`.
std::string ReadError(const std::error_code& ec) {
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return "file not found";
    if (ec == std::errc::file_too_large)
        return "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return "the file cannot be read: " + ec.message();
}

// ReadTextFile of `AssetsRoot() / label`, opened relative to the held root folder. A label
// not found there is looked up by its whole path too, so that a root folder removed and made
// again is still read.
bool ReadAssetsText(std::string_view label, std::string& out, std::string& error) {
    const std::string relative(label);
    {
        RootFolder& held = HeldRoot();
        std::lock_guard lock(held.mutex);
        if (!held.opened) {
            held.opened = true;
            held.fd = ::open(AssetsRoot().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        std::error_code ec;
        if (held.fd >= 0) {
            if (ReadWholeFileAt(held.fd, relative.c_str(), kMaxFileBytes, out, ec))
                return true;
            if (ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
                error = ReadError(ec);
                return false;
            }
        }
    }
    return ReadTextFile(AssetsRoot() / relative, out, error);
}

}  // namespace

bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    // Only a regular file is read, and the open never blocks: a pipe or a device under an
    // asset's name must not hang the game.
    std::error_code ec;
    if (ReadWholeFile(file, kMaxFileBytes, out, ec))
        return true;
    error = ReadError(ec);
    return false;
}

std::string WithJsonExtension(std::string_view path) {
    std::string out(path);
    if (out.size() < 5 || out.compare(out.size() - 5, 5, ".json") != 0)
        out += ".json";
    return out;
}

// ---------------------------------------------------------------- prefetch

namespace {

// A prefetch never queues more files than this, whatever its files name.
constexpr size_t kMaxPrefetchFiles = 1024;

// One file read ahead: queued, being parsed, or parsed and waiting to be taken.
struct Prefetched {
    enum class Stage { Queued, Parsing, Done } stage = Stage::Queued;
    bool dropped = false;  // being parsed when its results were dropped: discarded when done
    JsonFileStatus status = JsonFileStatus::Ok;
    JsonDocument doc;
    std::string error;
};

// One lock for every prefetch and the registry of them: the main thread takes it only
// to look a file up, the workers between files.
std::mutex& PrefetchMutex() {
    static std::mutex mutex;
    return mutex;
}
std::condition_variable& PrefetchChanged() {
    static std::condition_variable changed;
    return changed;
}

// The status of a file read with `read` (true when it gave the text) and then parsed.
template <class Read>
JsonFileStatus ReadAndParseWith(Read&& read, JsonDocument& out, std::string& error) {
    std::string text;
    if (!read(text))
        return JsonFileStatus::ReadFailed;
    if (!ParseJson(std::move(text), out, error))
        return JsonFileStatus::ParseFailed;
    return JsonFileStatus::Ok;
}

JsonFileStatus ReadAndParse(const std::filesystem::path& file, JsonDocument& out,
                            std::string& error) {
    return ReadAndParseWith([&](std::string& text) { return ReadTextFile(file, text, error); }, out,
                            error);
}

// The labels of the data files a parsed file may name: its templates, and any string that
// is a safe path with a folder (an asset reference). Whether such a file exists is checked
// by the caller.
void CollectNamedFiles(const JsonValue& j, std::vector<std::string>& out) {
    if (j.IsObject()) {
        for (const auto& [key, value] : j.Members()) {
            if (key == "template" && value.IsString()) {
                const std::string_view path = value.Str();
                if (IsSafeRelativePath(path))
                    out.push_back("resources/" + WithJsonExtension(path));
            } else {
                CollectNamedFiles(value, out);
            }
        }
    } else if (j.IsArray()) {
        for (const JsonValue& item : j.Elements())
            CollectNamedFiles(item, out);
    } else if (j.IsString()) {
        const std::string_view path = j.Str();
        if (path.find('/') != std::string_view::npos && IsSafeRelativePath(path))
            out.push_back(WithJsonExtension(path));
    }
}

}  // namespace

struct JsonPrefetch::State {
    std::filesystem::path root;
    std::deque<std::string> queue;                      // keys, next first
    std::set<std::string> seen;                         // every key ever queued
    std::unordered_map<std::string, Prefetched> files;  // by key: the file's full path
    bool stop = false;

    static std::string KeyOf(const std::filesystem::path& file) { return file.string(); }
    // Records `key` as queued; false when it was seen before or the prefetch is full.
    bool Enter(const std::string& key) {
        if (seen.size() >= kMaxPrefetchFiles || !seen.insert(key).second)
            return false;
        files[key];
        return true;
    }
    // Queues `labels` at the front, in their order, when not seen before.
    void QueueFront(const std::filesystem::path& under, const std::vector<std::string>& labels);
    // Forgets every file; one being parsed is discarded when done.
    void Drop();
    void Run();
};

namespace {
std::vector<JsonPrefetch::State*>& Registry() {
    static std::vector<JsonPrefetch::State*> registry;
    return registry;
}
}  // namespace

void JsonPrefetch::State::QueueFront(const std::filesystem::path& under,
                                     const std::vector<std::string>& labels) {
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        if (std::string key = KeyOf(under / *it); Enter(key))
            queue.push_front(std::move(key));
    }
}

void JsonPrefetch::State::Drop() {
    queue.clear();
    seen.clear();
    for (auto it = files.begin(); it != files.end();) {
        if (it->second.stage == Prefetched::Stage::Parsing) {
            it->second.dropped = true;
            ++it;
        } else {
            it = files.erase(it);
        }
    }
}

void JsonPrefetch::State::Run() {
    std::unique_lock lock(PrefetchMutex());
    for (;;) {
        PrefetchChanged().wait(lock, [this] { return stop || !queue.empty(); });
        if (stop)
            return;
        const std::string key = queue.front();
        queue.pop_front();
        files[key].stage = Prefetched::Stage::Parsing;
        const std::filesystem::path under = root;
        lock.unlock();

        Prefetched parsed;
        parsed.stage = Prefetched::Stage::Done;
        parsed.status = ReadAndParse(key, parsed.doc, parsed.error);
        std::vector<std::string> named;
        if (parsed.status == JsonFileStatus::Ok)
            CollectNamedFiles(parsed.doc.Root(), named);
        std::vector<std::string> present;
        for (const std::string& label : named) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(under / label, ec))
                present.push_back(label);
        }

        lock.lock();
        auto it = files.find(key);
        if (it != files.end() && it->second.dropped) {
            files.erase(it);
        } else {
            files[key] = std::move(parsed);
            QueueFront(under, present);
        }
        PrefetchChanged().notify_all();
    }
}

JsonPrefetch::JsonPrefetch() : m_state(std::make_shared<State>()) {
    {
        std::lock_guard lock(PrefetchMutex());
        Registry().push_back(m_state.get());
    }
    m_worker = std::thread([state = m_state] { state->Run(); });
}

JsonPrefetch::~JsonPrefetch() {
    {
        std::lock_guard lock(PrefetchMutex());
        m_state->stop = true;
        std::erase(Registry(), m_state.get());
    }
    PrefetchChanged().notify_all();
    m_worker.join();
}

void JsonPrefetch::Add(const std::filesystem::path& root, const std::vector<std::string>& labels) {
    {
        std::lock_guard lock(PrefetchMutex());
        State& state = *m_state;
        if (state.root != root) {
            // Files of another root are never asked for again: start afresh.
            state.Drop();
            state.root = root;
        }
        for (const std::string& label : labels) {
            if (std::string key = State::KeyOf(root / label); state.Enter(key))
                state.queue.push_back(std::move(key));
        }
    }
    PrefetchChanged().notify_all();
}

size_t JsonPrefetch::Pending() const {
    std::lock_guard lock(PrefetchMutex());
    return static_cast<size_t>(
        std::count_if(m_state->files.begin(), m_state->files.end(),
                      [](const auto& entry) { return !entry.second.dropped; }));
}

void JsonPrefetch::WaitUntilParsed() const {
    std::unique_lock lock(PrefetchMutex());
    const State& state = *m_state;
    PrefetchChanged().wait(lock, [&state] {
        return state.queue.empty() &&
               std::none_of(state.files.begin(), state.files.end(), [](const auto& entry) {
                   return entry.second.stage == Prefetched::Stage::Parsing;
               });
    });
}

void JsonPrefetch::Drop() {
    std::lock_guard lock(PrefetchMutex());
    m_state->Drop();
}

void DropPrefetched() {
    std::lock_guard lock(PrefetchMutex());
    for (JsonPrefetch::State* state : Registry()) {
        state->Drop();
    }
}

namespace {

// Takes the file named by `key()` from a prefetch that parsed it: true with its results. A
// copy not finished is given up (the caller then reads the file itself, never waiting on the
// worker); the key is made only when some prefetch holds files.
template <class Key>
bool TakePrefetched(const Key& key, JsonDocument& out, std::string& error, JsonFileStatus& status) {
    std::lock_guard lock(PrefetchMutex());
    const auto& registry = Registry();
    if (std::all_of(registry.begin(), registry.end(),
                    [](const JsonPrefetch::State* state) { return state->files.empty(); })) {
        return false;
    }
    const std::string name = key();
    for (JsonPrefetch::State* state : registry) {
        auto it = state->files.find(name);
        if (it == state->files.end() || it->second.dropped)
            continue;
        Prefetched& entry = it->second;
        if (entry.stage == Prefetched::Stage::Done) {
            out = std::move(entry.doc);
            error = std::move(entry.error);
            status = entry.status;
            state->files.erase(it);
            return true;
        }
        // Not parsed yet: reading it here never waits on the worker (which may not even
        // be running now); its copy, if it is on it, is thrown away.
        if (entry.stage == Prefetched::Stage::Queued) {
            std::erase(state->queue, name);
            state->files.erase(it);
        } else {
            entry.dropped = true;
        }
        break;
    }
    return false;
}

}  // namespace

JsonFileStatus ReadJsonFile(const std::filesystem::path& file, JsonDocument& out,
                            std::string& error) {
    JsonFileStatus status = JsonFileStatus::Ok;
    if (TakePrefetched([&file] { return JsonPrefetch::State::KeyOf(file); }, out, error, status))
        return status;
    return ReadAndParse(file, out, error);
}

JsonFileStatus ReadAssetsJsonFile(std::string_view label, JsonDocument& out, std::string& error) {
    JsonFileStatus status = JsonFileStatus::Ok;
    auto key = [label] {
        // The text of AssetsRoot() / label, made without splitting it into a path.
        if (label.starts_with('/'))
            return std::string(label);
        std::string joined = AssetsRoot().native();
        if (!joined.empty() && joined.back() != '/')
            joined += '/';
        return joined.append(label);
    };
    if (TakePrefetched(key, out, error, status))
        return status;
    return ReadAndParseWith([&](std::string& text) { return ReadAssetsText(label, text, error); },
                            out, error);
}

}  // namespace DataFiles
}  // namespace host
