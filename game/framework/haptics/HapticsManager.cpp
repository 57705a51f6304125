#include "game/framework/haptics/HapticsManager.h"

#include "game/framework/boot/Obran.h"

namespace OBHaptics::Haptics {

void HapticsManager::Initialise() { m_supported = false; }

void HapticsManager::Trigger(HapticType) {
    if (!m_supported || !GetEnabled()) return;
    ++m_pulses;
}

void HapticsManager::TriggerBurst(int amount, float, HapticType type, bool) {
    for (int i = 0; i < amount; ++i) Trigger(type);
}

bool HapticsManager::GetEnabled() const { return Obran::GetBool("haptic_enabled", true); }

void HapticsManager::SetEnabled(bool enabled) { Obran::SetBool("haptic_enabled", enabled); }

}  // namespace OBHaptics::Haptics
