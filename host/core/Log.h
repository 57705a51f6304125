#pragma once
// The host's log: three levels, an optional context object, and sinks that
// tests install to capture what was logged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context;  // name of the context object, empty when none
};

namespace Log {
void Info(std::string_view message, const Object* context = nullptr);
void Warning(std::string_view message, const Object* context = nullptr);
void Error(std::string_view message, const Object* context = nullptr);
void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

// Lowest level written to stderr (captures see everything). Default: Info.
void SetConsoleLevel(LogLevel level);
}  // namespace Log

// Collects every log entry while alive and keeps them off the console.
// Captures nest; the innermost one receives the entries.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_entries; }
    // Number of entries at `level` whose message contains `needle` (all when empty).
    int Count(LogLevel level, std::string_view needle = {}) const;
    bool Contains(std::string_view needle) const;
    void Clear() { m_entries.clear(); }

private:
    friend void DeliverToCapture(const LogEntry&);
    std::vector<LogEntry> m_entries;
    LogCapture* m_previous = nullptr;
};

}  // namespace host
