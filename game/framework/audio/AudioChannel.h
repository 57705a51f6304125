#pragma once
// One numbered audio channel: a component on its own persistent object that
// holds one audio source routed to one mixer group. The audio manager makes
// one per mixer group and plays the sound list's clips on them.

#include <cstdint>
#include <functional>
#include <memory>

#include "game/framework/audio/AudioClipReference.h"
#include "game/framework/boot/BaseBehaviour.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/AudioSource.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace OBAudio {

class AudioChannel : public OBCore::BaseBehaviour {
public:
    // Adds the channel's audio source to its object and routes it to `mixerGroup`.
    void Init(std::shared_ptr<host::AudioMixerGroup> mixerGroup);

    // The channel's base volume: each Play sets the source to base x clip volume.
    void SetVolume(float volume) { m_baseVolume = volume; }
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }
    void SetLooping(bool looping);

    // Plays `clip` after `delay` output samples at 44 100 Hz. A busy channel is
    // left alone unless `force`. `callback` runs once the clip's length in game
    // seconds has passed.
    void Play(const AudioClipReference& clip, uint64_t delay, bool force, bool looping,
              std::function<void()> callback, float pitch);
    // Starts `clip` over whatever plays, at the clip's volume x `volume`; then
    // sets the source's pitch (which the running clip follows too).
    void PlayOneShot(const AudioClipReference& clip, float volume, float pitch);
    void Stop();

    host::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    const std::shared_ptr<host::AudioMixerGroup>& GetAudioMixerGroup() const {
        return m_audioMixerGroup;
    }

    // Pauses (or resumes) the channel; with a time, fades to silence (or back
    // to the base volume) over that many game seconds first.
    void Pause(float time);
    void Unpause(float time);

private:
    void WaitForEnd(float seconds);
    void StartPauseFade(bool pausing, float time);

    float m_baseVolume = 1.0f;
    host::Ref<host::AudioSource> m_audioSource;
    std::function<void()> m_callback;
    std::shared_ptr<host::AudioMixerGroup> m_audioMixerGroup;
    bool m_channelPaused = false;
    host::RoutineHandle m_pauseFn;
    host::RoutineHandle m_endWait;
};

}  // namespace OBAudio
