#pragma once
// The haptics manager: a short pulse when the player presses a UI control,
// single pulses and timed bursts for other code, and the player's haptics
// switch in the save store. The boot creates it on the persistent "Haptics"
// object; game code reaches it through the locator and the facade. A platform
// backend gives the pulses; without one (the desktop) every pulse is dropped.

#include <cstdint>
#include <memory>

#include "game/framework/boot/BaseBehaviour.h"
#include "game/framework/haptics/HapticsBase.h"
#include "host/core/Routine.h"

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

    // UI controls with this tag give no pulse when pressed.
    static constexpr const char* DONT_TRIGGER_HAPTIC_TAG = "DontTriggerHaptic";

    HapticsManager();
    ~HapticsManager() override;

    // Creates the platform's backend (Android builds only) and asks it once
    // whether the device is supported.
    void Initialise();
    // The same with a given backend, or none.
    void Initialise(std::unique_ptr<HapticsBase> backend);

    // One pulse, when a backend exists, the device is supported and the switch is on.
    void Trigger(HapticType type);
    // Starts a routine of `hapticBurstAmount` pulses, each followed by a pause
    // of `timeBetweenHapticsBurst` times a random fraction in [0, 1), in real
    // or game seconds.
    void TriggerBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f,
                      HapticType hapticType = HapticType::MEDIUM, bool useRealTime = false);

    // Whether the device supports haptics (asked at initialisation).
    bool GetSupported() const { return m_supported; }
    // The player's switch, read from the store on every use (default on).
    bool GetEnabled() const;
    void SetEnabled(bool enabled);
    // The backend in use, or none.
    HapticsBase* GetBackend() const { return m_haptics.get(); }

protected:
    // The button pulse: a press this frame that selected a UI control.
    void OnUpdate() override;

private:
    host::Routine BurstRoutine(int amount, float timeBetween, HapticType type, bool useRealTime,
                               uint32_t seed);

    std::unique_ptr<HapticsBase> m_haptics;
    bool m_supported = false;
    uint32_t m_burstsStarted = 0;  // seeds each burst's own random source
};

}  // namespace OBHaptics::Haptics
