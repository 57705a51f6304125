#pragma once
// One running copy of the game per data folder. Each copy writes its whole store when it
// saves, so two copies on one folder would erase each other's progress; the first copy takes
// an exclusive lock (flock) on "gatehop.lock" in the folder and holds it for its whole run,
// and a second copy is refused. The lock goes with the process, so a crash or a kill never
// leaves the folder locked.
//
// Used by the executable before it boots the game over a data folder.

#include <filesystem>
#include <string>

namespace host {

class DataDirLock {
public:
    // The lock file's name inside the data folder.
    static constexpr const char* kFileName = "gatehop.lock";

    enum class Result {
        Locked,  // this process holds the folder
        InUse,   // another process holds it
        Failed,  // no lock could be taken (the folder cannot be made, or it is read-only)
    };

    DataDirLock() = default;
    // Releases the lock.
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock on `dir` (created when missing), without waiting. On InUse and Failed,
    // `*message` (when not null) says which folder and why; for InUse it names the other
    // process when the lock file tells it. A lock already held by this object is released
    // first.
    Result Acquire(const std::filesystem::path& dir, std::string* message);
    // Whether this object holds a lock.
    bool Held() const { return m_fd >= 0; }
    void Release();

private:
    int m_fd = -1;
};

}  // namespace host
