// The haptics manager: when pulses reach the backend (support, switch,
// backend), the switch in the save store, and the button pulse.
#include <gtest/gtest.h>

#include <ostream>

#include "HapticsRig.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/save/BucketBase.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"

namespace {

using haptics_test::HapticsTest;
using haptics_test::HapticType;
using OBHaptics::Haptics::HapticsManager;

TEST_F(HapticsTest, SwitchIsOnByDefaultAndOffDropsPulses) {
    ASSERT_TRUE(manager->GetSupported());
    EXPECT_TRUE(manager->GetEnabled()) << "nothing stored means on";
    Obran::TriggerHaptics(HapticType::LIGHT);
    EXPECT_EQ(bridge.Pulses(), 1);

    manager->SetEnabled(false);
    Obran::TriggerHaptics(HapticType::LIGHT);
    manager->Trigger(HapticType::HEAVY);
    EXPECT_EQ(bridge.Pulses(), 1);

    manager->SetEnabled(true);
    manager->Trigger(HapticType::HEAVY);
    EXPECT_EQ(bridge.Pulses(), 2);
}

TEST_F(HapticsTest, SwitchIsKeptInTheHapticsBucket) {
    manager->SetEnabled(false);
    const OBCore::BucketBase* bucket = store->FindBucketForKey("haptic_enabled");
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->GetBucketKey(), "BUCKET_HAPTIC_MANAGER");
    EXPECT_FALSE(store->GetBool("haptic_enabled", "", true));
    // Read on every use: a change made elsewhere takes effect at once.
    store->SetBool("haptic_enabled", "", true);
    EXPECT_TRUE(manager->GetEnabled());
}

TEST_F(HapticsTest, UnsupportedDeviceDropsPulses) {
    bridge.memoryMegabytes = 1023;
    manager->Initialise(std::make_unique<HapticsAndroid>());
    EXPECT_FALSE(manager->GetSupported());
    manager->Trigger(HapticType::SUCCESS);
    manager->TriggerBurst(3, 0.0f);
    Frames(5);
    EXPECT_EQ(bridge.Pulses(), 0);
}

TEST_F(HapticsTest, DesktopBuildRunsWithoutBackend) {
    manager->Initialise();
    EXPECT_EQ(manager->GetBackend(), nullptr);
    EXPECT_FALSE(manager->GetSupported());
    manager->Trigger(HapticType::MEDIUM);
    manager->TriggerBurst();
    Frames(120);
    EXPECT_EQ(bridge.Pulses(), 0);
}

// A press on a control (or not), with a tag, with the switch on or off.
struct ButtonCase {
    const char* name;
    bool selectable;
    const char* tag;
    bool switchOn;
    int pulses;
    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonPulseTest : public HapticsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonPulseTest, PressOnASelectableControlGivesOneSelectionPulse) {
    const ButtonCase& c = GetParam();
    host::GameObject& target = FullScreenObject("Target");
    target.AddComponent<host::Image>();
    if (c.selectable)
        target.AddComponent<host::Button>();
    target.SetTag(c.tag);
    manager->SetEnabled(c.switchOn);

    Tap();  // held over two frames: only the frame it went down counts
    EXPECT_EQ(bridge.Pulses(), c.pulses);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonPulseTest,
    ::testing::Values(ButtonCase{"Button", true, "Untagged", true, 1},
                      ButtonCase{"ButtonSwitchOff", true, "Untagged", false, 0},
                      ButtonCase{"DontTriggerHaptic", true, "DontTriggerHaptic", true, 0},
                      ButtonCase{"PlainImage", false, "Untagged", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HapticsTest, SelectionThatOutlivesThePressGivesNoFurtherPulse) {
    host::GameObject& target = FullScreenObject("Button");
    target.AddComponent<host::Image>();
    target.AddComponent<host::Button>();
    Tap();
    ASSERT_EQ(bridge.Pulses(), 1);
    Frames(10);  // the button stays selected, nothing is pressed
    EXPECT_EQ(bridge.Pulses(), 1);
    Tap();
    EXPECT_EQ(bridge.Pulses(), 2);
}

}  // namespace
