#pragma once
// Runs the gatehop executable headless for end-to-end tests and reads what
// it wrote. Every run fails its test on an error line on standard error that
// the test did not name (see ExpectErrors.h).

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <source_location>
#include <string>

#include "e2e/ExpectErrors.h"
#include "support/TestSupport.h"

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string output;       // standard output, then standard error
    std::string errorOutput;  // standard error alone
};

// Runs a shell command line; its output and exit code. The line runs in a
// subshell whose standard error is kept apart and checked for error lines
// against `expected`.
inline RunResult RunShell(const std::string& cmd, const ExpectErrors& expected = {},
                          std::source_location where = std::source_location::current()) {
    RunResult r;
    testing_support::TempDir dir;
    const std::filesystem::path errFile = dir.Path() / "stderr.txt";
    FILE* p = popen(("( " + cmd + " ) 2>'" + errFile.string() + "'").c_str(), "r");
    if (!p) {
        ADD_FAILURE_AT(where.file_name(), where.line()) << "could not run: " << cmd;
        return r;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile, std::ios::binary);
    r.errorOutput.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    r.output += r.errorOutput;
    expected.Check(ErrorLines(r.errorOutput), "`" + cmd + "`", where);
    return r;
}

// Runs `gatehop <args>` with the dummy video and audio drivers.
inline RunResult RunGatehop(const std::string& args, const ExpectErrors& expected = {},
                            std::source_location where = std::source_location::current()) {
    return RunShell(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                        GATEHOP_BINARY_PATH + "' " + args,
                    expected, where);
}

// The file parsed as JSON; a discarded value when it is missing or bad.
inline nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// A run report without its wall-clock fields, which no two runs share.
inline nlohmann::json WithoutFrameTimes(nlohmann::json report) {
    if (report.is_object())
        for (const char* key : {"maxFrameMs", "medianFrameMs", "p95FrameMs", "p99FrameMs"})
            report.erase(key);
    return report;
}

// Quotes a path for the shell command line.
inline std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace e2e
