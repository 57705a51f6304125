#include "game/framework/services/AndroidBridge.h"

namespace OBCore {

namespace {
AndroidBridge* g_installed = nullptr;
}

AndroidBridge& AndroidBridge::Get() {
    // The desktop bridge; an Android build replaces it with the JNI-backed one.
    static AndroidBridge desktop;
    return g_installed ? *g_installed : desktop;
}

void AndroidBridge::Install(AndroidBridge* bridge) { g_installed = bridge; }

}  // namespace OBCore
