#include "game/framework/audio/AudioChannel.h"

#include <cmath>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace OBAudio {

namespace {

constexpr float kNoTime = 1e-4f;  // pause and resume times below this act at once

// Waits `seconds` of game time, then runs the channel's callback of that moment.
host::Routine InvokeAfter(float seconds, std::function<void()>* callback) {
    co_await host::wait_seconds(seconds);
    if (*callback) {
        std::function<void()> run = *callback;  // the callback may play again
        run();
    }
}

// Moves the source's volume linearly to `target` over `time` game seconds;
// pauses it at the end when `pauseAtEnd`.
host::Routine FadeSource(host::Ref<host::AudioSource> source, float target, float time,
                         bool pauseAtEnd) {
    const float from = source ? source->Volume() : 0.0f;
    float timer = 0;
    while (timer < time) {
        host::AudioSource* s = source.Get();
        if (!s)
            co_return;
        s->SetVolume(from + (target - from) * (timer / time));
        co_await host::next_frame();
        timer += host::Engine::Current()->GetTime().deltaTime;
    }
    if (host::AudioSource* s = source.Get()) {
        s->SetVolume(target);
        if (pauseAtEnd)
            s->Pause();
    }
}

}  // namespace

void AudioChannel::Init(std::shared_ptr<host::AudioMixerGroup> mixerGroup) {
    m_audioMixerGroup = std::move(mixerGroup);
    if (!m_audioSource)
        m_audioSource = GetGameObject().AddComponent<host::AudioSource>();
    m_audioSource->SetOutputGroup(m_audioMixerGroup);
}

void AudioChannel::SetLooping(bool looping) {
    if (host::AudioSource* source = m_audioSource.Get())
        source->SetLoop(looping);
}

void AudioChannel::Play(const AudioClipReference& clip, uint64_t delay, bool force, bool looping,
                        std::function<void()> callback, float pitch) {
    host::AudioSource* source = m_audioSource.Get();
    if (!clip.HasClip() || !source)
        return;
    if (source->IsPlaying() && !force)
        return;
    source->SetClip(clip.audioClip);
    source->SetPitch(pitch);
    m_callback = std::move(callback);
    source->SetVolume(m_baseVolume * clip.volume);
    source->SetLoop(looping);
    WaitForEnd(clip.audioClip->Length());
    source->Play(delay);
}

void AudioChannel::WaitForEnd(float seconds) {
    // Only the latest clip's wait may fire: an older one would run the new
    // clip's callback before that clip has ended.
    StopRoutine(m_endWait);
    m_endWait = StartRoutine(InvokeAfter(seconds, &m_callback));
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume, float pitch) {
    host::AudioSource* source = m_audioSource.Get();
    if (!clip.HasClip() || !source)
        return;
    source->PlayOneShot(clip.audioClip, clip.volume * volume);
    source->SetPitch(pitch);
}

void AudioChannel::Stop() {
    if (host::AudioSource* source = m_audioSource.Get())
        source->Stop();
}

void AudioChannel::Pause(float time) {
    m_channelPaused = true;
    host::AudioSource* source = m_audioSource.Get();
    if (!source)
        return;
    if (std::fabs(time) < kNoTime) {
        StopRoutine(m_pauseFn);
        source->Pause();
        return;
    }
    StartPauseFade(true, time);
}

void AudioChannel::Unpause(float time) {
    m_channelPaused = false;
    host::AudioSource* source = m_audioSource.Get();
    if (!source)
        return;
    if (std::fabs(time) < kNoTime) {
        StopRoutine(m_pauseFn);
        source->UnPause();
        return;
    }
    StartPauseFade(false, time);
}

void AudioChannel::StartPauseFade(bool pausing, float time) {
    StopRoutine(m_pauseFn);
    host::AudioSource* source = m_audioSource.Get();
    if (!pausing && source->IsPaused())
        source->UnPause();  // resuming after a pause: the fade is heard
    m_pauseFn = StartRoutine(
        FadeSource(m_audioSource, pausing ? 0.0f : m_baseVolume, std::fabs(time), pausing));
}

}  // namespace OBAudio
