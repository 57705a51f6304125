#pragma once
// Error lines in end-to-end runs. A run of the whole game must log no error
// its test did not name: a test that expects errors lists a fragment of each
// (`ExpectErrors({"cannot record"})`), and every fragment must match at least
// one error, so a list cannot outlive the fault it names.

#include <gtest/gtest.h>

#include <initializer_list>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Log.h"

namespace e2e {

// The error lines of a process's standard error: the log's "[error] " lines,
// failed host checks (which end the process where checks are hard) and
// sanitizer reports.
inline std::vector<std::string> ErrorLines(const std::string& standardError) {
    std::vector<std::string> lines;
    std::istringstream in(standardError);
    for (std::string line; std::getline(in, line);) {
        const bool error = line.starts_with("[error] ") ||
                           line.starts_with("host check failed: ") ||
                           line.find("ERROR: AddressSanitizer") != std::string::npos ||
                           line.find("ERROR: LeakSanitizer") != std::string::npos ||
                           line.find(": runtime error: ") != std::string::npos;
        if (error)
            lines.push_back(line);
    }
    return lines;
}

// An error entry of the log as its console line would read.
inline std::string ErrorLine(const host::LogEntry& entry) {
    std::string line = "[error] " + entry.message;
    if (!entry.context.empty())
        line += " (" + entry.context + ")";
    return line;
}

// The errors a test expects, each named by a fragment of its line.
class ExpectErrors {
public:
    ExpectErrors() = default;
    ExpectErrors(std::initializer_list<std::string> fragments) : m_fragments(fragments) {}

    void Add(const ExpectErrors& more) {
        m_fragments.insert(m_fragments.end(), more.m_fragments.begin(), more.m_fragments.end());
    }

    // Fails the running test for every line that no fragment matches and
    // for every fragment that matches no line; `run` names what logged them
    // and `where` is the test's line that started it.
    void Check(const std::vector<std::string>& errorLines, std::string_view run,
               std::source_location where = std::source_location::current()) const {
        std::vector<bool> seen(m_fragments.size(), false);
        for (const std::string& line : errorLines) {
            bool expected = false;
            for (size_t i = 0; i < m_fragments.size(); ++i) {
                if (line.find(m_fragments[i]) != std::string::npos) {
                    seen[i] = true;
                    expected = true;
                }
            }
            if (!expected)
                ADD_FAILURE_AT(where.file_name(), where.line())
                    << "unexpected error in " << run << ":\n  " << line;
        }
        for (size_t i = 0; i < m_fragments.size(); ++i) {
            if (!seen[i])
                ADD_FAILURE_AT(where.file_name(), where.line())
                    << "expected an error containing \"" << m_fragments[i] << "\" in " << run
                    << ", none was logged";
        }
    }

private:
    std::vector<std::string> m_fragments;
};

// Captures the log of an in-process run of the game (the entries stay off
// the console) and checks its errors against those expected, when checked
// or at the latest when it goes. Construct it before the session, so it
// also sees what the session logs as it shuts down.
class ErrorWatch {
public:
    ErrorWatch() = default;
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;
    ~ErrorWatch() { Check(); }

    // Names errors the test expects from here on.
    void Expect(const ExpectErrors& expected) { m_expected.Add(expected); }

    // Checks the errors logged so far, once.
    void Check(std::source_location where = std::source_location::current()) {
        if (m_checked)
            return;
        m_checked = true;
        std::vector<std::string> lines;
        for (const host::LogEntry& entry : m_capture.Entries()) {
            if (entry.level == host::LogLevel::Error)
                lines.push_back(ErrorLine(entry));
        }
        m_expected.Check(lines, "the game session", where);
    }

    const host::LogCapture& Log() const { return m_capture; }

private:
    host::LogCapture m_capture;
    ExpectErrors m_expected;
    bool m_checked = false;
};

}  // namespace e2e
