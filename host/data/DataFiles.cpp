#include "host/data/DataFiles.h"

#include <system_error>

#include "host/data/Assets.h"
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
}  // namespace

const std::filesystem::path& AssetsRoot() {
    return RootStorage();
}

void SetAssetsRoot(std::filesystem::path root) {
    RootStorage() = std::move(root);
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

bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    // Only a regular file is read, and the open never blocks: a pipe or a device under an
    // asset's name must not hang the game.
    std::error_code ec;
    if (ReadWholeFile(file, kMaxFileBytes, out, ec))
        return true;
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        error = "file not found";
    else if (ec == std::errc::file_too_large)
        error = "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    else
        error = "the file cannot be read: " + ec.message();
    return false;
}

std::string WithJsonExtension(std::string_view path) {
    std::string out(path);
    if (out.size() < 5 || out.compare(out.size() - 5, 5, ".json") != 0)
        out += ".json";
    return out;
}

}  // namespace DataFiles
}  // namespace host
