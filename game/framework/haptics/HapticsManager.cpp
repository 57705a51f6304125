/*
 * Pulses reach the backend through Trigger alone, which checks the backend, the support flag and
 * the player's switch at the moment of the pulse. Initialise has to run first: until then there is
 * no backend and pulses are dropped. OnUpdate watches for presses and sends its pulse by way of
 * the locator, while TriggerBurst starts a routine that calls Trigger repeatedly with pauses.
 */
#include "game/framework/haptics/HapticsManager.h"

#include <random>

#include "game/framework/boot/Umbrella.h"
#include "game/framework/save/FrameworkBuckets.h"
#include "host/core/Engine.h"
#include "host/platform/PointerInput.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Selectable.h"

#if defined(GATEHOP_ANDROID)
#include "game/framework/haptics/HapticsAndroid.h"
#endif

namespace OBHaptics::Haptics {

namespace {
constexpr std::string_view HAPTIC_ENABLED = OBCore::BucketHaptic::HAPTIC_ENABLED;

// A fraction in [0, 1): the top 24 bits of a draw, so 1 itself never comes out.
float UnitFraction(std::mt19937& source) {
    // A float holds 24 significant bits, so the shifted draw converts exactly; the largest gives
    // 16777215 / 16777216. Converting all 32 bits could round up to 1.
    return static_cast<float>(source() >> 8) * (1.0f / 16777216.0f);
}
}  // namespace

HapticsManager::HapticsManager() = default;
HapticsManager::~HapticsManager() = default;

void HapticsManager::Initialise() {
#if defined(GATEHOP_ANDROID)
    Initialise(std::make_unique<HapticsAndroid>());
#else
    Initialise(nullptr);
#endif
}

void HapticsManager::Initialise(std::unique_ptr<HapticsBase> backend) {
    m_haptics = std::move(backend);
    // Worked out anew for each backend, so replacing one by null also turns support off.
    m_supported = m_haptics && m_haptics->IsSupported();
}

void HapticsManager::Trigger(HapticType type) {
    if (!m_haptics || !m_supported || !GetEnabled())
        return;
    m_haptics->Trigger(static_cast<int>(type));
}

void HapticsManager::TriggerBurst(int amount, float timeBetween, HapticType type,
                                  bool useRealTime) {
    // A separate source per burst keeps the shared generator's sequence, which
    // the gameplay draws from, unchanged by haptics.
    StartRoutine(BurstRoutine(amount, timeBetween, type, useRealTime, ++m_burstsStarted));
}

host::Routine HapticsManager::BurstRoutine(int amount, float timeBetween, HapticType type,
                                           bool useRealTime, uint32_t seed) {
    std::mt19937 source(seed);
    // An amount of zero or less gives no pulse. Trigger rereads the switch each time, so turning
    // haptics off silences the rest of a burst, though its pauses still run.
    for (int i = 0; i < amount; ++i) {
        Trigger(type);
        const float pause = timeBetween * UnitFraction(source);
        if (useRealTime) {
            co_await host::wait_real_seconds(pause);
        } else {
            co_await host::wait_seconds(pause);
        }
    }
}

bool HapticsManager::GetEnabled() const {
    const OBCore::CoreAccess* core = OBCore::Umbrella::Instance().Core();
    // Without a store the switch reads as on, and SetEnabled then changes nothing.
    return core ? core->GetBool(HAPTIC_ENABLED, true, {}) : true;
}

void HapticsManager::SetEnabled(bool enabled) {
    if (OBCore::CoreAccess* core = OBCore::Umbrella::Instance().Core()) {
        core->SetBool(HAPTIC_ENABLED, enabled, {});
    }
}

void HapticsManager::OnUpdate() {
    host::Engine& engine = GetGameObject().GetEngine();
    if (!engine.Pointer().GetDown() || !GetEnabled())
        return;
    // The event system has already handled this frame's press, so the
    // selected object is the control that was just pressed.
    const host::EventSystem* events = engine.UiEvents();
    const host::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    if (!selected || !selected->GetComponent<host::Selectable>() ||
        selected->CompareTag(DONT_TRIGGER_HAPTIC_TAG)) {
        return;
    }
    // The pulse goes to whatever haptics object the locator holds; with none registered the press
    // gives no pulse.
    if (OBCore::HapticsAccess* haptics = OBCore::Umbrella::Instance().Haptics()) {
        haptics->Trigger(HapticType::SELECTION);
    }
}

}  // namespace OBHaptics::Haptics
