#pragma once
// Runs the gatehop executable for the long tests and collects what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace slow {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Runs `gatehop <args>` with the dummy video and audio drivers.
inline RunResult RunGatehop(const std::string& args) {
    RunResult r;
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                            GATEHOP_BINARY_PATH + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace slow
