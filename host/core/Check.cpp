#include "host/core/Check.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/core/Log.h"

namespace host::detail {

void CheckFailed(std::string_view condition, std::string_view message, const char* file, int line) {
    const std::string where = std::filesystem::path(file).filename().string();
    Log::Error("host check failed: " + std::string(message) + " (" + std::string(condition) + ", " +
               where + ":" + std::to_string(line) + ")");
    if (kHardChecks) {
        // The log may be captured by a test; say it where a crash report is read.
        std::fprintf(stderr, "host check failed: %.*s (%.*s, %s:%d)\n",
                     static_cast<int>(message.size()), message.data(),
                     static_cast<int>(condition.size()), condition.data(), where.c_str(), line);
        std::abort();
    }
}

}  // namespace host::detail
