#pragma once
// The software mixer and its output. One AudioSystem runs per engine, driven
// by the frame loop on the main thread: at the end of every frame it mixes
// every AudioSource through its mixer groups into 44 100 Hz stereo float and
// sends the result on.
//
// Output:
//   Device   queued to the default SDL audio device with SDL_QueueAudio. Each
//            frame tops the queue up so that the queue plus the device's own
//            buffer hold 50 ms (the latency, kept under 60 ms). Without a
//            device (no sound card) it runs silent and says so once. When the
//            device goes away (its status reads stopped, a queue write fails,
//            or a removal event arrives) it reopens the default one, retrying
//            with a growing pause while none can be opened.
//   Offline  no device: each frame mixes exactly the frame's real time
//            (44100 x the unscaled frame time, to a thousandth of a sample, the
//            fraction carried over: 735 samples a frame at 1/60 s), so a headless
//            run gives the same samples every time. The output is kept for
//            reading (OfflineOutput) up to a configured length.
// When nothing hears, keeps, records or meters the output (offline with nothing
// more to keep, or silent for want of a device), the frame loop moves every
// voice and mixer on exactly as mixing would, without computing the samples.
// In both, the mixed output can be recorded to a WAV file. Time in the mixer
// (start delays, snapshot transitions) is counted in output samples, so it
// does not follow the game's time scale.
//
// Mixing: the output and each group's bus are zeroed, then every source adds
// into its group's bus (resampling each clip with linear interpolation to the
// output rate times the source's pitch); each group, from the last to the
// first, is scaled by its level and added into its parent, the master into
// the output. Gain changes are ramped over a block of 256 samples so they do
// not click. The result is clamped to -1..1.
//
// The engine builds it when its config asks for audio (EngineConfig::audio)
// and destroys it after every object; reach it through Engine::Audio().

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "host/audio/AudioConfig.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/WavFile.h"
#include "host/core/Engine.h"

union SDL_Event;

namespace host {

class AudioSource;

class AudioSystem final : public EngineHook {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Output latency (queued audio plus the device's buffer) after a top-up, and its bound.
    static constexpr double kLatencyTargetSeconds = 0.05;
    static constexpr double kLatencyMaxSeconds = 0.06;

    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The output chosen at construction.
    AudioOutput Output() const { return m_config.output; }
    // True while a device is open and receives the output.
    bool HasDevice() const { return m_device != 0; }
    // The SDL id of the open device; 0 when there is none.
    uint32_t DeviceId() const { return m_device; }
    // Seconds of output waiting in the device's queue; 0 without a device.
    double QueuedSeconds() const;
    // Seconds from mixing a sample to hearing it: the queue plus the device's buffer.
    double LatencySeconds() const { return m_device ? QueuedSeconds() + m_deviceBufferSeconds : 0; }

    // App pause: stops mixing and holds the device; false goes on where it was.
    void SetPaused(bool paused);
    // True between SetPaused(true) and SetPaused(false).
    bool IsPaused() const { return m_paused; }
    // Handles SDL audio device events (removed, added); the app's event loop passes them all.
    void HandleEvent(const SDL_Event& event);

    // Writes everything mixed from now on to a 16-bit stereo WAV file; false (logged with
    // the path) when the file cannot be made. A running recording is finished first.
    bool StartRecording(const std::filesystem::path& path);
    // Finishes the recording's file; false (logged) when the latest recording could not be
    // made or written completely (also when a write failed earlier and stopped it).
    bool StopRecording();
    // True while a recording's file is open.
    bool IsRecording() const { return m_recorder.IsOpen(); }

    // Offline output kept so far: interleaved stereo at kSampleRate.
    const std::vector<float>& OfflineOutput() const { return m_offline; }
    // Forgets the kept offline output (its room counts again from zero).
    void ClearOfflineOutput() { m_offline.clear(); }
    // Frames mixed since the system was made.
    int64_t MixedFrames() const { return m_mixedFrames; }
    // Level of the final output since its last Reset.
    AudioMeter& OutputMeter() { return m_outputMeter; }
    // Whether the meters (the output's and every group's) measure what is mixed:
    // when asked for (AudioConfig::metering, SetMetering) and while recording.
    bool Metering() const { return m_config.metering || IsRecording(); }
    void SetMetering(bool on) { m_config.metering = on; }

    // Lets the system advance `mixer`'s transitions even before a source feeds it
    // (sources routed to a group add their mixer by themselves).
    void AddMixer(const std::shared_ptr<AudioMixer>& mixer);
    // Mixes the next out.size() / 2 frames into `out` (overwritten), advancing every source
    // and mixer; the frame loop calls it, benchmarks and tools may too.
    void MixInto(std::span<float> out);

    // The frame loop's call: mixes this frame's output and sends it on.
    void OnFrameEnd() override;

private:
    friend class AudioSource;
    friend class Engine;
    // Hooks into `engine`; with Device output opens the default device (or runs silent).
    AudioSystem(Engine& engine, AudioConfig config);

    struct MixerState {
        std::weak_ptr<AudioMixer> mixer;
        std::vector<std::vector<float>> buses;  // by group index, one block each
        std::vector<bool> used;                 // bus received something this block
        std::vector<float> startGain;           // gain each group starts this block with
        std::vector<float> gain;                // gain each group ends this block with
    };

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    MixerState* StateFor(const std::shared_ptr<AudioMixer>& mixer);
    float* BusFor(const AudioSource& source, float* direct);
    void AdvanceMixers(int frames, bool mixing);
    void MixBlock(float* out, int frames);
    void SkipBlock(int frames);
    bool OutputUnused() const;
    void MixSource(AudioSource& source, float* bus, int frames);
    void FoldMixer(MixerState& state, float* out, int frames);
    int FramesForThisFrame();
    void Deliver(std::span<const float> block);
    void DestroyFinishedTemporaries();

    bool OpenDevice();
    void CloseDevice();
    void CheckDevice();
    void OnDeviceLost();

    Engine& m_engine;
    AudioConfig m_config;
    std::vector<AudioSource*> m_sources;  // registration order: the mixing order
    std::vector<MixerState> m_mixers;
    std::vector<float> m_block;  // one frame's output
    std::vector<float> m_offline;
    AudioMeter m_outputMeter;
    WavWriter m_recorder;
    int64_t m_mixedFrames = 0;
    double m_frameRemainder = 0;  // fraction of a sample carried between frames
    bool m_paused = false;
    bool m_offlineFullWarned = false;
    bool m_recordingFailed = false;  // the latest recording lost output

    uint32_t m_device = 0;
    double m_deviceBufferSeconds = 0;  // the open device's own buffer
    bool m_audioInit = false;          // SDL's audio subsystem was started here
    bool m_silentLogged = false;       // "running silent" was said
    bool m_deviceLost = false;         // a device was open and went away: retry
    double m_retryAt = 0;              // real time of the next reopen attempt
    double m_retryDelay = 1;
};

}  // namespace host
