#pragma once
// The few calls the framework makes into the Android runtime, behind an
// interface of our own. On the desktop the default bridge answers as a
// desktop does (no haptics view, permissions held); tests install a recording
// fake. An Android build provides the real bridge behind GATEHOP_ANDROID.

#include <cstdint>
#include <string>

namespace OBCore {

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    // False when no Android runtime is behind the bridge (the desktop).
    virtual bool IsAvailable() const { return false; }
    // Value of a static int field of a Java class, or `fallback`.
    virtual int GetStaticIntField(const std::string& /*className*/, const std::string& /*field*/,
                                  int fallback) {
        return fallback;
    }
    // Calls a boolean-returning static method without arguments, or answers `fallback`.
    virtual bool CallStaticBool(const std::string& /*className*/, const std::string& /*method*/,
                                bool fallback) {
        return fallback;
    }
    // Calls a method taking one int on the player view; false when there is no view.
    virtual bool CallOnPlayerView(const std::string& /*method*/, int /*argument*/) { return false; }
    // The device's memory in megabytes (0 when unknown).
    virtual int64_t SystemMemoryMegabytes() const { return 0; }
    // Whether a runtime permission is granted; the desktop grants everything.
    virtual bool HasUserAuthorizedPermission(const std::string& /*permission*/) const {
        return true;
    }
    // Shows the platform's permission dialog.
    virtual void RequestUserPermission(const std::string& /*permission*/) {}

    // The bridge in use: the platform's, or one a test installed.
    static AndroidBridge& Get();
    // Installs `bridge` (nullptr restores the platform's). Not owned.
    static void Install(AndroidBridge* bridge);
};

}  // namespace OBCore
