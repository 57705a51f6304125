#pragma once
// An Android bridge for tests: a device with a configurable memory size,
// feedback constant and network that records every call made on its player
// view, with the game time of the call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/framework/services/AndroidBridge.h"
#include "host/core/Time.h"

namespace haptics_test {

class RecordingAndroidBridge : public OBCore::AndroidBridge {
public:
    struct ViewCall {
        std::string method;
        int argument = 0;
        double gameTime = 0;
    };

    // Installs itself for the lifetime of the object.
    RecordingAndroidBridge() { Install(this); }
    ~RecordingAndroidBridge() override { Install(nullptr); }

    bool IsAvailable() const override { return true; }
    std::optional<int> GetStaticIntField(const std::string& className,
                                         const std::string& field) override {
        if (className == "android.view.HapticFeedbackConstants" && field == "VIRTUAL_KEY") {
            return virtualKey;
        }
        return std::nullopt;
    }
    bool CallOnPlayerView(const std::string& method, int argument) override {
        viewCalls.push_back({method, argument, host::Time::GameTime()});
        return true;
    }
    int64_t SystemMemoryMegabytes() const override { return memoryMegabytes; }
    bool HasInternetReachability() const override { return reachable; }

    // Calls of the view's haptic feedback method.
    int Pulses() const {
        int n = 0;
        for (const ViewCall& c : viewCalls)
            n += c.method == "performHapticFeedback";
        return n;
    }

    int64_t memoryMegabytes = 3072;
    std::optional<int> virtualKey = 1;
    bool reachable = true;
    std::vector<ViewCall> viewCalls;
};

}  // namespace haptics_test
