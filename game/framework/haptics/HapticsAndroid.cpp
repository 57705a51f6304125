/*
 * Turns a pulse request into one call on the Android player view, passing a constant that the
 * constructor reads once through the bridge. Without that constant the object still answers
 * IsSupported, but Trigger does nothing.
 */
#include "game/framework/haptics/HapticsAndroid.h"

#include <string>

#include "game/framework/boot/SharedSystems.h"
#include "game/framework/services/AndroidBridge.h"
#include "game/framework/services/FrameworkLogger.h"

using OBCore::AndroidBridge;
using OBCore::FrameworkLogger;
using Sys = SharedSystems::Systems;

HapticsAndroid::HapticsAndroid()
    : m_hapticFeedbackConstantsKey(
          AndroidBridge::Get().GetStaticIntField(FEEDBACK_CONSTANTS_CLASS, FEEDBACK_CONSTANT)) {
    if (!m_hapticFeedbackConstantsKey) {
        FrameworkLogger::Error(Sys::HAPTICS, std::string("cannot read ") +
                                                 FEEDBACK_CONSTANTS_CLASS + "." +
                                                 FEEDBACK_CONSTANT + ": haptic pulses are dropped");
    }
}

bool HapticsAndroid::IsSupported() {
    // The bound is inclusive: 1024 passes, 1023 does not. Whether the feedback constant could be
    // read plays no part here.
    return AndroidBridge::Get().SystemMemoryMegabytes() >= MIN_SUPPORTED_MEMORY_MB;
}

void HapticsAndroid::Trigger(int /*type*/) {
    if (!m_hapticFeedbackConstantsKey)
        return;
    AndroidBridge::Get().CallOnPlayerView(PERFORM_FEEDBACK, *m_hapticFeedbackConstantsKey);
}
