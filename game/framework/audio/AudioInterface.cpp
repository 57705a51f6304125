/*
 * Hands out the mixer, four of its snapshots and the sound list, all configured through reflected
 * fields. The snapshot fields hold names, which are looked up in the mixer on each call, so they
 * work only while the mixer asset is usable. Whatever cannot be supplied comes back as null, and
 * callers must check for it.
 */
#include "game/framework/audio/AudioInterface.h"

#include "game/framework/services/FrameworkLogger.h"
#include "host/data/Reflection.h"

namespace OBAudio::Interface {

void AudioInterface::Reflect(host::TypeBuilder<AudioInterface>& type) {
    type.Field("m_audioMixer", &AudioInterface::m_audioMixer)
        .Field("m_allSnapshot", &AudioInterface::m_allSnapshot)
        .Field("m_noneSnapshot", &AudioInterface::m_noneSnapshot)
        .Field("m_musicSnapshot", &AudioInterface::m_musicSnapshot)
        .Field("m_sfxSnapshot", &AudioInterface::m_sfxSnapshot)
        .Field("m_audioSoundList", &AudioInterface::m_audioSoundList);
}

std::shared_ptr<host::AudioMixer> AudioInterface::GetAudioMixer() {
    // Covers two cases with one message: no asset assigned, and an asset that holds no mixer.
    if (!m_audioMixer || !m_audioMixer->Mixer()) {
        OBCore::FrameworkLogger::Error(
            SharedSystems::Systems::AUDIO,
            "AudioInterface on '" + GetName() + "', field \"m_audioMixer\": no usable mixer asset");
        return nullptr;
    }
    return m_audioMixer->Mixer();
}

// Shared lookup behind the four snapshot getters; `field` serves only the error message, so it
// must match the reflected name of the field that `name` came from.
std::shared_ptr<host::AudioMixerSnapshot> AudioInterface::Snapshot(const std::string& name,
                                                                   const char* field) {
    auto mixer = m_audioMixer ? m_audioMixer->Mixer() : nullptr;
    // Returns null without logging; the missing mixer is reported by GetAudioMixer instead.
    if (!mixer)
        return nullptr;
    auto snapshot = mixer->FindSnapshot(name);
    // Nothing remembers the failure, so a wrong name logs an error on every call.
    if (!snapshot) {
        OBCore::FrameworkLogger::Error(SharedSystems::Systems::AUDIO,
                                       "AudioInterface on '" + GetName() + "', field \"" + field +
                                           "\": the mixer has no snapshot '" + name + "'");
    }
    return snapshot;
}

std::shared_ptr<host::AudioMixerSnapshot> AudioInterface::GetAllSnapshot() {
    return Snapshot(m_allSnapshot, "m_allSnapshot");
}
std::shared_ptr<host::AudioMixerSnapshot> AudioInterface::GetNoneSnapshot() {
    return Snapshot(m_noneSnapshot, "m_noneSnapshot");
}
std::shared_ptr<host::AudioMixerSnapshot> AudioInterface::GetMusicSnapshot() {
    return Snapshot(m_musicSnapshot, "m_musicSnapshot");
}
std::shared_ptr<host::AudioMixerSnapshot> AudioInterface::GetSFXSnapshot() {
    return Snapshot(m_sfxSnapshot, "m_sfxSnapshot");
}

std::shared_ptr<AudioSoundList> AudioInterface::GetAudioSoundList() {
    // Only a missing asset is reported; a list whose clips are unset is returned as it is.
    if (!m_audioSoundList) {
        OBCore::FrameworkLogger::Error(SharedSystems::Systems::AUDIO,
                                       "AudioInterface on '" + GetName() +
                                           "', field \"m_audioSoundList\": no sound list asset");
    }
    return m_audioSoundList;
}

}  // namespace OBAudio::Interface
