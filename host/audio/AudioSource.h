#pragma once
// A component that plays clips: one main clip (volume, pitch, loop, start
// delay, pause, seek) plus any number of overlapping one-shots, routed to a
// mixer group or, without one, straight to the output. The AudioSystem mixes
// every source each frame; there is no spatialisation (position is ignored).
//
// One-shots share the source's live volume, pitch, group and pause state;
// Play of the main clip leaves them sounding, Stop ends them too. Disabling
// the component or switching its object off stops it.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioMixer.h"
#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

class AudioSystem;

class AudioSource final : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    // Plays `clip` once on a temporary object at `position` (volume 0..1, straight to the
    // output unless `group` is given); the object is destroyed when the clip has ended.
    // Returns the temporary source, or none without a clip or an audio system.
    static AudioSource* PlayClipAtPoint(AudioClipPtr clip, Vector3 position, float volume = 1.0f,
                                        std::shared_ptr<AudioMixerGroup> group = nullptr);

    // The main clip; changing it stops the main clip.
    void SetClip(AudioClipPtr clip);
    const AudioClipPtr& Clip() const { return m_clip; }
    // Linear volume 0..1, applied live to the main clip and the one-shots.
    void SetVolume(float volume);
    float Volume() const { return m_volume; }
    // Playback rate factor 0..16, applied live: 2 plays an octave up in half the time.
    void SetPitch(float pitch);
    float Pitch() const { return m_pitch; }
    // Whether the main clip starts over when it reaches its end.
    void SetLoop(bool loop) { m_loop = loop; }
    bool Loop() const { return m_loop; }
    // The mixer group the source feeds; none sends it straight to the output.
    void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group);
    const std::shared_ptr<AudioMixerGroup>& OutputGroup() const { return m_group; }

    // Starts the main clip from its beginning after `delaySamples` output samples at
    // 44 100 Hz (8000 is about 0.18 s). Refused (logged) on a disabled source.
    void Play(uint64_t delaySamples = 0);
    // Stops the main clip and every one-shot.
    void Stop();
    // Holds the main clip and the one-shots where they are.
    void Pause();
    // Goes on after Pause.
    void UnPause();
    bool IsPaused() const { return m_paused; }
    // True while the main clip plays or waits for its start delay; false while paused.
    bool IsPlaying() const { return m_main.active && !m_paused; }
    // Seconds into the main clip at its own rate (0 while its start delay runs).
    float Time() const;
    // Moves the main clip to `seconds` into it (clamped to the clip).
    void SetTime(float seconds);
    // Sample frames into the main clip at its own rate.
    int64_t TimeSamples() const { return static_cast<int64_t>(m_main.position); }

    // Starts `clip` once at the source's volume times `volumeScale`, overlapping whatever
    // plays. Refused (logged) on a disabled source.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    // One-shots still sounding.
    int OneShotCount() const { return static_cast<int>(m_oneShots.size()); }

    // Where one sounding clip is; the AudioSystem's mixing state, not for game code.
    struct Voice {
        AudioClipPtr clip;
        double position = 0;  // frames into the clip, at the clip's rate
        uint64_t delay = 0;   // output frames still to wait
        float scale = 1.0f;   // one-shot volume scale
        float lastGain = -1;  // gain at the end of the last mix; negative before the first
        bool active = false;
    };

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    bool CanPlay(const char* what);
    void Attach();

    AudioClipPtr m_clip;
    std::shared_ptr<AudioMixerGroup> m_group;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_paused = false;
    bool m_temporary = false;  // made by PlayClipAtPoint: destroyed once silent
    Voice m_main;
    std::vector<Voice> m_oneShots;
    AudioSystem* m_system = nullptr;
};

}  // namespace host
