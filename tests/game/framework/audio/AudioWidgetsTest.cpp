// The automatic button click and the combined sound switch on the booted game.
#include <gtest/gtest.h>

#include "game/framework/audio/AudioAutoButton.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/framework/audio/SoundToggleWidget.h"
#include "host/audio/AudioSource.h"
#include "host/platform/PointerInput.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "tests/game/framework/audio/AudioSessionFixture.h"

namespace {

using audio_session::AudioSessionTest;
using P = ProjectAudioChannels;

class AutoButtonTest : public AudioSessionTest {
protected:
    void SetUp() override {
        AudioSessionTest::SetUp();
        // The booted game brings its own canvas (with the start screen's
        // touch surface over everything), event system and click sounds:
        // keep its clicks and its event system, take its canvas away.
        for (host::Canvas* booted : Engine().FindObjectsOfType<host::Canvas>())
            booted->GetGameObject().SetActive(false);
        auto* canvas = host::GameObject::Create("Canvas");
        canvas->AddComponent<host::Canvas>();
        // The left half of the screen is a button, the right half a plain image.
        button = MakeHalf(*canvas, "Button", 0.0f, 0.5f);
        button->AddComponent<host::Button>();
        MakeHalf(*canvas, "Picture", 0.5f, 1.0f);
        ASSERT_EQ(Engine().FindObjectsOfType<host::EventSystem>().size(), 1u);
        ASSERT_EQ(Engine().FindObjectsOfType<OBAudio::AudioAutoButton>().size(), 1u);
        Frames(1);
    }
    host::GameObject* MakeHalf(host::GameObject& canvas, const char* name, float from, float to) {
        auto* go = host::GameObject::Create(name, &canvas.GetTransform());
        auto& rect = host::RectTransform::Of(*go);
        rect.SetAnchorMin({from, 0});
        rect.SetAnchorMax({to, 1});
        rect.SetSizeDelta({0, 0});
        go->AddComponent<host::Image>();
        return go;
    }
    // Presses and releases at a fraction of the screen width; true when the
    // press frame started a click one-shot on the effects channel.
    bool ClickPlaysASound(float x) {
        host::AudioSource* sfx = Manager()->GetAudioSourceForChannel(P::CHANNEL_SFX);
        sfx->Stop();
        Engine().Pointer().Press({x * 720, 640});
        Frames(1);
        const bool played = sfx->OneShotCount() == 1;
        Engine().Pointer().Release();
        Frames(1);
        return played;
    }
    host::GameObject* button = nullptr;
};

TEST_F(AutoButtonTest, APressOnAButtonClicksAndOneElsewhereDoesNot) {
    EXPECT_TRUE(ClickPlaysASound(0.25f));
    EXPECT_FALSE(ClickPlaysASound(0.75f)) << "an image is not a selectable control";
}

TEST_F(AutoButtonTest, ATaggedButtonAndTheSoundSwitchSilenceTheClick) {
    button->SetTag(OBAudio::AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG);
    EXPECT_FALSE(ClickPlaysASound(0.25f));
    button->SetTag("Untagged");
    Manager()->SetSFXEnabled(false);
    EXPECT_FALSE(ClickPlaysASound(0.25f));
    Manager()->SetSFXEnabled(true);
    EXPECT_TRUE(ClickPlaysASound(0.25f));
}

class SoundToggleTest : public AudioSessionTest {
protected:
    OBGameplay::SoundToggleWidget* MakeWidget() {
        auto* root = host::GameObject::Create("Toggle");
        on = host::GameObject::Create("On", &root->GetTransform());
        off = host::GameObject::Create("Off", &root->GetTransform());
        auto* widget = root->AddComponent<OBGameplay::SoundToggleWidget>();
        widget->SetVisuals(on, off);
        Frames(1);
        return widget;
    }
    host::GameObject* on = nullptr;
    host::GameObject* off = nullptr;
};

TEST_F(SoundToggleTest, ShowsTheMusicSwitchWhenItStarts) {
    Manager()->SetMusicEnabled(false);
    MakeWidget();
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
}

TEST_F(SoundToggleTest, APressTurnsEffectsOffWithMusicEvenIfEffectsWereOn) {
    auto* widget = MakeWidget();
    EXPECT_TRUE(on->ActiveSelf());
    widget->OnPress();
    EXPECT_FALSE(Manager()->MusicEnabled());
    EXPECT_FALSE(Manager()->SFXEnabled());
    EXPECT_TRUE(off->ActiveSelf());

    // Music off but effects on: a press turns both on.
    Manager()->SetSFXEnabled(true);
    widget->OnPress();
    EXPECT_TRUE(Manager()->MusicEnabled());
    EXPECT_TRUE(Manager()->SFXEnabled());
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
}

TEST_F(SoundToggleTest, AButtonClickEventPressesIt) {
    auto* widget = MakeWidget();
    auto* button = widget->GetGameObject().AddComponent<host::Button>();
    button->OnClick().Add(&widget->GetGameObject(), "SoundToggleWidget", "OnPress");
    button->Press();
    EXPECT_FALSE(Manager()->MusicEnabled());
    EXPECT_EQ(Group(0).Mixer()->TargetSnapshot()->Name(), "none");
}

}  // namespace
