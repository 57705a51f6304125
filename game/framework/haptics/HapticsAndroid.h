#pragma once
// The Android haptics backend: a key-press feedback pulse performed on the
// player view through the Android bridge. Devices of less than a gigabyte of
// memory count as unsupported. Every pulse kind gives the same pulse.

#include <optional>

#include "game/framework/haptics/HapticsBase.h"

class HapticsAndroid : public HapticsBase {
public:
    static constexpr const char* FEEDBACK_CONSTANTS_CLASS = "android.view.HapticFeedbackConstants";
    static constexpr const char* FEEDBACK_CONSTANT = "VIRTUAL_KEY";
    static constexpr const char* PERFORM_FEEDBACK = "performHapticFeedback";
    // The smallest system memory, in megabytes, of a supported device.
    static constexpr long long MIN_SUPPORTED_MEMORY_MB = 1024;

    // Reads the feedback constant once; logs an error when it cannot be read
    // (pulses are then dropped).
    HapticsAndroid();

    bool IsSupported() override;
    void Trigger(int type) override;

    // The feedback constant read at construction, or none.
    std::optional<int> HapticFeedbackConstantsKey() const { return m_hapticFeedbackConstantsKey; }

private:
    std::optional<int> m_hapticFeedbackConstantsKey;
};
