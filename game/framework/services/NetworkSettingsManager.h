#pragma once

namespace OBCore {

// Network settings: the connection check before an online action. The game
// needs no connection, so every check passes.
class NetworkSettingsManager {
public:
    // True when play may go on; it needs no connection.
    bool CheckForConnectionToPlay() const { return true; }
    bool IsAirplaneMode() const { return false; }
};

}  // namespace OBCore
