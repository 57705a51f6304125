#pragma once
// The haptics manager: short vibration pulses for UI presses and game
// moments, and the player's haptics switch. Without a platform backend (the
// desktop) pulses are dropped.

#include "game/framework/boot/BaseBehaviour.h"

namespace OBHaptics::Haptics {

class HapticsManager : public OBCore::BaseBehaviour {
public:
    enum class HapticType {
        SELECTION = 0,
        LIGHT = 1,
        MEDIUM = 2,
        HEAVY = 3,
        NOTIFICATION = 4,
        SUCCESS = 5,
        WARNING = 6,
        FAIL = 7,
    };

    // Asks the backend whether the device supports haptics.
    void Initialise();
    // One pulse, if supported, a backend exists and the switch is on.
    void Trigger(HapticType type);
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType type,
                      bool useRealTime);
    bool GetSupported() const { return m_supported; }
    bool GetEnabled() const;
    void SetEnabled(bool enabled);
    // Pulses that reached a backend (for tests and tools).
    int PulseCount() const { return m_pulses; }

private:
    bool m_supported = false;
    int m_pulses = 0;
};

}  // namespace OBHaptics::Haptics
