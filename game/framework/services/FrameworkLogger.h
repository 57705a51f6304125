#pragma once
// The framework logger: messages tagged with one of the shared system
// channels, written to the host's log with the channel's name in front.
// Channels can be muted one by one.

#include <string_view>

#include "game/framework/boot/SharedSystems.h"

namespace OBCore {

class FrameworkLogger {
public:
    // Sets up `channelCount` channels, all audible.
    static void Initialise(int channelCount);
    static bool IsInitialised();
    static void SetMuted(SharedSystems::Systems system, bool muted);
    static void Info(SharedSystems::Systems system, std::string_view message);
    static void Warning(SharedSystems::Systems system, std::string_view message);
    static void Error(SharedSystems::Systems system, std::string_view message);
};

}  // namespace OBCore
