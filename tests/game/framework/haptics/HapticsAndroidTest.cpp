// The Android backend: the memory threshold of support, the pulse performed
// on the player view with the feedback constant, and a missing constant.
#include <gtest/gtest.h>

#include <ostream>

#include "RecordingAndroidBridge.h"
#include "game/framework/haptics/HapticsAndroid.h"
#include "game/framework/haptics/HapticsManager.h"
#include "host/core/Log.h"

namespace {

using haptics_test::RecordingAndroidBridge;

// GoogleTest finds PrintTo by argument-dependent lookup and uses it to show a failing parameter
// as, for example, "512 MB".
struct MemoryCase {
    int64_t megabytes;
    bool supported;
    friend void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.megabytes << " MB"; }
};

class HapticsAndroidSupportTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(HapticsAndroidSupportTest, SupportedFromOneGigabyteOfMemory) {
    // The bridge installs itself when constructed, so it has to exist, with its memory size set,
    // before the backend is asked.
    RecordingAndroidBridge bridge;
    bridge.memoryMegabytes = GetParam().megabytes;
    HapticsAndroid haptics;
    EXPECT_EQ(haptics.IsSupported(), GetParam().supported) << GetParam().megabytes << " MB";
}

// 1023 and 1024 sit on either side of the threshold, which itself counts as supported.
INSTANTIATE_TEST_SUITE_P(Memory, HapticsAndroidSupportTest,
                         ::testing::Values(MemoryCase{0, false}, MemoryCase{512, false},
                                           MemoryCase{1023, false}, MemoryCase{1024, true},
                                           MemoryCase{8192, true}));

TEST(HapticsAndroidTest, EveryKindGivesTheKeyPulseOnThePlayerView) {
    RecordingAndroidBridge bridge;
    bridge.virtualKey = 3;
    HapticsAndroid haptics;
    bridge.virtualKey = 99;  // read once, at construction
    using Type = OBHaptics::Haptics::HapticsManager::HapticType;
    for (Type t : {Type::SELECTION, Type::LIGHT, Type::MEDIUM, Type::HEAVY, Type::NOTIFICATION,
                   Type::SUCCESS, Type::WARNING, Type::FAIL}) {
        haptics.Trigger(static_cast<int>(t));
    }
    // Eight kinds must give eight calls; the assertion stops the test before the loop could pass
    // on an empty list.
    ASSERT_EQ(bridge.viewCalls.size(), 8u);
    for (const auto& call : bridge.viewCalls) {
        EXPECT_EQ(call.method, "performHapticFeedback");
        // Getting 3 and not 99 shows that the backend keeps the constant it read when constructed.
        EXPECT_EQ(call.argument, 3);
    }
}

TEST(HapticsAndroidTest, UnreadableFeedbackConstantIsLoggedAndDropsPulses) {
    RecordingAndroidBridge bridge;
    bridge.virtualKey.reset();
    // The capture has to start before the backend is built, because the error is logged during
    // construction and not by Trigger.
    host::LogCapture log;
    HapticsAndroid haptics;
    EXPECT_EQ(log.Count(host::LogLevel::Error, "VIRTUAL_KEY"), 1);
    haptics.Trigger(0);
    // Without the constant, Trigger returns without touching the player view.
    EXPECT_TRUE(bridge.viewCalls.empty());
}

}  // namespace
