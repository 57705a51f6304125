/*
 * Filters informational messages and warnings through one process-wide table of mute flags,
 * indexed by channel number, then passes them to the host's log with that number in brackets.
 */
#include "game/framework/services/FrameworkLogger.h"

#include <string>
#include <vector>

#include "host/core/Log.h"

namespace OBCore {

namespace {
std::vector<bool> g_muted;

bool Audible(SharedSystems::Systems system) {
    auto i = static_cast<size_t>(system);
    // A channel outside the table counts as audible, so messages logged before Initialise still
    // come out.
    return i >= g_muted.size() || !g_muted[i];
}

std::string Tagged(SharedSystems::Systems system, std::string_view message) {
    return "[" + std::to_string(static_cast<int>(system)) + "] " + std::string(message);
}
}  // namespace

void FrameworkLogger::Initialise(int channelCount) {
    // Calling this again clears every mute; a count of zero or less leaves the table empty, which
    // IsInitialised reports as false.
    g_muted.assign(static_cast<size_t>(channelCount < 0 ? 0 : channelCount), false);
}

bool FrameworkLogger::IsInitialised() {
    return !g_muted.empty();
}

void FrameworkLogger::SetMuted(SharedSystems::Systems system, bool muted) {
    auto i = static_cast<size_t>(system);
    if (i < g_muted.size())
        g_muted[i] = muted;
}

void FrameworkLogger::Info(SharedSystems::Systems system, std::string_view message) {
    if (Audible(system))
        host::Log::Info(Tagged(system, message));
}

void FrameworkLogger::Warning(SharedSystems::Systems system, std::string_view message) {
    if (Audible(system))
        host::Log::Warning(Tagged(system, message));
}

void FrameworkLogger::Error(SharedSystems::Systems system, std::string_view message) {
    // Errors are never muted.
    host::Log::Error(Tagged(system, message));
}

}  // namespace OBCore
