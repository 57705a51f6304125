/*
 * Shows and flips four switches: effects, music, reduced motion and haptics. OnStart draws the
 * toggles at rest from the services and the store; a press reads the current value again, writes
 * the opposite, slides the toggle and requests a click that tells on from off. The popup keeps no
 * copy of a switch, so the services and the store stay the one source. If the audio or haptics
 * service is missing, the matching press does nothing.
 */
#include "game/framework/ui/PopUpSettings.h"

#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/boot/Umbrella.h"
#include "game/framework/save/FrameworkBuckets.h"
#include "game/framework/services/AndroidBridge.h"
#include "game/framework/ui/UIAnimator.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace OBUserInterface {

namespace {
// The button sounds, through the audio service's sound list, on the effects channel.
void PlayButtonSound(bool positive) {
    // Without an audio service or a sound list the click is dropped silently and the caller
    // carries on.
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    OBAudio::AudioSoundList* sounds = audio ? audio->AudioSoundList() : nullptr;
    if (sounds)
        Obran::PlaySFX(positive ? sounds->ButtonPositive : sounds->ButtonNegative);
}

// A toggle the template does not supply is null and is skipped, so the switch behind it still
// changes.
void Play(OBCore::UIAnimator* toggle, const char* state) {
    if (toggle)
        toggle->PlayAnimation(state);
}

// Shows a toggle at rest in the state of its switch.
void Rest(OBCore::UIAnimator* toggle, bool on) {
    Play(toggle, on ? PopUpSettings::ANIM_ON : PopUpSettings::ANIM_OFF);
}

// Slides a toggle into its switch's new state and clicks as the sound toggle does.
void Slide(OBCore::UIAnimator* toggle, bool on) {
    Play(toggle, on ? PopUpSettings::ANIM_SLIDEON : PopUpSettings::ANIM_SLIDEOFF);
    PlayButtonSound(on);
}
}  // namespace

// The strings are the names that templates bind to, so renaming one breaks the templates that use
// it.
void PopUpSettings::Reflect(host::TypeBuilder<PopUpSettings>& type) {
    type.Field("m_soundToggle", &PopUpSettings::m_soundToggle)
        .Field("m_musicToggle", &PopUpSettings::m_musicToggle)
        .Field("m_reducedMotionToggle", &PopUpSettings::m_reducedMotionToggle)
        .Field("m_hapticToggleGroup", &PopUpSettings::m_hapticToggleGroup)
        .Field("m_hapticToggle", &PopUpSettings::m_hapticToggle)
        .Field("m_feedbackButton", &PopUpSettings::m_feedbackButton)
        .Field("m_privacyPolicyButton", &PopUpSettings::m_privacyPolicyButton)
        .Method("OnSoundTogglePressed", &PopUpSettings::OnSoundTogglePressed)
        .Method("OnMusicTogglePressed", &PopUpSettings::OnMusicTogglePressed)
        .Method("OnReducedMotionTogglePressed", &PopUpSettings::OnReducedMotionTogglePressed)
        .Method("OnHapticTogglePressed", &PopUpSettings::OnHapticTogglePressed)
        .Method("OnClosePressed", &PopUpSettings::OnClosePressed)
        .Method("OnEmailPressed", &PopUpSettings::OnEmailPressed)
        .Method("OnPrivacyPolicyPressed", &PopUpSettings::OnPrivacyPolicyPressed)
        .Method("OnClosedPopUpPressed", &PopUpSettings::OnClosedPopUpPressed);
}

void PopUpSettings::OnStart() {
    ConfigureSound();
    ConfigureMusic();
    ConfigureReducedMotion();
    ConfigureHaptic();
    if (host::GameObject* feedback = m_feedbackButton.Get())
        feedback->SetActive(false);
    if (host::GameObject* privacy = m_privacyPolicyButton.Get())
        privacy->SetActive(false);
    PlayButtonSound(true);
}

void PopUpSettings::ConfigureSound() {
    OBCore::UIAnimator* toggle = m_soundToggle.Get();
    if (!toggle)
        return;
    // A missing audio service is drawn as off, the same as effects switched off.
    const OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    toggle->PlayAnimation(audio && audio->SFXEnabled() ? ANIM_ON : ANIM_OFF);
}

void PopUpSettings::ConfigureMusic() {
    const OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    Rest(m_musicToggle.Get(), audio && audio->MusicEnabled());
}

bool PopUpSettings::ReducedMotion() {
    // Only a stored 1 means on: a missing key gives the default 0, and another value such as 2
    // also reads as off.
    return Obran::GetInt(OBCore::BucketDevice::REDUCED_MOTION, 0) == 1;
}

void PopUpSettings::ConfigureReducedMotion() {
    Rest(m_reducedMotionToggle.Get(), ReducedMotion());
}

void PopUpSettings::ConfigureHaptic() {
    const OBCore::HapticsAccess* haptics = OBCore::Umbrella::Instance().Haptics();
    // The group is switched before the toggle is looked at, because ActiveInHierarchy below can
    // depend on it: for a toggle inside a group that has just been hidden, no animation is
    // requested.
    if (host::GameObject* group = m_hapticToggleGroup.Get()) {
        group->SetActive(haptics && haptics->GetSupported());
    }
    OBCore::UIAnimator* toggle = m_hapticToggle.Get();
    if (toggle && haptics && toggle->GetGameObject().ActiveInHierarchy()) {
        toggle->PlayAnimation(haptics->GetEnabled() ? ANIM_ON : ANIM_OFF);
    }
}

void PopUpSettings::OnSoundTogglePressed() {
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    if (!audio)
        return;
    // Effects only: music keeps its own switch.
    const bool enabled = !audio->SFXEnabled();
    // Written before the click is requested, so PlaySFX is called under the new setting.
    audio->SetSFXEnabled(enabled);
    Play(m_soundToggle.Get(), enabled ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlayButtonSound(enabled);
}

void PopUpSettings::OnMusicTogglePressed() {
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    // Leaving before Slide keeps the toggle's look unchanged when there is no service to hold the
    // switch.
    if (!audio)
        return;
    // Music only: the effects keep the sound toggle's switch.
    const bool enabled = !audio->MusicEnabled();
    audio->SetMusicEnabled(enabled);
    Slide(m_musicToggle.Get(), enabled);
}

void PopUpSettings::OnReducedMotionTogglePressed() {
    // Flips between 0 and 1: a stored 0 gives enabled = true and writes 1, and the next press
    // reads that 1 and writes 0.
    const bool enabled = !ReducedMotion();
    Obran::SetInt(OBCore::BucketDevice::REDUCED_MOTION, enabled ? 1 : 0);
    Slide(m_reducedMotionToggle.Get(), enabled);
}

void PopUpSettings::OnHapticTogglePressed() {
    OBCore::HapticsAccess* haptics = OBCore::Umbrella::Instance().Haptics();
    if (!haptics)
        return;
    const bool enabled = !haptics->GetEnabled();
    haptics->SetEnabled(enabled);
    Play(m_hapticToggle.Get(), enabled ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlayButtonSound(enabled);
}

void PopUpSettings::OnClosePressed() {
    Close();
    // Forced onto the same channel, this restarts the close sound: one click is heard.
    PlayButtonSound(false);
}

void PopUpSettings::OnEmailPressed() {
    // The early return keeps the two clicks apart: offline, the negative one goes with the info
    // popup and the positive one is not reached.
    if (!OBCore::AndroidBridge::Get().HasInternetReachability()) {
        Obran::ShowPopUpInfo(nullptr);
        PlayButtonSound(false);
        return;
    }
    PlayButtonSound(true);
}

}  // namespace OBUserInterface
