/*
 * Holds the play state of one source: a main voice, a list of one-shot voices, and the volume,
 * pitch and group they share. Nothing is mixed here; Play and PlayOneShot fill in voices, which
 * the AudioSystem reads and moves on as it mixes. Attach links the source to the system through
 * m_system, and Unregister has to cut that link before the source goes away, since the system
 * holds a plain pointer to it.
 */
#include "host/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "host/audio/AudioSystem.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace host {

AudioSource::~AudioSource() {
    if (m_system)
        m_system->Unregister(*this);
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClipPtr clip, Vector3 position, float volume,
                                          std::shared_ptr<AudioMixerGroup> group) {
    if (!clip)
        return nullptr;
    Engine* engine = Engine::Current();
    if (!engine || !engine->Audio()) {
        Log::Warning("clip '" + clip->Name() + "' not played: no audio system runs");
        return nullptr;
    }
    GameObject* go = GameObject::Create("One shot audio");
    go->GetTransform().SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    // Lets the AudioSystem destroy the object once nothing on it sounds any more.
    source->m_temporary = true;
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    source->SetOutputGroup(std::move(group));
    source->Play();
    return source;
}

void AudioSource::OnCreate() {
    Attach();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    if (m_system)
        m_system->Unregister(*this);
}

// Joins the audio system if there is one and has it track the group's mixer before the next block.
// A mixer first met during a block has no buses yet, so the source would bypass its group's level
// for that block.
void AudioSource::Attach() {
    if (!m_system) {
        if (AudioSystem* system = GetGameObject().GetEngine().Audio())
            system->Register(*this);
    }
    if (m_system && m_group) {
        if (auto mixer = m_group->Mixer())
            m_system->AddMixer(mixer);
    }
}

bool AudioSource::CanPlay(const char* what) {
    if (!IsActiveAndEnabled()) {
        Log::Warning(std::string("cannot ") + what + " on a disabled audio source", this);
        return false;
    }
    // Tried again here so that a source created before the audio system can still join it.
    Attach();
    if (!m_system) {
        Log::Warning(std::string("cannot ") + what + ": no audio system runs", this);
        return false;
    }
    return true;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip != m_clip)
        m_main = {};
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::SetPitch(float pitch) {
    m_pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 16.0f) : 1.0f;
}

void AudioSource::SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) {
    m_group = std::move(group);
    if (m_system)
        Attach();
}

void AudioSource::Play(uint64_t delaySamples) {
    // The old voice is dropped before the checks, so a refused Play still ends the main clip.
    m_main = {};
    m_paused = false;
    if (!m_clip || !CanPlay("play"))
        return;
    m_main.clip = m_clip;
    m_main.delay = delaySamples;
    m_main.active = true;
}

void AudioSource::Stop() {
    m_main = {};
    m_oneShots.clear();
    m_paused = false;
}

void AudioSource::Pause() {
    m_paused = true;
}

void AudioSource::UnPause() {
    m_paused = false;
}

float AudioSource::Time() const {
    if (!m_main.clip || m_main.delay > 0)
        return 0.0f;
    return static_cast<float>(m_main.position / m_main.clip->Frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!m_clip || !std::isfinite(seconds))
        return;
    // The last frame is the furthest a seek can go: 2 s into a clip of 44100 frames at 44100 Hz
    // gives 44099. An empty clip gives 0.
    const double last = static_cast<double>(std::max<int64_t>(m_clip->Samples() - 1, 0));
    m_main.position = std::clamp(static_cast<double>(seconds) * m_clip->Frequency(), 0.0, last);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip || !CanPlay("play a one-shot"))
        return;
    Voice v;
    v.clip = std::move(clip);
    v.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    v.active = true;
    m_oneShots.push_back(std::move(v));
}

}  // namespace host
