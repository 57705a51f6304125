/*
 * Starts the game binary with both output streams on one pipe, splits what it prints into lines
 * and collects how it ended. The constructor sets the pid and the pipe's read end; ReadLine drains
 * the pipe through m_buffer, while Kill, the waits and the destructor share m_status, which is set
 * once the child has been reaped. Two free functions read a level back from a data folder and from
 * a progress line, so a test can compare what was reported with what was stored.
 */
#include "support/GatehopProcess.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <regex>
#include <thread>

#include "game/framework/save/ProjectSaveDataInterface.h"
#include "game/framework/save/SaveDataManager.h"
#include "host/core/Log.h"
#include "host/platform/Preferences.h"

extern char** environ;

namespace testing_support {

GatehopProcess::GatehopProcess(const std::vector<std::string>& args)
    : GatehopProcess(args, Options{}) {}

GatehopProcess::GatehopProcess(const std::vector<std::string>& args, Options options) {
    // Everything the child needs is built before the fork: after it, only system calls.
    std::vector<std::string> argStorage = {GATEHOP_BINARY_PATH};
    argStorage.insert(argStorage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers aim into the strings of argStorage, so it must not change once they are
    // taken.
    for (std::string& a : argStorage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStorage = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Inherited driver settings are dropped, so the child sees one value for each: the dummy.
        if (!entry.starts_with("SDL_VIDEODRIVER=") && !entry.starts_with("SDL_AUDIODRIVER="))
            envStorage.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : envStorage)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    // Close-on-exec shuts both original descriptors in the child, while the dup2 copies on stdout
    // and stderr stay open. On failure m_pid stays -1 and Started() is false.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        if (options.withoutPermissionOverride) {
            // Out of the bounding set, the capabilities are not regained by the exec.
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now; left open, it would keep ReadLine from ever seeing
    // the end of the output.
    m_pid = pid;
    m_out = fds[0];
}

GatehopProcess::~GatehopProcess() {
    // Killing first keeps Wait from blocking on a child that would run on, and the wait leaves no
    // zombie.
    if (m_pid > 0 && !m_status) {
        Kill(SIGKILL);
        Wait();
    }
    if (m_out >= 0)
        ::close(m_out);
}

std::optional<std::string> GatehopProcess::ReadLine() {
    for (;;) {
        // One read may bring several lines or part of one: after "a\nb\nc" two calls return "a"
        // and "b", and the third reads on to complete "c".
        const std::size_t end = m_buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        if (m_ended || m_out < 0) {
            if (m_buffer.empty())
                return std::nullopt;
            // A last line without a line feed is still handed out; the swap empties the buffer, so
            // the next call returns nullopt.
            std::string line;
            line.swap(m_buffer);
            return line;
        }
        char chunk[4096];
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            m_ended = true;
        else
            m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string GatehopProcess::ReadRest() {
    std::string rest;
    while (std::optional<std::string> line = ReadLine())
        rest += *line + "\n";
    return rest;
}

void GatehopProcess::Kill(int signal) {
    // Once reaped, the pid may belong to another process, so no signal is sent.
    if (m_pid > 0 && !m_status)
        ::kill(m_pid, signal);
}

int GatehopProcess::Wait() {
    if (m_pid <= 0)
        return -1;
    if (!m_status) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Exit code 2 gives 2 and death by SIGKILL gives -9; a failed exec shows up as 127.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status)
                                     : (WIFSIGNALED(status) ? -WTERMSIG(status) : -1);
    }
    return *m_status;
}

int GatehopProcess::WaitAtMost(double seconds) {
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_status) {
        int status = 0;
        // WNOHANG returns 0 while the child runs, so the loop polls every 5 ms until the deadline.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status)
                                         : (WIFSIGNALED(status) ? -WTERMSIG(status) : -1);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            m_timedOut = true;
            Kill(SIGKILL);
            return Wait();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return *m_status;
}

std::optional<int> SavedLevel(const std::filesystem::path& dataDir,
                              std::vector<std::string>* errors) {
    // Capturing starts before the preferences load, so errors logged by loading and by the
    // teardown of the inner block are both kept.
    host::LogCapture log;
    std::optional<int> level;
    {
        host::Preferences prefs(dataDir / "prefs.json");
        if (prefs.SaveBlockedReason().empty()) {
            OBCore::SaveDataManager store(&prefs);
            ProjectSaveDataInterface delegate;
            store.Initialise(&delegate);
            level = store.GetInt("progress_manager_level", "", 0);
        }
    }
    if (errors) {
        for (const host::LogEntry& e : log.Entries()) {
            if (e.level == host::LogLevel::Error)
                errors->push_back(e.message);
        }
    }
    return level;
}

std::optional<int> LevelOfProgressLine(const std::string& line) {
    // "level 12 time 3.5" gives 12; a line without "time" after the number gives nullopt.
    static const std::regex kLine(R"(^level +(-?\d+) +time )");
    std::smatch m;
    if (!std::regex_search(line, m, kLine))
        return std::nullopt;
    return std::stoi(m[1]);
}

}  // namespace testing_support
