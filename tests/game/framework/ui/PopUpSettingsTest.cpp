// The settings popup in the booted game: which toggles it shows, how they
// come to rest and slide, what the sound toggle switches compared with the
// sound switch widget, the e-mail button with and without a network, and
// the escaping of mail-link text.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "game/GameModule.h"
#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/AudioManager.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/audio/SoundToggleWidget.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/haptics/HapticsAndroid.h"
#include "game/framework/haptics/HapticsManager.h"
#include "game/framework/haptics/RecordingAndroidBridge.h"
#include "game/framework/ui/MyEscapeURL.h"
#include "game/framework/ui/PopUpInfo.h"
#include "game/framework/ui/PopUpSettings.h"
#include "game/framework/ui/SettingsButton.h"
#include "game/framework/ui/UIAnimator.h"
#include "host/audio/AudioSource.h"
#include "host/core/Transform.h"
#include "host/platform/PointerInput.h"
#include "host/ui/RectTransform.h"
#include "support/TestSupport.h"

namespace {

using OBUserInterface::PopUpSettings;

// Boots a whole game session on a temporary data directory and drives the settings popup in it,
// through its handlers or through simulated taps. Tests read the outcome from three places: the
// toggles' current animation, the audio manager's switches and the clip last started on the
// effects channel. Toggles and sounds need frames to advance, while the switches are read straight
// after a press. A restart builds a new session on the same directory, so pointers taken from the
// old one must be fetched again.
class PopUpSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }
    void TearDown() override {
        // The session is destroyed before the new run is started, so no booted game is alive
        // across that call.
        session.reset();
        game::StartNewRun();
    }

    void Boot() {
        // Without this reset, make_unique would build the new session while the old one still
        // lived, because an assignment destroys the old value only after the new one exists.
        session.reset();
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        session = std::make_unique<gatehop::GameSession>(config);
        Frames(1);
    }
    // A new process on the same data.
    void Restart() {
        // Quit comes before Boot, which destroys the session. Both sessions use the same
        // directory, so what the first one stored is there for the second to load.
        session->Quit();
        Boot();
    }
    // Gives the booted manager the Android backend over the test's bridge.
    void UseDeviceWithHaptics() {
        OBCore::Bootstrap::Instance()->GetHapticsManager()->Initialise(
            std::make_unique<HapticsAndroid>());
    }
    // Opens the popup through the settings button and lets it start.
    PopUpSettings& Open() {
        host::GameObject::Create("SettingsButton")
            ->AddComponent<OBUserInterface::SettingsButton>()
            ->OnPress();
        Frames(2);
        auto* popup = session->GetEngine().FindObjectOfType<PopUpSettings>();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Closes it and waits until it is gone.
    void Close(PopUpSettings& popup) {
        popup.OnClosePressed();
        // Closing plays out over several frames, so the popup is looked up again only after 60 of
        // them.
        Frames(60);
        ASSERT_EQ(session->GetEngine().FindObjectOfType<PopUpSettings>(), nullptr);
    }
    // The path is looked up from the popup's own transform, with slashes between levels. A missing
    // object gives null, and the tests that dereference the result rely on the path being there.
    host::GameObject* Child(PopUpSettings& popup, const char* path) {
        host::Transform* t = popup.GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    }
    OBAudio::AudioManager& Audio() { return *OBCore::Bootstrap::Instance()->GetAudioManager(); }
    // The clip last started on the effects channel.
    const host::AudioClip* EffectsClip() {
        return Audio().GetChannel(2)->GetAudioSource()->Clip().get();
    }
    // Takes a pointer to a field of the sound list, so a test case can name its sound as data. The
    // raw clip pointer is returned, and comparing it with EffectsClip tests for the same clip
    // object.
    const host::AudioClip* Sound(OBAudio::AudioClipReference OBAudio::AudioSoundList::*which) {
        return (Audio().GetAudioSoundList()->*which).audioClip.get();
    }
    void Frames(int n) { testing_support::RunFrames(session->GetEngine(), n); }
    // A press and release on the middle of an object's rect.
    void Tap(host::GameObject& target) {
        const host::Rect r = host::RectTransform::Of(target).ScreenRect();
        session->GetEngine().Pointer().Press({r.x + r.width / 2, r.y + r.height / 2});
        // Press and release fall in separate frames, so the engine handles the press before the
        // release arrives.
        Frames(1);
        session->GetEngine().Pointer().Release();
        Frames(1);
    }

    // Members are destroyed in reverse order, so the session goes first, while the directory and
    // the bridge it may use still exist.
    haptics_test::RecordingAndroidBridge bridge;
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
};

TEST_F(PopUpSettingsTest, DeviceWithoutHapticsShowsTheSoundMusicAndMotionTogglesOnly) {
    PopUpSettings& popup = Open();
    ASSERT_NE(popup.GetSoundToggle(), nullptr);
    EXPECT_TRUE(popup.GetSoundToggle()->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(popup.GetSoundToggle()->GetCurrentAnim(), "On");
    ASSERT_NE(popup.GetMusicToggle(), nullptr);
    EXPECT_TRUE(popup.GetMusicToggle()->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(popup.GetMusicToggle()->GetCurrentAnim(), "On");
    ASSERT_NE(popup.GetReducedMotionToggle(), nullptr);
    EXPECT_TRUE(popup.GetReducedMotionToggle()->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(popup.GetReducedMotionToggle()->GetCurrentAnim(), "Off") << "motion is on by default";
    // The group exists on a device without haptics too; it is only inactive, so the pointer is
    // checked apart from its visibility.
    ASSERT_NE(popup.GetHapticToggleGroup(), nullptr);
    EXPECT_FALSE(popup.GetHapticToggleGroup()->ActiveInHierarchy());
    EXPECT_FALSE(Child(popup, "Panel/FeedbackButton")->ActiveSelf());
    EXPECT_FALSE(Child(popup, "Panel/PrivacyPolicyButton")->ActiveSelf());
    // Nothing was pressed inside the popup, so the positive click comes from the settings button
    // that opened it.
    EXPECT_EQ(EffectsClip(), Sound(&OBAudio::AudioSoundList::ButtonPositive));
}

TEST_F(PopUpSettingsTest, StartScreenButtonOpensThePopupWhoseToggleTakesPresses) {
    auto* button = session->GetEngine().FindObjectOfType<OBUserInterface::SettingsButton>();
    ASSERT_NE(button, nullptr) << "the start screen carries a settings button";
    Tap(button->GetGameObject());
    auto* popup = session->GetEngine().FindObjectOfType<PopUpSettings>();
    ASSERT_NE(popup, nullptr);
    Frames(30);  // the popup's intro
    // The tap goes through pointer input at the toggle's place on the screen, so it also covers
    // hit testing, which a direct call of the handler would skip.
    Tap(popup->GetSoundToggle()->GetGameObject());
    EXPECT_FALSE(Audio().SFXEnabled());
    Frames(30);
    EXPECT_EQ(popup->GetSoundToggle()->GetCurrentAnim(), "Off");
}

TEST_F(PopUpSettingsTest, DeviceWithHapticsShowsBothTogglesAtRest) {
    UseDeviceWithHaptics();
    // The switch is stored before the popup opens, so the toggle must start in "Off" without
    // sliding there.
    Obran::SetBool("haptic_enabled", false);
    PopUpSettings& popup = Open();
    EXPECT_TRUE(popup.GetHapticToggleGroup()->ActiveInHierarchy());
    EXPECT_EQ(popup.GetHapticToggle()->GetCurrentAnim(), "Off");
    EXPECT_EQ(popup.GetSoundToggle()->GetCurrentAnim(), "On");
}

// Switching effects off, closing, and opening again (in the same run or after
// a restart) shows the toggle at rest in "Off".
class SoundChoiceTest : public PopUpSettingsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SoundChoiceTest, SoundOffIsShownOffWhenOpenedAgain) {
    PopUpSettings& popup = Open();
    popup.OnSoundTogglePressed();
    EXPECT_FALSE(Audio().SFXEnabled()) << "effects off at once";
    EXPECT_EQ(EffectsClip(), Sound(&OBAudio::AudioSoundList::ButtonNegative));
    // The switch has already changed, but the toggle is still sliding after two frames. The 30
    // that follow bring it to rest.
    Frames(2);
    EXPECT_EQ(popup.GetSoundToggle()->GetCurrentAnim(), "SlideOff");
    Frames(30);
    EXPECT_EQ(popup.GetSoundToggle()->GetCurrentAnim(), "Off") << "slides to rest";
    Close(popup);
    if (GetParam())
        Restart();

    // The first popup is destroyed by now, in the same run as well as after a restart, so its
    // reference must not be used again.
    PopUpSettings& again = Open();
    EXPECT_FALSE(Audio().SFXEnabled());
    EXPECT_EQ(again.GetSoundToggle()->GetCurrentAnim(), "Off");
}

// The parameter says whether to restart between closing and opening again: false stays in the same
// run, true boots a new session.
INSTANTIATE_TEST_SUITE_P(SameRunOrRestart, SoundChoiceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Restart" : "SameRun"; });

TEST_F(PopUpSettingsTest, PopupTogglesEffectsOnlyWhileTheWidgetSwitchesBoth) {
    PopUpSettings& popup = Open();
    ASSERT_TRUE(Audio().MusicEnabled());
    popup.OnSoundTogglePressed();
    EXPECT_FALSE(Audio().SFXEnabled());
    EXPECT_TRUE(Audio().MusicEnabled()) << "music keeps its switch";
    // The second press turns effects back on, so the widget starts with both switches on and its
    // one press can be seen to turn both off.
    popup.OnSoundTogglePressed();
    EXPECT_TRUE(Audio().SFXEnabled());

    auto* widget =
        host::GameObject::Create("SoundToggle")->AddComponent<OBGameplay::SoundToggleWidget>();
    widget->OnPress();
    EXPECT_FALSE(Audio().SFXEnabled());
    EXPECT_FALSE(Audio().MusicEnabled());
}

// Each of the popup's own switches: a press flips only its switch and slides its toggle;
// after a restart the toggle comes to rest in the stored state.
struct SwitchCase {
    const char* name;
    // The press and the toggle getter are kept as member pointers, so one test body can serve
    // every switch. Both are applied to a popup that exists only once the test has opened it.
    void (PopUpSettings::*press)();
    OBCore::UIAnimator* (PopUpSettings::*toggle)() const;
    // Fixes all the expected values. With true the toggle goes from "On" through "SlideOff" to
    // "Off" with the negative click; with false it goes from "Off" through "SlideOn" to "On" with
    // the positive one.
    bool startsOn;
    // GoogleTest finds this friend by argument lookup and prints the case's name where it would
    // otherwise dump the raw bytes.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsSwitchTest : public PopUpSettingsTest,
                           public ::testing::WithParamInterface<SwitchCase> {
protected:
    // A snapshot of the three switches. The defaulted comparison lets a test compare them all at
    // once, as it does after the restart.
    struct Switches {
        bool sfx, music, reducedMotion;
        bool operator==(const Switches&) const = default;
    };
    Switches Read() {
        return {Audio().SFXEnabled(), Audio().MusicEnabled(), PopUpSettings::ReducedMotion()};
    }
};

TEST_P(SettingsSwitchTest, APressFlipsOnlyItsSwitchWhichLastsAcrossARestart) {
    const SwitchCase& c = GetParam();
    PopUpSettings& popup = Open();
    OBCore::UIAnimator* toggle = (popup.*c.toggle)();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->GetCurrentAnim(), c.startsOn ? "On" : "Off");
    // No frame runs between the two snapshots, so the switch has to change within the press
    // itself.
    const Switches before = Read();
    (popup.*c.press)();
    const Switches after = Read();
    Frames(2);
    EXPECT_EQ(toggle->GetCurrentAnim(), c.startsOn ? "SlideOff" : "SlideOn");
    EXPECT_EQ(EffectsClip(), Sound(c.startsOn ? &OBAudio::AudioSoundList::ButtonNegative
                                              : &OBAudio::AudioSoundList::ButtonPositive));
    // Each comparison adds 1 when its switch differs. Pressing Music gives 0 + 1 + 0 = 1, while a
    // press that also changed the sound would give 2.
    int changed = 0;
    changed += after.sfx != before.sfx;
    changed += after.music != before.music;
    changed += after.reducedMotion != before.reducedMotion;
    EXPECT_EQ(changed, 1) << "one switch changed";

    Restart();
    EXPECT_EQ(Read(), after) << "stored";
    // The old popup and its toggle went with the first session, so the same getter is applied to a
    // new popup.
    PopUpSettings& again = Open();
    EXPECT_EQ(((again.*c.toggle)())->GetCurrentAnim(), c.startsOn ? "Off" : "On");
}

// Each case's name becomes the suffix of its test name, so it must be unique and hold only
// letters, digits and underscores. Reduced motion starts off, unlike the other two.
INSTANTIATE_TEST_SUITE_P(
    Switches, SettingsSwitchTest,
    ::testing::Values(SwitchCase{"Sound", &PopUpSettings::OnSoundTogglePressed,
                                 &PopUpSettings::GetSoundToggle, true},
                      SwitchCase{"Music", &PopUpSettings::OnMusicTogglePressed,
                                 &PopUpSettings::GetMusicToggle, true},
                      SwitchCase{"ReducedMotion", &PopUpSettings::OnReducedMotionTogglePressed,
                                 &PopUpSettings::GetReducedMotionToggle, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopUpSettingsTest, TheMusicToggleStoresTheAudioBucketsKeyAndSelectsTheSnapshot) {
    PopUpSettings& popup = Open();
    popup.OnMusicTogglePressed();
    // The fallback of -1 is neither 0 nor 1, so a key that was not stored fails the check and
    // cannot pass for a switch turned off.
    EXPECT_EQ(Obran::GetInt(OBAudio::AudioManager::MUSIC_ENABLED_KEY, -1), 0);
    EXPECT_EQ(Obran::GetInt(OBAudio::AudioManager::SFX_ENABLED_KEY, -1), 1);
    popup.OnMusicTogglePressed();
    EXPECT_EQ(Obran::GetInt(OBAudio::AudioManager::MUSIC_ENABLED_KEY, -1), 1);
}

TEST_F(PopUpSettingsTest, HapticToggleFlipsTheStoredSwitchAndSlides) {
    UseDeviceWithHaptics();
    PopUpSettings& popup = Open();
    ASSERT_EQ(popup.GetHapticToggle()->GetCurrentAnim(), "On");
    popup.OnHapticTogglePressed();
    // The fallback is the opposite of the expected value, here and in the later check, so a
    // missing key would fail both.
    EXPECT_FALSE(Obran::GetBool("haptic_enabled", true));
    EXPECT_EQ(EffectsClip(), Sound(&OBAudio::AudioSoundList::ButtonNegative));
    Frames(30);
    EXPECT_EQ(popup.GetHapticToggle()->GetCurrentAnim(), "Off");
    popup.OnHapticTogglePressed();
    EXPECT_TRUE(Obran::GetBool("haptic_enabled", false));
    EXPECT_EQ(EffectsClip(), Sound(&OBAudio::AudioSoundList::ButtonPositive));
}

// The e-mail button: without a network the info popup and a negative click,
// with one only a positive click.
struct EmailCase {
    bool reachable;
    bool infoPopup;
    OBAudio::AudioClipReference OBAudio::AudioSoundList::*sound;
    friend void PrintTo(const EmailCase& c, std::ostream* os) {
        *os << (c.reachable ? "online" : "offline");
    }
};

class EmailButtonTest : public PopUpSettingsTest,
                        public ::testing::WithParamInterface<EmailCase> {};

TEST_P(EmailButtonTest, InfoPopupOnlyWithoutNetwork) {
    // The network state is set on the bridge before the button is pressed, so the handler meets
    // the state of this case.
    bridge.reachable = GetParam().reachable;
    PopUpSettings& popup = Open();
    popup.OnEmailPressed();
    Frames(1);
    // The lookup is turned into a bool, so the test fails on a missing info popup as well as on an
    // unwanted one.
    EXPECT_EQ(session->GetEngine().FindObjectOfType<OBCore::PopUpInfo>() != nullptr,
              GetParam().infoPopup);
    EXPECT_EQ(EffectsClip(), Sound(GetParam().sound));
}

INSTANTIATE_TEST_SUITE_P(
    Network, EmailButtonTest,
    ::testing::Values(EmailCase{false, true, &OBAudio::AudioSoundList::ButtonNegative},
                      EmailCase{true, false, &OBAudio::AudioSoundList::ButtonPositive}),
    [](const auto& info) { return info.param.reachable ? "Online" : "Offline"; });

struct EscapeCase {
    const char* text;
    const char* escaped;
};

class MyEscapeURLTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(MyEscapeURLTest, EscapesForMailLinks) {
    EXPECT_EQ(OBUserInterface::MyEscapeURL(GetParam().text), GetParam().escaped);
}

// A space becomes %20 and a literal plus becomes %2B, so the two stay distinct. Escaping works
// byte by byte: the accented letter is the two bytes C3 A9 in UTF-8 and gives %C3%A9. Hyphen,
// underscore, dot and tilde pass unchanged, and empty text stays empty.
INSTANTIATE_TEST_SUITE_P(Texts, MyEscapeURLTest,
                         ::testing::Values(EscapeCase{"Gatehop feedback from a player",
                                                      "Gatehop%20feedback%20from%20a%20player"},
                                           EscapeCase{"  ", "%20%20"}, EscapeCase{"", ""},
                                           EscapeCase{"1+1 = 2", "1%2B1%20%3D%202"},
                                           EscapeCase{"a-b_c.d~e", "a-b_c.d~e"},
                                           EscapeCase{"caf\xc3\xa9 & co/x?",
                                                      "caf%C3%A9%20%26%20co%2Fx%3F"}));

}  // namespace
