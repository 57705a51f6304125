/*
 * Turns requests to play, stop, fade and mute into calls on numbered channels and on the mixer.
 * Initialise comes first: it copies what the delegate offers, builds the channels, reads the saved
 * switches and volume, then moves the mixer to match. Sound requests look their channel up by
 * number; when it is absent, playing falls back to a free-standing sound and the other requests
 * change nothing. A switch or volume change is applied to the mixer before it is saved.
 */
#include "game/framework/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/CoroutineHelper.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/services/FrameworkLogger.h"
#include "host/audio/AudioSource.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"

namespace OBAudio {

namespace {

using Sys = SharedSystems::Systems;

// Moves the source's volume linearly from where it is to `target` over `time`
// game seconds, then sets exactly `target`.
host::Routine FadeVolume(host::Ref<host::AudioSource> source, float target, float time) {
    const float initial = source ? source->Volume() : 0.0f;
    float timer = 0;
    while (true) {
        // Fetched again on each pass, because the source can be destroyed while the routine waits
        // for a frame; the fade then just ends.
        host::AudioSource* s = source.Get();
        if (!s)
            co_return;
        timer += host::Engine::Current()->GetTime().deltaTime;
        // Tested before the division below, so a `time` of 0 would end here, and the last step
        // lands on `target` without rounding error.
        if (timer >= time) {
            s->SetVolume(target);
            co_return;
        }
        // Fading from 1 to 0 over 2 seconds, a timer of 0.5 gives 1 + (0 - 1) * 0.25 = 0.75.
        s->SetVolume(initial + (target - initial) * (timer / time));
        co_await host::next_frame();
    }
}

}  // namespace

void AudioManager::Initialise(IDelegate* del) {
    m_delegate = del;
    // Without a delegate the saved settings are not read either: both switches stay on and the
    // volume stays at 1.
    if (!del)
        return;
    m_mixer = del->GetAudioMixer();
    m_allSnapshot = del->GetAllSnapshot();
    m_noneSnapshot = del->GetNoneSnapshot();
    m_musicSnapshot = del->GetMusicSnapshot();
    m_sfxSnapshot = del->GetSFXSnapshot();
    m_soundList = del->GetAudioSoundList();
    if (!m_soundList)
        OBCore::FrameworkLogger::Error(Sys::AUDIO, "the audio interface has no sound list");
    // The channels and the stored values must be in place before UpdateChannels, which picks the
    // snapshot from the two switches and applies the volume.
    BuildChannels();
    // A key that was never stored counts as on; a stored value other than 1 counts as off.
    m_musicEnabled = Obran::GetInt(MUSIC_ENABLED_KEY, 1) == 1;
    m_sfxEnabled = Obran::GetInt(SFX_ENABLED_KEY, 1) == 1;
    const float stored = Obran::GetFloat(MASTER_VOLUME_KEY, 1.0f);
    // Checked before clamping, since std::clamp hands NaN straight back. A stored 1.5 becomes 1,
    // while NaN or infinity is logged and leaves the default.
    if (std::isfinite(stored)) {
        m_masterVolume = std::clamp(stored, 0.0f, 1.0f);
    } else {
        OBCore::FrameworkLogger::Error(Sys::AUDIO, std::string("the stored \"") +
                                                       MASTER_VOLUME_KEY +
                                                       "\" is not a number; full volume is used");
    }
    UpdateChannels();
}

// Makes one persistent game object with an AudioChannel per mixer group. The position in
// `m_channels` is the channel number, so the mixer's group order decides what CHANNEL_MUSIC and
// CHANNEL_SFX reach.
void AudioManager::BuildChannels() {
    m_channels.clear();
    host::Engine* engine = host::Engine::Current();
    if (!m_mixer || !engine) {
        OBCore::FrameworkLogger::Error(Sys::AUDIO,
                                       "the audio interface has no mixer: no channels are made");
        return;
    }
    const auto groups = m_mixer->FindMatchingGroups("");
    for (size_t i = 0; i < groups.size(); ++i) {
        // A third group named Effects gives "Effects Channel (2)", the channel that CHANNEL_SFX
        // addresses.
        host::GameObject* go =
            host::GameObject::Create(groups[i]->Name() + " Channel (" + std::to_string(i) + ")");
        auto* channel = go->AddComponent<AudioChannel>();
        engine->MarkPersistent(go);
        channel->Init(groups[i]);
        m_channels.emplace_back(channel);
    }
}

void AudioManager::UpdateChannels() {
    if (!m_mixer)
        return;
    // Music on with sound off picks the music snapshot, music off with sound on picks the effects
    // one; both on or both off pick all or none.
    const std::shared_ptr<host::AudioMixerSnapshot>& snapshot =
        m_musicEnabled ? (m_sfxEnabled ? m_allSnapshot : m_musicSnapshot)
                       : (m_sfxEnabled ? m_sfxSnapshot : m_noneSnapshot);
    if (!snapshot) {
        OBCore::FrameworkLogger::Error(
            Sys::AUDIO, std::string("the audio interface lacks the snapshot for music ") +
                            (m_musicEnabled ? "on" : "off") + " and sound " +
                            (m_sfxEnabled ? "on" : "off") + "; the mixer stays as it is");
        return;
    }
    m_mixer->TransitionTo(*snapshot, 0.0f);
    // Comes after the transition, so that the player's volume is put on top of the levels the
    // snapshot has set.
    ApplyMasterVolume();
}

void AudioManager::ApplyMasterVolume() {
    // The group list is tested first because the master group is dereferenced just below.
    if (!m_mixer || m_mixer->Groups().empty())
        return;
    host::AudioMixerGroup& master = *m_mixer->Master();
    // GainToDecibels gives the mixer's silence for 0, so 0 mutes.
    m_mixer->SetGroupVolumeDb(master,
                              master.DefaultVolumeDb() + host::GainToDecibels(m_masterVolume));
}

void AudioManager::SetMasterVolume(float volume) {
    if (std::isnan(volume)) {
        OBCore::FrameworkLogger::Error(Sys::AUDIO,
                                       "a master volume that is not a number is refused");
        return;
    }
    // Infinity passes the NaN test and is clamped here: plus infinity becomes 1, minus infinity 0.
    m_masterVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyMasterVolume();
    Obran::SetFloat(MASTER_VOLUME_KEY, m_masterVolume);
}

void AudioManager::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    UpdateChannels();
    StoreSwitches();
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    UpdateChannels();
    StoreSwitches();
}

// Writes both switches whichever one changed, so the saved pair matches the pair in memory.
void AudioManager::StoreSwitches() {
    Obran::SetInt(MUSIC_ENABLED_KEY, m_musicEnabled ? 1 : 0);
    Obran::SetInt(SFX_ENABLED_KEY, m_sfxEnabled ? 1 : 0);
}

// The bounds test also turns away CHANNEL_ONESHOT (-1), which is how that number leads to a
// free-standing sound in Play and PlayOneShot. Callers must be ready for null.
AudioChannel* AudioManager::GetChannel(int channel) const {
    if (channel < 0 || channel >= ChannelCount())
        return nullptr;
    return m_channels[static_cast<size_t>(channel)].Get();
}

host::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const {
    AudioChannel* c = GetChannel(channel);
    return c ? c->GetAudioSource() : nullptr;
}

// Used by the volume and pause calls, where a wrong channel number is worth a warning; Stop and
// SetLooping use GetChannel and stay quiet.
AudioChannel* AudioManager::ChannelOrLog(int channel, const char* what) const {
    AudioChannel* c = GetChannel(channel);
    if (!c) {
        OBCore::FrameworkLogger::Warning(
            Sys::AUDIO, std::string(what) + ": there is no channel " + std::to_string(channel));
    }
    return c;
}

void AudioManager::Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force,
                        bool looping, std::function<void()> callback, float pitch) {
    AudioChannel* c = GetChannel(channel);
    if (!c) {
        // Only the clip goes on from here, at the default position: delay, looping and pitch have
        // no effect and `callback` is not called.
        PlayClipAtPoint(clipRef, {});
        return;
    }
    c->Play(clipRef, delay, force, looping, std::move(callback), pitch);
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume,
                               float pitch) {
    AudioChannel* c = GetChannel(channel);
    if (!c) {
        PlayClipAtPoint(clip, {});
        return;
    }
    c->PlayOneShot(clip, volume, pitch);
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, host::Vector3 position) {
    if (!clip.HasClip())
        return;
    // Through the effects group when there is one, so that the sound switch
    // silences free-standing sounds too.
    AudioChannel* sfx = GetChannel(CHANNEL_SFX);
    // The gain is fixed at 1. With no effects channel the group is null and the sound is tied to
    // no mixer group.
    host::AudioSource::PlayClipAtPoint(clip.audioClip, position, 1.0f,
                                       sfx ? sfx->GetAudioMixerGroup() : nullptr);
}

void AudioManager::Stop(int channel) {
    if (AudioChannel* c = GetChannel(channel))
        c->Stop();
}

void AudioManager::SetLooping(int channel, bool looping) {
    if (AudioChannel* c = GetChannel(channel))
        c->SetLooping(looping);
}

void AudioManager::SetChannelVolume(int channel, float volume) {
    AudioChannel* c = ChannelOrLog(channel, "SetChannelVolume");
    if (!c || !c->GetAudioSource())
        return;
    c->GetAudioSource()->SetVolume(volume);
}

void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    AudioChannel* c = ChannelOrLog(channel, "SetChannelVolumeInTime");
    if (!c || !c->GetAudioSource())
        return;
    // A time that is not a positive finite number sets the volume at once: a fade
    // over NaN or infinity would never end and would hold the channel for good.
    if (!(time > 0) || !std::isfinite(time)) {
        c->GetAudioSource()->SetVolume(volume);
        return;
    }
    // On the helper, so the fade outlives whoever asked for it.
    OBCore::CoroutineHelper* helper = OBCore::CoroutineHelper::Instance();
    if (!helper) {
        c->GetAudioSource()->SetVolume(volume);  // shutting down: no frames left to fade over
        return;
    }
    // The routine gets a Ref rather than the raw pointer, so it can notice that the source has
    // gone.
    helper->Run(FadeVolume(host::Ref<host::AudioSource>(c->GetAudioSource()), volume, time));
}

void AudioManager::PauseChannel(int channel, float time) {
    if (AudioChannel* c = ChannelOrLog(channel, "PauseChannel"))
        c->Pause(time);
}

void AudioManager::UnpauseChannel(int channel, float time) {
    if (AudioChannel* c = ChannelOrLog(channel, "UnpauseChannel"))
        c->Unpause(time);
}

// Leaves the switches and their saved values untouched, so the next UpdateChannels picks its
// snapshot from the player's own choice again.
void AudioManager::MuteForAds() {
    if (m_mixer && m_noneSnapshot)
        m_mixer->TransitionTo(*m_noneSnapshot, 0.0f);
}

}  // namespace OBAudio
