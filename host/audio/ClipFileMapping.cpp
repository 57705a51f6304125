#include "host/audio/ClipFileMapping.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace host {

namespace {

// The mapped ranges the bus-error guard may repair. A fixed table of atomics, because the
// guard runs in a signal handler, on whichever thread read the lost page.
struct GuardSlot {
    std::atomic<bool> used{false};
    std::atomic<uintptr_t> begin{0};  // 0 while the slot is being filled or emptied
    std::atomic<uintptr_t> end{0};
    std::atomic<const char*> name{nullptr};
    std::atomic<bool> cutShort{false};
};

constexpr int kGuardSlots = 256;
GuardSlot g_slots[kGuardSlots];
struct sigaction g_previousBusAction;
uintptr_t g_pageSize = 4096;

void WriteAll(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Hands a bus error that is not a lost clip page to whoever handled it before.
void PassOn(int sig, siginfo_t* info, void* context) {
    const struct sigaction& prev = g_previousBusAction;
    if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
        prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
        prev.sa_handler(sig);
    } else {
        // Back to the default action: the faulting read runs again and ends the process.
        ::sigaction(SIGBUS, &prev, nullptr);
    }
}

// A read of a page that the file no longer backs: map zeros (silence) over the rest of the
// clip's range and let the read run again.
void OnBusError(int sig, siginfo_t* info, void* context) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardSlot& slot : g_slots) {
        const uintptr_t begin = slot.begin.load();
        const uintptr_t end = slot.end.load();
        if (begin == 0 || address < begin || address >= end)
            continue;
        const uintptr_t page = address & ~(g_pageSize - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            break;
        if (!slot.cutShort.exchange(true)) {
            WriteAll("[error] ");
            WriteAll(slot.name.load());
            WriteAll(": the file was cut short while in use; its lost part plays as silence\n");
        }
        return;
    }
    PassOn(sig, info, context);
}

void InstallGuard() {
    static std::once_flag once;
    std::call_once(once, [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        if (page > 0)
            g_pageSize = static_cast<uintptr_t>(page);
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousBusAction);
    });
}

int TakeSlot(const std::string& name, const unsigned char* data, size_t mappedSize) {
    for (int i = 0; i < kGuardSlots; ++i) {
        GuardSlot& slot = g_slots[i];
        bool expected = false;
        if (!slot.used.compare_exchange_strong(expected, true))
            continue;
        slot.name.store(name.c_str());
        slot.cutShort.store(false);
        slot.end.store(reinterpret_cast<uintptr_t>(data) + mappedSize);
        slot.begin.store(reinterpret_cast<uintptr_t>(data));
        return i;
    }
    return -1;
}

std::string SystemReason(const char* what) {
    return std::string(what) + " (" + std::strerror(errno) + ")";
}

}  // namespace

ClipFileMapping::ClipFileMapping(std::filesystem::path path, const unsigned char* data, size_t size,
                                 size_t mappedSize)
    : m_path(std::move(path)),
      m_pathText(m_path.string()),
      m_data(data),
      m_size(size),
      m_mappedSize(mappedSize) {
    m_slot = TakeSlot(m_pathText, m_data, m_mappedSize);
}

ClipFileMapping::~ClipFileMapping() {
    if (m_slot >= 0) {
        GuardSlot& slot = g_slots[m_slot];
        slot.begin.store(0);
        slot.end.store(0);
        slot.used.store(false);
    }
    ::munmap(const_cast<unsigned char*>(m_data), m_mappedSize);
}

std::shared_ptr<const ClipFileMapping> ClipFileMapping::Open(const std::filesystem::path& path,
                                                             std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = path.string() + ": " + reason;
        return nullptr;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(SystemReason("cannot open the file"));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(fd);
        return fail("not a regular file with contents");
    }
    InstallGuard();
    const size_t size = static_cast<size_t>(info.st_size);
    const size_t mappedSize = (size + g_pageSize - 1) & ~(g_pageSize - 1);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        const std::string reason = SystemReason("cannot map the file");
        ::close(fd);
        return fail(reason);
    }
    auto mapping = std::make_shared<ClipFileMapping>(path, static_cast<const unsigned char*>(data),
                                                     size, mappedSize);
    // One read of the head costs less than faulting in the mapped pages that hold it; what it
    // does not cover (a failed or short read) is read from the mapping instead.
    const ssize_t head = ::pread(fd, mapping->m_head, std::min(size, kHeadBytes), 0);
    mapping->m_headSize = head > 0 ? static_cast<size_t>(head) : 0;
    ::close(fd);  // the mapping keeps the file
    if (mapping->m_slot < 0)
        return fail("too many files mapped at once");  // the unguarded mapping is dropped
    return mapping;
}

}  // namespace host
