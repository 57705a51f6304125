#pragma once
// The few calls the framework makes into the Android runtime, behind an
// interface of our own: a static int field, a method on the player view, the
// system memory size, a static boolean method of a plugin class, runtime
// permissions, and whether a network is reachable. On the desktop the default bridge answers as a
// desktop does (no Android runtime, no player view, permissions held); an Android build
// (GATEHOP_ANDROID) answers through the Java native interface; tests install
// a recording fake.

#include <cstdint>
#include <optional>
#include <string>

namespace OBCore {

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    // False when no Android runtime is behind the bridge (the desktop).
    virtual bool IsAvailable() const { return false; }
    // Value of a static int field of a Java class (dotted name), or none when
    // the class or field cannot be read.
    virtual std::optional<int> GetStaticIntField(const std::string& /*className*/,
                                                 const std::string& /*field*/) {
        return std::nullopt;
    }
    // Calls a boolean-returning static method without arguments, or answers `fallback`.
    virtual bool CallStaticBool(const std::string& /*className*/, const std::string& /*method*/,
                                bool fallback) {
        return fallback;
    }
    // Calls a method taking one int on the player view; false when there is no view.
    virtual bool CallOnPlayerView(const std::string& /*method*/, int /*argument*/) { return false; }
    // The device's memory in megabytes (0 when unknown).
    virtual int64_t SystemMemoryMegabytes() const;
    // Whether a runtime permission is granted; the desktop grants everything.
    virtual bool HasUserAuthorizedPermission(const std::string& /*permission*/) const {
        return true;
    }
    // Shows the platform's permission dialog.
    virtual void RequestUserPermission(const std::string& /*permission*/) {}
    // Whether a network other than the loopback is up (nothing is sent to find out).
    virtual bool HasInternetReachability() const;

    // The bridge in use: the platform's, or one a test installed.
    static AndroidBridge& Get();
    // Installs `bridge` (nullptr restores the platform's). Not owned.
    static void Install(AndroidBridge* bridge);
};

}  // namespace OBCore
