#pragma once
// A headless engine with an offline audio system and the game's mixer layout,
// plus clip makers, shared by the audio tests.

#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioMeasure.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Engine.h"
#include "support/TestSupport.h"

namespace audio_test {

// The game's groups in channel order and its four snapshots (music and effects
// switches), plus "quiet": music at -20 dB.
inline const char* kGameMixer = R"({
  "name": "GameMixer",
  "groups": [{"name": "Master"}, {"name": "Music"}, {"name": "SFX"}, {"name": "Music2"},
             {"name": "Music3"}, {"name": "Jump"}, {"name": "Misc"}, {"name": "Fireworks"}],
  "snapshots": [
    {"name": "all", "levels": {}},
    {"name": "none", "levels": {"Music": -80, "SFX": -80, "Music2": -80, "Music3": -80,
                                "Jump": -80, "Misc": -80, "Fireworks": -80}},
    {"name": "music", "levels": {"SFX": -80, "Jump": -80, "Misc": -80, "Fireworks": -80}},
    {"name": "SFX", "levels": {"Music": -80, "Music2": -80, "Music3": -80}},
    {"name": "quiet", "levels": {"Music": -20}}
  ]})";

// A clip holding `value` in every sample.
inline host::AudioClipPtr Constant(float value, int frames, int rate = 44100, int channels = 1) {
    return host::AudioClip::Create(
        "constant", channels, rate,
        std::vector<float>(static_cast<size_t>(frames * channels), value));
}

struct Rig {
    Rig() : Rig(host::AudioConfig{host::AudioOutput::Offline, 120.0}) {}
    explicit Rig(host::AudioConfig config) : engine(host::EngineConfig{}.WithAudio(config)) {}

    host::Engine engine;
    host::AudioSystem& audio = *engine.Audio();
    std::shared_ptr<host::AudioMixer> mixer =
        host::AudioMixer::FromJson(nlohmann::json::parse(kGameMixer), "game mixer");

    std::shared_ptr<host::AudioMixerGroup> Group(const std::string& name) const {
        auto found = mixer->FindMatchingGroups(name);
        return found.empty() ? nullptr : found.front();
    }
    // A source on a new object, routed to the named group ("" = straight to the output).
    host::AudioSource* Source(const std::string& group = "") {
        auto* s = host::GameObject::Create("Source")->AddComponent<host::AudioSource>();
        if (!group.empty())
            s->SetOutputGroup(Group(group));
        return s;
    }
    void Snapshot(const std::string& name, float seconds = 0) {
        mixer->TransitionTo(*mixer->FindSnapshot(name), seconds);
    }
    void Frames(int n) { testing_support::RunFrames(engine, n); }
    int64_t OutputFrames() const { return static_cast<int64_t>(audio.OfflineOutput().size()) / 2; }
    // Mixed output frames [first, first + count).
    std::span<const float> Out(int64_t first, int64_t count) const {
        return host::AudioMeasure::Frames(audio.OfflineOutput(), first, count);
    }
    // RMS of the output of the next `n` frames.
    float RmsOfNextFrames(int n) {
        const int64_t from = OutputFrames();
        Frames(n);
        return host::AudioMeasure::Rms(Out(from, OutputFrames() - from));
    }
};

}  // namespace audio_test
