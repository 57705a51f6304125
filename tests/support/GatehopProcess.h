#pragma once
// The gatehop executable as a child process the test can read line by line and kill at a
// chosen moment (SIGKILL right after a line, at a random time), for the tests of what a
// kill, a second copy or a hostile data folder does to the saved progress.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class GatehopProcess {
public:
    struct Options {
        // Runs the child without the administrator's override of file permissions, so that
        // a test run as root meets permission errors as a player does.
        bool withoutPermissionOverride = false;
    };

    // Starts gatehop with `args` under the dummy video and audio drivers; its standard output
    // and error both go to one pipe this object reads.
    explicit GatehopProcess(const std::vector<std::string>& args);
    GatehopProcess(const std::vector<std::string>& args, Options options);
    // Kills the child if it still runs.
    ~GatehopProcess();
    GatehopProcess(const GatehopProcess&) = delete;
    GatehopProcess& operator=(const GatehopProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The next line of output (without its line feed), or nullopt once the output ended.
    std::optional<std::string> ReadLine();
    // All output not read yet, up to its end.
    std::string ReadRest();
    void Kill(int signal);
    // Waits for the child: its exit code, or minus the signal that ended it.
    int Wait();
    // As Wait, but kills the child after `seconds` (a hang is then -SIGKILL, and TimedOut()).
    int WaitAtMost(double seconds);
    bool TimedOut() const { return m_timedOut; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
    bool m_ended = false;
    std::optional<int> m_status;
    bool m_timedOut = false;
};

// The level index the save store holds in `dataDir` (as the next boot reads it), or nullopt
// when prefs.json there cannot be loaded. `errors` gets the errors logged while loading.
std::optional<int> SavedLevel(const std::filesystem::path& dataDir,
                              std::vector<std::string>* errors = nullptr);

// The level index in a "level N ..." progress line, or nullopt for any other line.
std::optional<int> LevelOfProgressLine(const std::string& line);

}  // namespace testing_support
