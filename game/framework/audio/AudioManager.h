#pragma once
// The audio manager: plays clips of the sound list on numbered channels and
// keeps the player's music and sound switches.
//
// This build keeps the switches and the channel volumes but produces no
// sound yet; the mixer-backed channels replace the bodies of these operations.

#include <cstdint>
#include <functional>
#include <vector>

#include "game/framework/audio/AudioClipReference.h"

namespace OBAudio {

class AudioSoundList;

class AudioManager {
public:
    // The audio interface of the boot scene: the mixer, its snapshots, the sound list.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual AudioSoundList* GetAudioSoundList() = 0;
    };

    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    // Builds the channels and applies the stored switches.
    void Initialise(IDelegate* del);

    bool MusicEnabled() const { return m_musicEnabled; }
    void SetMusicEnabled(bool enabled);
    bool SFXEnabled() const { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled);
    AudioSoundList* GetAudioSoundList() const;

    void Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force,
              bool looping, std::function<void()> callback, float pitch);
    void PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch);
    void Stop(int channel);
    void SetChannelVolume(int channel, float volume);
    void SetChannelVolumeInTime(int channel, float volume, float time);
    // The channel's volume now (1 for an unknown channel).
    float GetChannelVolume(int channel) const;

private:
    void StoreSwitches();

    IDelegate* m_delegate = nullptr;
    std::vector<float> m_volumes;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
};

}  // namespace OBAudio
