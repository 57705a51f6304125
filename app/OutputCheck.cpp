/*
 * Finds out whether outputs can be written by trying the steps a write would need: making the
 * folder, asking for access and opening the file. CheckOutputs goes through the named files and
 * then the screenshot folder, and stops at the first failure. CanWriteFile hands the parent folder
 * to CanWriteFolder, and the reason travels back through the `why` pointer. Folders made on the
 * way stay on disk.
 */
#include "app/OutputCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "app/Options.h"

namespace gatehop {

namespace fs = std::filesystem;

namespace {

// Returns false in every case, so a caller can record the reason and leave in one statement; `why`
// may be null.
bool Fail(std::string* why, std::string text) {
    if (why)
        *why = std::move(text);
    return false;
}

std::string OsError(int err) {
    return std::error_code(err, std::generic_category()).message();
}

}  // namespace

bool CanWriteFolder(const fs::path& dir, std::string* why) {
    std::error_code ec;
    // Looks at the entry itself without following a link, so a dangling link counts as present: no
    // folder is made, and the next test reports that it is not one.
    if (!fs::exists(fs::symlink_status(dir, ec))) {
        fs::create_directories(dir, ec);
        if (ec)
            return Fail(why, "cannot make the folder '" + dir.string() + "': " + ec.message());
    }
    if (!fs::is_directory(dir, ec))
        return Fail(why, "'" + dir.string() + "' is not a folder");
    // Creating an entry in a folder takes search permission as well as write permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return Fail(why, "cannot write in the folder '" + dir.string() + "': " + OsError(errno));
    return true;
}

bool CanWriteFile(const fs::path& path, std::string* why) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    // This status follows links, unlike `st`, so a link to a folder is refused too.
    if (fs::is_directory(fs::status(path, ec)))
        return Fail(why, "it is a folder");
    // A bare name such as "run.json" has no parent part and belongs to the current folder.
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!CanWriteFolder(dir, why))
        return false;
    // Opened for writing without truncating what is there, and without blocking on a FIFO;
    // a file made only for the check is removed again, so a failed run leaves none.
    const bool existed = fs::exists(st);
    // O_EXCL makes the open fail if something appeared at the path since the look above, so the
    // unlink below applies only to a file that this call created.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | (existed ? 0 : O_CREAT | O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0)
        return Fail(why, OsError(errno));
    ::close(fd);
    if (!existed)
        ::unlink(path.c_str());
    return true;
}

std::string CheckOutputs(const Options& o) {
    const std::pair<std::string_view, const std::string*> files[] = {
        {"--report", &o.reportFile},
        {"--screenshot", &o.screenshotFile},
        {"--record-input", &o.recordInputFile},
        {"--record-audio", &o.recordAudioFile},
        {"--frame-times", &o.frameTimesFile},
    };
    std::string why;
    for (const auto& [option, file] : files) {
        if (!file->empty() && !CanWriteFile(*file, &why))
            return std::string(option) + " '" + *file + "' cannot be written: " + why;
    }
    if (!o.screenshotDir.empty() && !CanWriteFolder(o.screenshotDir, &why))
        return "--screenshot-dir '" + o.screenshotDir + "' cannot be written: " + why;
    return {};
}

}  // namespace gatehop
