/*
 * Mixes the registered sources into interleaved stereo floats at the end of each engine frame and
 * passes the result to the SDL device queue or the offline buffer, and to a recording if one is
 * open. OnFrameEnd decides how many frames are due, then works in blocks: mixers advance first,
 * sources add into group buses, and the buses fold up into the output. When nobody uses the
 * output, SkipBlock moves the same state on without making samples, so mixing can take over at any
 * frame. A lost device is reopened with growing pauses, and until then the sources keep their
 * timing in silence.
 */
#include "host/audio/AudioSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/audio/AudioSource.h"
#include "host/core/Log.h"

namespace host {

namespace {

constexpr int kBlockFrames = 256;  // gains ramp over one block
constexpr int kDeviceBufferFrames = 512;
constexpr double kMaxRetryDelay = 30;  // seconds between reopen attempts at most

// A clip's sample as a float: 16-bit values scale exactly (by a power of two).
inline float SampleValue(float v) {
    return v;
}
// The full range maps to -1 up to just below 1: -32768 gives -1.0 and 16384 gives 0.5.
inline float SampleValue(int16_t v) {
    return static_cast<float>(v) * (1.0f / 32768.0f);
}

// Adds a voice of `clip` into stereo `out`, reading `C` channels of samples
// held as `S`, with linear interpolation between neighbouring frames; a
// looping voice reads across its end into its start. Clears `v.active` when a
// non-looping voice ends.
// Spends as much of the voice's start delay as `frames` covers; the first frame
// that plays.
int TakeDelay(AudioSource::Voice& v, int frames) {
    if (v.delay == 0)
        return 0;
    const uint64_t wait = std::min<uint64_t>(v.delay, static_cast<uint64_t>(frames));
    v.delay -= wait;
    return static_cast<int>(wait);
}

// The position is kept in clip frames and grows by `step` per output frame, so rate conversion and
// pitch are one operation: a 22050 Hz clip at pitch 1 steps by 0.5. The gain runs from g0 towards
// g1 and stops one step short, because the next block starts at g1; from 0 to 1 over 256 frames,
// the last frame gets 255/256.
template <int C, class S>
void MixVoice(AudioSource::Voice& v, const S* data, double step, bool loop, float g0, float g1,
              float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const int64_t len = clip.Samples();
    int i = TakeDelay(v, frames);
    const float dg = (g1 - g0) / static_cast<float>(frames);
    double pos = v.position;
    for (; i < frames; ++i) {
        // The end is tested before a frame is read, so a voice that lands on its end with the last
        // frame of a block stays active until the next block.
        if (pos >= static_cast<double>(len)) {
            if (!loop || len == 0) {
                v.active = false;
                break;
            }
            // Keeps the fraction past the end so that a loop does not drift: position 100.5 in a
            // clip of 100 frames becomes 0.5.
            pos = std::fmod(pos, static_cast<double>(len));
        }
        const int64_t i0 = static_cast<int64_t>(pos);
        // Past the last frame a loop blends into frame 0, while a voice that ends blends into
        // silence, marked by -1.
        const int64_t i1 = i0 + 1 < len ? i0 + 1 : (loop ? 0 : -1);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        const float g = g0 + dg * static_cast<float>(i);
        for (int c = 0; c < 2; ++c) {
            // A mono clip feeds its single channel to both sides.
            const int ch = C == 1 ? 0 : c;
            const float a = SampleValue(data[i0 * C + ch]);
            const float b = i1 >= 0 ? SampleValue(data[i1 * C + ch]) : 0.0f;
            out[2 * i + c] += (a + (b - a) * frac) * g;
        }
        pos += step;
    }
    v.position = pos;
}

// Moves a voice on by `frames` output frames exactly as MixVoice does, without
// reading or adding a sample: the same start delay, positions, loops and end.
void SkipVoice(AudioSource::Voice& v, double step, bool loop, int frames) {
    const int64_t len = v.clip->Samples();
    int i = TakeDelay(v, frames);
    double pos = v.position;
    // Whole steps from a whole position add up exactly, so they can be taken at once
    // while every position stays short of the end.
    const double remaining = static_cast<double>(frames - i);
    // With 256 frames to go from position 1000, the last position read is 1255, so the clip needs
    // at least 1256 frames for the shortcut. Otherwise the loop below repeats MixVoice's additions
    // one by one, to get the same rounding and the same end.
    if (step == 1.0 && pos == std::floor(pos) && pos >= 0 &&
        pos + remaining - 1.0 < static_cast<double>(len)) {
        v.position = pos + remaining;
        return;
    }
    for (; i < frames; ++i) {
        if (pos >= static_cast<double>(len)) {
            if (!loop || len == 0) {
                v.active = false;
                break;
            }
            pos = std::fmod(pos, static_cast<double>(len));
        }
        pos += step;
    }
    v.position = pos;
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioConfig config) : m_engine(engine), m_config(config) {
    m_engine.AddHook(this);
    if (m_config.output == AudioOutput::Device)
        OpenDevice();
}

// The recording is finished and the device closed before SDL audio shuts down. Sources can outlive
// the system, so each one loses its pointer to it here and is stopped.
AudioSystem::~AudioSystem() {
    StopRecording();
    CloseDevice();
    if (m_audioInit)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (AudioSource* s : m_sources) {
        s->m_system = nullptr;
        s->Stop();
    }
    m_engine.RemoveHook(this);
}

// ---------------------------------------------------------------- sources and mixers

void AudioSystem::Register(AudioSource& source) {
    source.m_system = this;
    m_sources.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    source.m_system = nullptr;
    std::erase(m_sources, &source);
}

void AudioSystem::AddMixer(const std::shared_ptr<AudioMixer>& mixer) {
    if (mixer)
        StateFor(mixer);
}

// Finds the state kept for a mixer or adds an empty one. Use the returned pointer before m_mixers
// changes again. A new state has no gains or buses until AdvanceMixers next runs.
AudioSystem::MixerState* AudioSystem::StateFor(const std::shared_ptr<AudioMixer>& mixer) {
    for (MixerState& s : m_mixers) {
        if (s.mixer.lock() == mixer)
            return &s;
    }
    MixerState s;
    s.mixer = mixer;
    m_mixers.push_back(std::move(s));
    return &m_mixers.back();
}

// Picks the buffer a source adds to: its group's bus, or `direct` when it has no group or the
// mixer is gone. Marking the bus as used is what makes FoldMixer pass it on.
float* AudioSystem::BusFor(const AudioSource& source, float* direct) {
    if (!source.m_group)
        return direct;
    auto mixer = source.m_group->Mixer();
    if (!mixer)
        return direct;
    MixerState* state = StateFor(mixer);
    const size_t i = static_cast<size_t>(source.m_group->Index());
    if (i >= state->startGain.size())
        return direct;  // tracked during this block: its buses exist from the next one
    state->used[i] = true;
    return state->buses[i].data();
}

// ---------------------------------------------------------------- mixing

void AudioSystem::MixInto(std::span<float> out) {
    const int total = static_cast<int>(out.size() / kChannels);
    for (int done = 0; done < total; done += kBlockFrames) {
        const int n = std::min(kBlockFrames, total - done);
        MixBlock(out.data() + static_cast<size_t>(done) * kChannels, n);
    }
    m_mixedFrames += total;
}

// Has to run before any source is mixed in the block, since it sizes and clears the buses and sets
// both ends of every gain ramp. Without `mixing` only the gains and transitions move.
void AudioSystem::AdvanceMixers(int frames, bool mixing) {
    std::erase_if(m_mixers, [](const MixerState& s) { return s.mixer.expired(); });

    // Each group ramps from the gain it ended the last block with to its level
    // once the mixer has moved on by this block.
    for (MixerState& s : m_mixers) {
        auto mixer = s.mixer.lock();
        const auto& groups = mixer->Groups();
        const size_t n = groups.size();
        // A group seen for the first time starts at its present level, so it does not ramp up from
        // silence.
        for (size_t g = s.gain.size(); g < n; ++g)
            s.gain.push_back(DecibelsToGain(groups[g]->VolumeDb()));
        if (mixing) {
            s.buses.resize(n);
            s.used.assign(n, false);
            for (auto& bus : s.buses)
                bus.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
        }
        // Copied before Advance, so startGain holds the old level and gain, refilled below, the
        // new one.
        s.startGain = s.gain;
        mixer->Advance(static_cast<double>(frames) / kSampleRate);
        for (size_t g = 0; g < n; ++g)
            s.gain[g] = DecibelsToGain(groups[g]->VolumeDb());
    }
}

void AudioSystem::MixBlock(float* out, int frames) {
    std::fill(out, out + frames * kChannels, 0.0f);
    AdvanceMixers(frames, true);

    for (AudioSource* source : m_sources) {
        if (source->m_paused || (!source->m_main.active && source->m_oneShots.empty()))
            continue;
        MixSource(*source, BusFor(*source, out), frames);
    }

    for (MixerState& s : m_mixers)
        FoldMixer(s, out, frames);
    // Clipping comes after all groups are summed, so buses may go beyond 1 in between. The meter,
    // the device and a recording all get the clipped samples.
    for (int i = 0; i < frames * kChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    if (Metering())
        m_outputMeter.Add(out, frames);
}

void AudioSystem::MixSource(AudioSource& source, float* bus, int frames) {
    auto mixVoice = [&](AudioSource::Voice& v, bool loop, float target) {
        // A voice's first block starts at its full target gain, which keeps the attack of the
        // sound; later volume changes ramp from the last gain.
        const float g0 = v.lastGain < 0 ? target : v.lastGain;
        // Clip frames per output frame: a 22050 Hz clip at pitch 2 gives 1.0. Pitch 0 gives 0,
        // which holds the voice in place without ending it.
        const double step = static_cast<double>(source.m_pitch) * v.clip->Frequency() / kSampleRate;
        const AudioClip& clip = *v.clip;
        const bool mono = clip.Channels() == 1;
        if (clip.IsPcm16()) {
            const int16_t* data = clip.Pcm16().data();
            mono ? MixVoice<1>(v, data, step, loop, g0, target, bus, frames)
                 : MixVoice<2>(v, data, step, loop, g0, target, bus, frames);
        } else {
            const float* data = clip.Floats().data();
            mono ? MixVoice<1>(v, data, step, loop, g0, target, bus, frames)
                 : MixVoice<2>(v, data, step, loop, g0, target, bus, frames);
        }
        v.lastGain = target;
    };
    if (source.m_main.active)
        mixVoice(source.m_main, source.m_loop, source.m_volume);
    for (AudioSource::Voice& v : source.m_oneShots)
        mixVoice(v, false, source.m_volume * v.scale);
    // Ended one-shots are removed only after the loop, as erasing inside it would upset the
    // iteration.
    std::erase_if(source.m_oneShots, [](const AudioSource::Voice& v) { return !v.active; });
}

void AudioSystem::SkipBlock(int frames) {
    AdvanceMixers(frames, false);
    for (AudioSource* source : m_sources) {
        if (source->m_paused || (!source->m_main.active && source->m_oneShots.empty()))
            continue;
        // Mixing would start tracking the source's mixer here.
        if (source->m_group)
            if (auto mixer = source->m_group->Mixer())
                StateFor(mixer);
        auto skip = [&](AudioSource::Voice& v, bool loop, float target) {
            const double step =
                static_cast<double>(source->m_pitch) * v.clip->Frequency() / kSampleRate;
            SkipVoice(v, step, loop, frames);
            // Kept up to date so that the first mixed block after skipping does not ramp from an
            // old volume.
            v.lastGain = target;
        };
        if (source->m_main.active)
            skip(source->m_main, source->m_loop, source->m_volume);
        for (AudioSource::Voice& v : source->m_oneShots)
            skip(v, false, source->m_volume * v.scale);
        std::erase_if(source->m_oneShots, [](const AudioSource::Voice& v) { return !v.active; });
    }
}

bool AudioSystem::OutputUnused() const {
    if (m_device || IsRecording() || Metering())
        return false;
    if (m_config.output != AudioOutput::Offline)
        return true;  // silent for want of a device
    // Offline: unused once nothing more is kept (and the warning that it is full was given).
    const size_t keep =
        static_cast<size_t>(std::max(0.0, m_config.offlineKeepSeconds) * kSampleRate) * kChannels;
    // Waiting for the warning lets one more block reach Deliver, which gives it. With nothing to
    // keep there is no warning to wait for.
    return m_offline.size() >= keep && (keep == 0 || m_offlineFullWarned);
}

// Applies each group's gain ramp to its bus and adds the bus to its parent, or to `out` for the
// master. Groups added since AdvanceMixers have no gain or bus yet and are left out until the next
// block.
void AudioSystem::FoldMixer(MixerState& s, float* out, int frames) {
    auto mixer = s.mixer.lock();
    if (!mixer)
        return;
    const auto& groups = mixer->Groups();
    const size_t n = std::min(groups.size(), s.startGain.size());
    const float inv = 1.0f / static_cast<float>(frames);
    const bool metering = Metering();
    // Children come after their parents in the fixed order, so walking back folds
    // every subtree before its root.
    for (size_t g = n; g-- > 0;) {
        AudioMixerGroup& group = *groups[g];
        if (!s.used[g]) {
            if (metering)
                group.Meter().frames += frames;  // silent, but time passed
            continue;
        }
        float* bus = s.buses[g].data();
        const float g0 = s.startGain[g], dg = (s.gain[g] - g0) * inv;
        for (int i = 0; i < frames; ++i) {
            const float gain = g0 + dg * static_cast<float>(i);
            bus[2 * i] *= gain;
            bus[2 * i + 1] *= gain;
        }
        if (metering)
            group.Meter().Add(bus, frames);
        float* target = out;
        if (AudioMixerGroup* parent = group.Parent()) {
            const size_t p = static_cast<size_t>(parent->Index());
            target = s.buses[p].data();
            // A parent with no source of its own must still be folded, and the backward walk
            // reaches it later. For Master/Music with a source only on Music, this is what carries
            // the sound on to the output.
            s.used[p] = true;
        }
        for (int i = 0; i < frames * kChannels; ++i)
            target[i] += bus[i];
    }
}

// ---------------------------------------------------------------- frame loop

int AudioSystem::FramesForThisFrame() {
    if (m_device) {
        // A device is topped up to the latency target, whatever the frame time was, so a slow
        // frame is followed by a larger mix. Once the target is reached the room is zero or less
        // and nothing is mixed.
        const double room = kLatencyTargetSeconds - LatencySeconds();
        return std::max(0, static_cast<int>(room * kSampleRate));
    }
    // Offline, or silent for want of a device: the frame's real time. The frame's
    // samples are rounded to a thousandth, so a float frame time such as 1/60 s
    // gives exactly 735 samples instead of drifting by its rounding error.
    const double frameSamples =
        std::round(static_cast<double>(m_engine.GetTime().unscaledDeltaTime) * kSampleRate *
                   1000.0) /
        1000.0;
    // The fraction is carried over so that no time is lost: at 144 frames per second each frame is
    // worth 306.25 samples, giving 306 three times and then 307.
    const double exact = m_frameRemainder + frameSamples;
    const double whole = std::floor(exact);
    m_frameRemainder = exact - whole;
    return static_cast<int>(whole);
}

// While paused, voices, transitions and the mixed frame count all stand still. The device is
// checked first because the number of frames due depends on whether there is one.
void AudioSystem::OnFrameEnd() {
    if (m_paused)
        return;
    CheckDevice();
    const int frames = FramesForThisFrame();
    if (frames > 0 && OutputUnused()) {
        // Nobody hears, keeps or measures the output: every voice and mixer moves
        // on as mixing would move it, without the samples.
        for (int done = 0; done < frames; done += kBlockFrames)
            SkipBlock(std::min(kBlockFrames, frames - done));
        m_mixedFrames += frames;
    } else if (frames > 0) {
        m_block.resize(static_cast<size_t>(frames) * kChannels);
        MixInto(m_block);
        Deliver(m_block);
    }
    DestroyFinishedTemporaries();
}

void AudioSystem::Deliver(std::span<const float> block) {
    if (m_device) {
        if (SDL_QueueAudio(m_device, block.data(), static_cast<Uint32>(block.size_bytes())) != 0)
            OnDeviceLost();
    } else if (m_config.output == AudioOutput::Offline) {
        const size_t keep =
            static_cast<size_t>(std::max(0.0, m_config.offlineKeepSeconds) * kSampleRate) *
            kChannels;
        // Only what still fits is kept: with room for 100 values, a block of 512 adds its first
        // 100.
        const size_t room = keep > m_offline.size() ? keep - m_offline.size() : 0;
        m_offline.insert(m_offline.end(), block.begin(),
                         block.begin() + static_cast<std::ptrdiff_t>(std::min(room, block.size())));
        if (room < block.size() && keep > 0 && !m_offlineFullWarned) {
            m_offlineFullWarned = true;
            Log::Warning("audio: offline output is full; later output is mixed but not kept");
        }
    }
    // The recorder gets the whole block even when the device just failed or the offline buffer is
    // full. After a write error the flag stays set, so a later StopRecording still returns false.
    if (m_recorder.IsOpen() && !m_recorder.Write(block)) {
        Log::Error("audio: recording to " + m_recorder.Path().string() + " failed; it stops");
        m_recorder.Close();
        m_recordingFailed = true;
    }
}

// The sources are collected first, because destroying an object can unregister its source and
// change m_sources during the walk. A paused temporary is kept, as it may go on.
void AudioSystem::DestroyFinishedTemporaries() {
    std::vector<AudioSource*> done;
    for (AudioSource* s : m_sources) {
        if (s->m_temporary && !s->m_paused && !s->m_main.active && s->m_oneShots.empty())
            done.push_back(s);
    }
    for (AudioSource* s : done)
        m_engine.Destroy(&s->GetGameObject());
}

void AudioSystem::SetPaused(bool paused) {
    m_paused = paused;
    if (m_device)
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

// ---------------------------------------------------------------- recording

bool AudioSystem::StartRecording(const std::filesystem::path& path) {
    // Any earlier recording is finished first, and its failure flag is then cleared so that it
    // does not count against the new one.
    StopRecording();
    m_recordingFailed = false;
    std::string error;
    if (!m_recorder.Open(path, kChannels, kSampleRate, WavFormat::Pcm16, &error)) {
        Log::Error("audio: cannot record: " + error);
        m_recordingFailed = true;
        return false;
    }
    return true;
}

bool AudioSystem::StopRecording() {
    std::string error;
    if (!m_recorder.Close(&error)) {
        Log::Error("audio: the recording was not written completely: " + error);
        m_recordingFailed = true;
    }
    return !m_recordingFailed;
}

// ---------------------------------------------------------------- device

double AudioSystem::QueuedSeconds() const {
    if (!m_device)
        return 0;
    const double bytesPerFrame = kChannels * sizeof(float);
    // The queue size is in bytes, at 8 bytes per stereo float frame: 35280 bytes are 4410 frames,
    // or 0.1 s.
    return SDL_GetQueuedAudioSize(m_device) / bytesPerFrame / kSampleRate;
}

// Used at start and for every retry. The audio subsystem is initialised once and kept, and
// m_silentLogged limits the warning to one until a device opens again. `want` has no callback, so
// SDL plays what SDL_QueueAudio gives it.
bool AudioSystem::OpenDevice() {
    if (!m_audioInit) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (!m_silentLogged)
                Log::Warning(std::string("audio: no audio output (") + SDL_GetError() +
                             "); running silent");
            m_silentLogged = true;
            return false;
        }
        m_audioInit = true;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kDeviceBufferFrames;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        if (!m_silentLogged)
            Log::Warning(std::string("audio: no audio device (") + SDL_GetError() +
                         "); running silent");
        m_silentLogged = true;
        return false;
    }
    m_silentLogged = false;
    m_deviceBufferSeconds = have.freq > 0 ? static_cast<double>(have.samples) / have.freq : 0;
    if (m_deviceBufferSeconds >= kLatencyMaxSeconds)
        Log::Warning("audio: the device's buffer alone holds " +
                     std::to_string(static_cast<int>(m_deviceBufferSeconds * 1000)) + " ms");
    // SDL opens a device paused, so this call is also what starts it.
    SDL_PauseAudioDevice(m_device, m_paused ? 1 : 0);
    return true;
}

void AudioSystem::CloseDevice() {
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

// Samples still queued on the old device are dropped. The handle is cleared before CheckDevice is
// called, so that call goes on to the reopening and does not come back here.
void AudioSystem::OnDeviceLost() {
    Log::Warning("audio: the audio device went away; reopening the default device");
    CloseDevice();
    m_deviceLost = true;
    m_retryDelay = 1;
    m_retryAt = 0;  // try at once
    CheckDevice();
}

void AudioSystem::CheckDevice() {
    if (m_device) {
        if (SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED)
            OnDeviceLost();
        return;
    }
    if (!m_deviceLost || m_engine.GetTime().unscaledTime < m_retryAt)
        return;
    if (OpenDevice()) {
        m_deviceLost = false;
        Log::Info("audio: reopened the default audio device");
        return;
    }
    // After the immediate attempt the waits are 1, 2, 4, 8, 16 and then 30 s, in unscaled time so
    // that the game's time scale does not stretch them.
    m_retryAt = m_engine.GetTime().unscaledTime + m_retryDelay;
    m_retryDelay = std::min(m_retryDelay * 2, kMaxRetryDelay);
}

void AudioSystem::HandleEvent(const SDL_Event& event) {
    if (m_config.output != AudioOutput::Device)
        return;
    if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture &&
        event.adevice.which == m_device && m_device != 0) {
        OnDeviceLost();
    } else if (event.type == SDL_AUDIODEVICEADDED && !event.adevice.iscapture && !m_device) {
        // Set even if no device was ever open, since CheckDevice only tries to open one while this
        // flag is on.
        m_deviceLost = true;  // a new device may be the one we can use
        m_retryAt = 0;
        CheckDevice();
    }
}

}  // namespace host
