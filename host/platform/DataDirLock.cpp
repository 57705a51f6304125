#include "host/platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

std::string OsError(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// The process id the holder wrote into the lock file, or empty.
std::string HolderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return {};
    std::string_view text(buf, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    for (char c : text) {
        if (c < '0' || c > '9')
            return {};
    }
    return std::string(text);
}

}  // namespace

DataDirLock::~DataDirLock() {
    Release();
}

void DataDirLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);  // closing the last descriptor releases the flock
        m_fd = -1;
    }
}

DataDirLock::Result DataDirLock::Acquire(const fs::path& dir, std::string* message) {
    Release();
    auto report = [message](Result result, std::string text) {
        if (message)
            *message = std::move(text);
        return result;
    };
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        return report(Result::Failed,
                      "cannot make the data folder " + dir.string() + ": " + ec.message());
    }
    const fs::path file = dir / kFileName;
    // Never through a symbolic link: the lock file is ours and holds only a process id.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A read-only folder: an existing lock file still serves, read-only.
        fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        return report(Result::Failed,
                      "cannot open the lock file " + file.string() + ": " + OsError(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            const std::string holder = HolderOf(fd);
            ::close(fd);
            return report(Result::InUse,
                          "the data folder " + dir.string() + " is in use by another copy of " +
                              "the game" + (holder.empty() ? "" : " (process " + holder + ")") +
                              "; quit it first, or pass --data-dir with another folder");
        }
        ::close(fd);
        return report(Result::Failed, "cannot lock " + file.string() + ": " + OsError(err));
    }
    // The holder's process id, for the message a second copy gives.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (writable && ::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    m_fd = fd;
    return Result::Locked;
}

}  // namespace host
