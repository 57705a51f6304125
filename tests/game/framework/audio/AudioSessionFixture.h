#pragma once
// A booted game session whose audio is mixed offline and kept for reading,
// with the booted audio manager, its mixer and test tones, shared by the
// framework audio tests.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/AudioManager.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Bootstrap.h"
#include "host/audio/AudioMeasure.h"
#include "host/audio/AudioSystem.h"
#include "support/TestSupport.h"

namespace audio_session {

// A reference to a looping-friendly sine of `amplitude` (whole periods at 441 Hz).
inline OBAudio::AudioClipReference Tone(float amplitude, float seconds, float volume = 1.0f) {
    const int frames = static_cast<int>(seconds * 44100);
    std::vector<float> data(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        data[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2 * M_PI * 441.0 * i / 44100.0));
    return {host::AudioClip::Create("tone", 1, 44100, std::move(data)), volume};
}

// RMS of a sine of amplitude `a`.
inline float SineRms(float a) {
    return a / std::sqrt(2.0f);
}

class AudioSessionTest : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }

    void Boot() {
        session.reset();
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        config.audioKeepSeconds = 30;
        config.audioMetering = true;  // the tests read group levels
        session = std::make_unique<gatehop::GameSession>(config);
        ASSERT_NE(Manager(), nullptr);
        // The boot scene starts the music layers; each test starts from silence.
        for (int channel : {1, 3, 4})
            Manager()->Stop(channel);
    }
    // Quits the session (the buckets are saved) and boots a new one on the same data.
    void Reboot() {
        session->Quit();
        Boot();
    }

    OBAudio::AudioManager* Manager() const {
        auto* boot = OBCore::Bootstrap::Instance();
        return boot ? boot->GetAudioManager() : nullptr;
    }
    OBAudio::AudioSoundList& List() const { return *Manager()->GetAudioSoundList(); }
    host::AudioMixerGroup& Group(int channel) const {
        return *Manager()->GetChannel(channel)->GetAudioMixerGroup();
    }
    // The master group's gain, which everything heard passes through.
    float MasterGain() const { return host::DecibelsToGain(Group(0).VolumeDb()); }
    host::AudioSystem& Audio() { return session->Audio(); }
    host::Engine& Engine() { return session->GetEngine(); }
    void Frames(int n) { testing_support::RunFrames(Engine(), n); }

    int64_t OutputFrames() { return static_cast<int64_t>(Audio().OfflineOutput().size()) / 2; }
    std::span<const float> Out(int64_t first, int64_t count) {
        return host::AudioMeasure::Frames(Audio().OfflineOutput(), first, count);
    }
    // RMS of the output mixed over the next `n` frames.
    float RmsOfNextFrames(int n) {
        const int64_t from = OutputFrames();
        Frames(n);
        return host::AudioMeasure::Rms(Out(from, OutputFrames() - from));
    }
    // RMS a channel's group put out over the next `n` frames (after the group's level).
    float GroupRmsOfNextFrames(int channel, int n) {
        Group(channel).Meter().Reset();
        Frames(n);
        return Group(channel).Meter().Rms();
    }

    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
};

}  // namespace audio_session
