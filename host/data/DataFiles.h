#pragma once
// Where the game's data lives and the rules every data path obeys.
//
// The assets root holds scenes/ (scene files), resources/ (templates) and the
// asset files. Paths in data and in calls are relative to their folder, use
// '/' and plain segments; a path that could leave its folder (absolute, "..",
// ".", backslashes, a drive or URL form, control characters) is refused.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/data/JsonDoc.h"

namespace host {

// The assets root. Default: the build's asset folder (GATEHOP_DEFAULT_ASSETS_DIR).
const std::filesystem::path& AssetsRoot();
// Points the host at another assets root; forgets every cached scene, template and asset.
void SetAssetsRoot(std::filesystem::path root);

namespace DataFiles {

// Input limits, so that no file can exhaust the stack or memory.
inline constexpr size_t kMaxFileBytes = 8u << 20;
inline constexpr int kMaxJsonDepth = 192;         // nesting of arrays and objects
inline constexpr int kMaxHierarchyDepth = 64;     // object nesting, templates included
inline constexpr int kMaxObjectsPerFile = 20000;  // templates expanded
inline constexpr int kMaxTemplateNesting = 16;    // templates inside templates
inline constexpr int kMaxValueDepth = 32;         // records and lists inside a field
inline constexpr size_t kMaxListLength = 65536;
inline constexpr size_t kMaxPathLength = 256;

// True when `path` is a non-empty relative path of plain segments that stays
// inside its folder; otherwise false with the reason in `*why`.
bool IsSafeRelativePath(std::string_view path, std::string* why = nullptr);

// Reads a whole file of at most kMaxFileBytes; false with the reason in `error`.
bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error);

// `path` with ".json" appended unless it already ends so.
std::string WithJsonExtension(std::string_view path);

// What ReadJsonFile found.
enum class JsonFileStatus { Ok, ReadFailed, ParseFailed };

// Reads and parses a data file (ReadTextFile, then ParseJson); the reason in `error` when it
// fails. When a JsonPrefetch has parsed the file, its copy is taken instead; one it has not
// finished is read here without waiting for the worker. The result and the error are the
// same either way.
JsonFileStatus ReadJsonFile(const std::filesystem::path& file, JsonDocument& out,
                            std::string& error);
// ReadJsonFile(AssetsRoot() / label, ...), with the same result and error: the file is opened
// relative to the assets root, which is held open (and let go by SetAssetsRoot), so neither a
// path is built nor the root's own folders looked up again for each file.
JsonFileStatus ReadAssetsJsonFile(std::string_view label, JsonDocument& out, std::string& error);

// Reads and parses data files on a worker thread ahead of their use, so that ReadJsonFile on
// the main thread finds them parsed and only the objects are left to build. The worker
// touches nothing but the files and its own records; each file it parsed is handed out once,
// and what nobody took is dropped with the prefetch. Owned by the scene manager.
class JsonPrefetch {
public:
    JsonPrefetch();
    // Stops the worker after the file it is on and drops what nobody took.
    ~JsonPrefetch();
    JsonPrefetch(const JsonPrefetch&) = delete;
    JsonPrefetch& operator=(const JsonPrefetch&) = delete;

    // Queues files (labels under `root`, e.g. "scenes/Chunk.json") behind those queued. The
    // files a parsed file names (a template, or a string that is the path of a data file
    // under `root`) are queued right after it, so they are ready in the order a build wants
    // them. A file is parsed at most once per prefetch.
    void Add(const std::filesystem::path& root, const std::vector<std::string>& labels);
    // Files parsed and not taken yet, plus those queued or being parsed.
    size_t Pending() const;
    // Blocks until the worker has nothing queued and nothing in hand (tests and tools).
    void WaitUntilParsed() const;
    // Drops what was parsed and not taken, and what is queued; the worker stays for more.
    void Drop();

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::thread m_worker;
};

// Drops what every prefetch parsed and has queued (the files may change with a new assets root).
void DropPrefetched();

}  // namespace DataFiles
}  // namespace host
