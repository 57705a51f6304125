/*
 * Sends each log message either to the current LogCapture or to stderr, never both. Write builds
 * the entry and picks the route; the level helpers only forward to it. Captures form a stack
 * through g_capture and m_previous, so they must be destroyed in reverse order of construction.
 */
#include "host/core/Log.h"

#include <cstdio>

#include "host/core/Object.h"

namespace host {

namespace {
LogCapture* g_capture = nullptr;
LogLevel g_consoleLevel = LogLevel::Info;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

// Needs a current capture: g_capture is dereferenced unchecked, and Write tests it first.
void DeliverToCapture(const LogEntry& entry) {
    g_capture->m_entries.push_back(entry);
}

namespace Log {

void Write(LogLevel level, std::string_view message, const Object* context) {
    // The entry owns copies of the text and the context's name, so a capture can keep it after the
    // caller's view ends.
    LogEntry entry{level, std::string(message), context ? context->GetName() : std::string()};
    if (g_capture) {
        DeliverToCapture(entry);
        return;
    }
    // Tested after the capture branch, so the console level does not filter captured entries.
    if (level < g_consoleLevel)
        return;
    if (entry.context.empty()) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
    } else {
        std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), entry.message.c_str(),
                     entry.context.c_str());
    }
}

void Info(std::string_view message, const Object* context) {
    Write(LogLevel::Info, message, context);
}
void Warning(std::string_view message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}
void Error(std::string_view message, const Object* context) {
    Write(LogLevel::Error, message, context);
}
void SetConsoleLevel(LogLevel level) {
    g_consoleLevel = level;
}

}  // namespace Log

LogCapture::LogCapture() : m_previous(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = m_previous;
}

// An empty needle matches every message, so it counts all entries of that level.
int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (const auto& e : m_entries) {
        if (e.level == level && (needle.empty() || e.message.find(needle) != std::string::npos)) {
            ++n;
        }
    }
    return n;
}

// Searches entries of every level, unlike Count.
bool LogCapture::Contains(std::string_view needle) const {
    for (const auto& e : m_entries) {
        if (e.message.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace host
