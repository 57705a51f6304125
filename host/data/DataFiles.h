#pragma once
// Where the game's data lives and the rules every data path obeys.
//
// The assets root holds scenes/ (scene files), resources/ (templates) and the
// asset files. Paths in data and in calls are relative to their folder, use
// '/' and plain segments; a path that could leave its folder (absolute, "..",
// ".", backslashes, a drive or URL form, control characters) is refused.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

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

}  // namespace DataFiles
}  // namespace host
