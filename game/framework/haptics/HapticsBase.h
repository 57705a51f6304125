#pragma once
// A platform backend of the haptics manager: whether the device can give
// pulses, and one pulse. The manager runs without a backend where the
// platform has none.

class HapticsBase {
public:
    virtual ~HapticsBase() = default;
    // Whether this device can give haptic pulses.
    virtual bool IsSupported() = 0;
    // One pulse of the given kind (a value of HapticsManager::HapticType).
    virtual void Trigger(int type) = 0;
};
