#pragma once
// The audio manager: plays the sound list's clips on numbered channels, one
// channel per mixer group (channel i plays through the i-th group), and maps
// the player's music and sound switches onto the mixer's four snapshots.
// Created once by the boot; the facade and the locator forward to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/framework/audio/AudioClipReference.h"
#include "host/audio/AudioMixer.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class AudioSource;
}

namespace OBAudio {

class AudioChannel;
class AudioSoundList;

class AudioManager {
public:
    // What the boot scene's audio interface hands the manager.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::shared_ptr<host::AudioMixer> GetAudioMixer() = 0;
        virtual std::shared_ptr<host::AudioMixerSnapshot> GetAllSnapshot() = 0;
        virtual std::shared_ptr<host::AudioMixerSnapshot> GetNoneSnapshot() = 0;
        virtual std::shared_ptr<host::AudioMixerSnapshot> GetMusicSnapshot() = 0;
        virtual std::shared_ptr<host::AudioMixerSnapshot> GetSFXSnapshot() = 0;
        virtual std::shared_ptr<AudioSoundList> GetAudioSoundList() = 0;
    };

    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    // Save keys of the switches (bucket "Audio"), held as 1 or 0.
    static constexpr const char* MUSIC_ENABLED_KEY = "MUSIC_ENABLED";
    static constexpr const char* SFX_ENABLED_KEY = "SFX_ENABLED";
    // Save key of the master volume (bucket "Audio"), a float from 0 (silent) to 1 (full).
    static constexpr const char* MASTER_VOLUME_KEY = "MASTER_VOLUME";

    // Builds one channel per mixer group and applies the stored switches.
    // Without a delegate the manager has no channels: every play is free-standing.
    void Initialise(IDelegate* del);

    // The player's switches; setting one applies the snapshot and stores both.
    bool MusicEnabled() const { return m_musicEnabled; }
    void SetMusicEnabled(bool enabled);
    bool SFXEnabled() const { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled);
    // The player's master volume, 0 to 1 (1 unless stored): a gain on the mixer's master
    // group on top of its authored level, kept across snapshot changes. Setting it clamps
    // to 0..1 (a value that is not a number is refused, logged), applies and stores it.
    float MasterVolume() const { return m_masterVolume; }
    void SetMasterVolume(float volume);
    // The delegate's sound list; none without one.
    AudioSoundList* GetAudioSoundList() const { return m_soundList.get(); }

    // Plays a clip on a channel (see AudioChannel::Play); a channel that does not
    // exist plays the clip once as a free-standing sound.
    void Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force,
              bool looping, std::function<void()> callback, float pitch);
    // An overlapping one-shot at the clip's volume x `volume` (free-standing on a
    // channel that does not exist).
    void PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch);
    // Plays the clip once on a temporary source; the reference's volume is not applied.
    void PlayClipAtPoint(const AudioClipReference& clip, host::Vector3 position);
    // Stops a channel; nothing for one that does not exist.
    void Stop(int channel);
    void SetLooping(int channel, bool looping);
    // The channel's source and the channel; none for a channel that does not exist.
    host::AudioSource* GetAudioSourceForChannel(int channel) const;
    AudioChannel* GetChannel(int channel) const;
    int ChannelCount() const { return static_cast<int>(m_channels.size()); }

    // Sets the channel's source volume now; the base volume is kept, so the next
    // Play sets base x clip volume again.
    void SetChannelVolume(int channel, float volume);
    // Fades the channel's source volume to `volume` over `time` game seconds (at
    // once when `time` is not a positive finite number: 0, negative, NaN or
    // infinite). Fades run on the coroutine helper; an earlier fade
    // of the same channel goes on, and the one that ends last leaves its target.
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void PauseChannel(int channel, float time);
    void UnpauseChannel(int channel, float time);
    // Moves the mixer to the none snapshot at once.
    void MuteForAds();

private:
    void BuildChannels();
    void UpdateChannels();
    void StoreSwitches();
    void ApplyMasterVolume();
    AudioChannel* ChannelOrLog(int channel, const char* what) const;

    // What the delegate handed over at Initialise, kept so that the manager
    // does not depend on the interface component living on.
    IDelegate* m_delegate = nullptr;
    std::shared_ptr<host::AudioMixer> m_mixer;
    std::shared_ptr<host::AudioMixerSnapshot> m_allSnapshot, m_noneSnapshot, m_musicSnapshot,
        m_sfxSnapshot;
    std::shared_ptr<AudioSoundList> m_soundList;
    std::vector<host::Ref<AudioChannel>> m_channels;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
    float m_masterVolume = 1.0f;
};

}  // namespace OBAudio
