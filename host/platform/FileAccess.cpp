#include "host/platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include "host/core/Log.h"

namespace host {

namespace fs = std::filesystem;

namespace {

class FileErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "gatehop.file"; }
    std::string message(int) const override {
        return "not a regular file (a pipe, a device or a socket)";
    }
};

std::string OsError(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Writes all of `data` to `fd`, retrying after signals and short writes; errno on failure.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A new file at `path`, created exclusively: never an existing file, never through a
// symbolic link. -1 with errno set on failure.
int CreateExclusive(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

std::uint64_t SplitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t ProcessSeed() {
    std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) << 32;
    seed ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // The pid and the clock still tell processes and runs apart.
    }
    return seed;
}

bool IsHexDigits(std::string_view text) {
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = c >= 'a' && c <= 'f';
        if (!digit && !letter)
            return false;
    }
    return true;
}

// Copies the regular file `from` into a new synced temporary beside `copy` and renames it over
// `copy`; for file systems without hard links.
bool CopyBytes(const fs::path& from, const fs::path& copy, std::string& error) {
    std::error_code ec;
    const int in = OpenRegularFileForReading(from, ec);
    if (in < 0) {
        error = "cannot read " + from.string() + ": " + ec.message();
        return false;
    }
    const fs::path tmp = TemporaryNameFor(copy);
    const int out = CreateExclusive(tmp);
    if (out < 0) {
        error = "cannot create " + tmp.string() + ": " + OsError(errno);
        ::close(in);
        return false;
    }
    char buf[64 * 1024];
    bool ok = true;
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            err = errno;
            break;
        }
        if (!WriteAll(out, buf, static_cast<std::size_t>(n))) {
            ok = false;
            err = errno;
            break;
        }
    }
    ::close(in);
    if (ok && ::fsync(out) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), copy.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = "cannot copy " + from.string() + " to " + copy.string() + ": " + OsError(err);
    }
    return ok;
}

}  // namespace

std::error_code NotARegularFileError() {
    static const FileErrorCategory category;
    return std::error_code(1, category);
}

namespace {

// OpenRegularFileForReading, giving the size the file had when opened; with
// `keepNonBlocking` the descriptor keeps its non-blocking flag, which saves a caller that
// only reads the file whole and closes it two calls (reads of a regular file never wait).
int OpenRegularFile(int dirFd, const char* file, std::error_code& ec, off_t* size,
                    bool keepNonBlocking) {
    ec.clear();
    // Non-blocking, so that opening a pipe without a writer (or a device) returns at once; the
    // type check below refuses them.
    const int fd = ::openat(dirFd, file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        ec.assign(errno, std::generic_category());
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec.assign(errno, std::generic_category());
    } else if (S_ISDIR(st.st_mode)) {
        ec = std::make_error_code(std::errc::is_a_directory);
    } else if (!S_ISREG(st.st_mode)) {
        ec = NotARegularFileError();
    }
    if (ec) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; clear the flag all the same, so the
    // descriptor behaves as an ordinary one.
    if (!keepNonBlocking) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (size)
        *size = st.st_size;
    return fd;
}

}  // namespace

int OpenRegularFileForReading(const fs::path& file, std::error_code& ec) {
    return OpenRegularFile(AT_FDCWD, file.c_str(), ec, nullptr, false);
}

bool ReadWholeFile(const fs::path& file, std::size_t maxBytes, std::string& out,
                   std::error_code& ec) {
    return ReadWholeFileAt(AT_FDCWD, file.c_str(), maxBytes, out, ec);
}

bool ReadWholeFileAt(int dirFd, const char* file, std::size_t maxBytes, std::string& out,
                     std::error_code& ec) {
    out.clear();
    off_t opened = 0;
    const int fd = OpenRegularFile(dirFd, file, ec, &opened, true);
    if (fd < 0)
        return false;
    // Read straight into the text, sized for what the file held when opened and one byte
    // more, so that a file read whole ends with a short read; one that grows meanwhile
    // gets more room.
    std::size_t size = std::min(static_cast<std::size_t>(std::max<off_t>(opened, 0)), maxBytes);
    out.resize(size + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (out.size() > maxBytes) {
                ec = std::make_error_code(std::errc::file_too_large);
                break;
            }
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ec.assign(errno, std::generic_category());
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        // A short read that leaves exactly the size the file had when opened is its end; the
        // read that would only confirm it is saved. A file whose size says nothing (as under
        // /proc) or that changed reads on to the end.
        if (got == static_cast<std::size_t>(opened) && got < out.size())
            break;
    }
    ::close(fd);
    if (!ec && got > maxBytes)
        ec = std::make_error_code(std::errc::file_too_large);
    if (ec) {
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

fs::path TemporaryNameFor(const fs::path& file) {
    static std::atomic<std::uint64_t> counter{ProcessSeed()};
    const std::uint64_t token = SplitMix64(counter.fetch_add(1));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(token));
    fs::path tmp = file;
    tmp += std::string(".") + hex + ".tmp";
    return tmp;
}

bool IsTemporaryNameOf(std::string_view name, std::string_view target) {
    if (!name.starts_with(target) || !name.ends_with(".tmp"))
        return false;
    std::string_view middle = name.substr(target.size());
    middle.remove_suffix(4);  // ".tmp"
    if (middle.empty())
        return true;  // "<target>.tmp", as earlier versions named it
    return middle.size() == 17 && middle[0] == '.' && IsHexDigits(middle.substr(1));
}

bool KeepCopyOf(const fs::path& from, const fs::path& copy, std::string* error) {
    std::string problem;
    const fs::path tmp = TemporaryNameFor(copy);
    // A second name for the same data costs no copy; the link is made under a fresh name and
    // renamed, so `copy` is replaced atomically. Links follow a symbolic link at `from`.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (::rename(tmp.c_str(), copy.c_str()) == 0)
            return true;
        problem = "cannot rename " + tmp.string() + " to " + copy.string() + ": " + OsError(errno);
        ::unlink(tmp.c_str());
    } else if (errno == ENOENT) {
        problem = "cannot link " + from.string() + ": " + OsError(errno);
    } else if (CopyBytes(from, copy, problem)) {
        return true;  // a file system without hard links
    }
    if (error)
        *error = std::move(problem);
    return false;
}

bool SyncFolder(const fs::path& dir, std::string* error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (error)
            *error = "cannot sync folder " + dir.string() + ": " + OsError(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomically(const fs::path& file, std::string_view contents, const fs::path& backup,
                         std::string* error, std::string* warning, bool syncFolder) {
    auto fail = [error](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    auto warn = [warning](const std::string& message) {
        if (warning) {
            if (!warning->empty())
                *warning += "; ";
            *warning += message;
        } else {
            Log::Warning(message);
        }
    };
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec)
            return fail("cannot create folder " + dir.string() + ": " + ec.message());
    }

    fs::path tmp;
    int fd = -1;
    // A name already taken (a left-over of a crash, or a planted file) is never reused: a
    // fresh name is drawn instead.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = TemporaryNameFor(file);
        fd = CreateExclusive(tmp);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail("cannot create " + tmp.string() + ": " + OsError(errno));
    auto failAndRemove = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        return fail(std::string("cannot ") + what + " " + tmp.string() + ": " + OsError(err));
    };
    if (!WriteAll(fd, contents.data(), contents.size())) {
        const int err = errno;
        ::close(fd);
        return failAndRemove("write", err);
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave
    // a complete-looking but empty file.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return failAndRemove("sync", err);
    }
    if (::close(fd) != 0)
        return failAndRemove("close", errno);

    // The backup is made beside the current file, which stays in place: there is no instant
    // without a complete file under the main name.
    if (!backup.empty()) {
        std::string problem;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && !KeepCopyOf(file, backup, &problem))
            warn("could not keep " + file.string() + " as " + backup.string() + ": " + problem);
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace " + file.string() + ": " + OsError(err));
    }
    // Make the rename (and the backup's link) durable.
    std::string problem;
    if (syncFolder && !SyncFolder(dir, &problem))
        warn(problem + "; " + file.string() + " may not survive a power cut");
    return true;
}

}  // namespace host
