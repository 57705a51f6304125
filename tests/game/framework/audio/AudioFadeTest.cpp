// Channel volumes: set at once, faded over game time on the coroutine helper,
// the music layers brought in one after another, and the pause fades.
#include <gtest/gtest.h>

#include <limits>

#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/framework/boot/Obran.h"
#include "host/audio/AudioSource.h"
#include "host/audio/WavFile.h"
#include "tests/game/framework/audio/AudioSessionFixture.h"

namespace {

using audio_session::AudioSessionTest;
using audio_session::SineRms;
using audio_session::Tone;
using P = ProjectAudioChannels;

// Moves channel volumes on a booted game session and reads the result in two places: the volume on
// the channel's source and the level its mixer group puts out. A direct volume call acts at once,
// while fades and timed pauses move the source as game frames run, so a test has to run frames
// before it reads their progress. Sixty frames make one second.
constexpr float kHeard = 0.01f;

class AudioFadeTest : public AudioSessionTest {
protected:
    host::AudioSource& Source(int channel) { return *Manager()->GetAudioSourceForChannel(channel); }
    // Starts the three layers as the game does: all playing, only the base heard.
    void StartLayers(const OBAudio::AudioClipReference& one, const OBAudio::AudioClipReference& two,
                     const OBAudio::AudioClipReference& three) {
        Obran::PlayMusic(one, 0, true, true, nullptr, P::CHANNEL_MUSIC);
        Obran::PlayMusic(two, 0, true, true, nullptr, P::CHANNEL_MUSIC2);
        Obran::PlayMusic(three, 0, true, true, nullptr, P::CHANNEL_MUSIC3);
        // The volumes come after the plays, because a play writes base times clip volume to the
        // source and would undo a zero set earlier.
        Obran::SetChannelVolume(P::CHANNEL_MUSIC, 1);
        Obran::SetChannelVolume(P::CHANNEL_MUSIC2, 0);
        Obran::SetChannelVolume(P::CHANNEL_MUSIC3, 0);
    }
};

TEST_F(AudioFadeTest, SecondLayerRisesToAFifthOverThreeSeconds) {
    StartLayers(Tone(0.5f, 2), Tone(0.5f, 2), Tone(0.5f, 2));
    Frames(2);
    EXPECT_GT(GroupRmsOfNextFrames(P::CHANNEL_MUSIC, 5), kHeard);
    EXPECT_EQ(GroupRmsOfNextFrames(P::CHANNEL_MUSIC2, 5), 0.0f);
    EXPECT_EQ(GroupRmsOfNextFrames(P::CHANNEL_MUSIC3, 5), 0.0f);

    // The fade's clock starts here. Counting the one frame used for metering, the source is read
    // after 89, 173 and 183 frames: about 1.48, 2.88 and 3.05 seconds.
    Obran::SetChannelVolumeInTime(P::CHANNEL_MUSIC2, 0.2f, 3);
    EXPECT_LT(Source(P::CHANNEL_MUSIC2).Volume(), 0.01f) << "at 0 s";
    Frames(89);
    // Around 1.5 s: halfway, on the source and in the mixed output.
    EXPECT_NEAR(Source(P::CHANNEL_MUSIC2).Volume(), 0.1f, 0.005f);
    EXPECT_NEAR(GroupRmsOfNextFrames(P::CHANNEL_MUSIC2, 1), SineRms(0.5f * 0.1f), 0.003f);
    Frames(83);  // 2.9 s
    EXPECT_NEAR(Source(P::CHANNEL_MUSIC2).Volume(), 0.2f * 2.9f / 3.0f, 0.002f);
    EXPECT_LT(Source(P::CHANNEL_MUSIC2).Volume(), 0.2f) << "still on its way just before 3 s";
    Frames(10);  // past 3 s
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_MUSIC2).Volume(), 0.2f) << "exactly the target at 3 s";
    EXPECT_NEAR(GroupRmsOfNextFrames(P::CHANNEL_MUSIC2, 10), SineRms(0.5f * 0.2f), 0.003f);
    EXPECT_EQ(GroupRmsOfNextFrames(P::CHANNEL_MUSIC3, 5), 0.0f) << "the third layer stays out";
}

TEST_F(AudioFadeTest, ShippedLayersPlayTogetherWithOnlyTheBaseHeard) {
    StartLayers(List().Music1, List().Music2, List().Music3);
    Frames(60);
    EXPECT_GT(GroupRmsOfNextFrames(P::CHANNEL_MUSIC, 60), kHeard);
    EXPECT_EQ(GroupRmsOfNextFrames(P::CHANNEL_MUSIC2, 10), 0.0f);
    // The silent layers run in step with the base, so a fade brings them in on the beat.
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_MUSIC2).Time(), Source(P::CHANNEL_MUSIC).Time());
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_MUSIC3).Time(), Source(P::CHANNEL_MUSIC).Time());
}

TEST_F(AudioFadeTest, ARecordingHoldsTheBaseLayerAndNothingOfTheSilentOnes) {
    const auto file = dir.Path() / "layers.wav";
    // Recording starts before the layers, so its first frame lines up with the start of the base
    // clip and the two can be compared over the same stretch.
    ASSERT_TRUE(Audio().StartRecording(file));
    StartLayers(List().Music1, List().Music2, List().Music3);
    Frames(120);
    ASSERT_TRUE(Audio().StopRecording());
    host::WavData recorded, base;
    std::string error;
    ASSERT_TRUE(host::ReadWav(file, recorded, &error)) << error;
    // Each game frame mixes 735 sample frames, so 120 of them give 88200, two seconds at 44100 Hz.
    ASSERT_EQ(recorded.Frames(), 120 * 735);
    // The base layer's own first two seconds, as the recording should hold them.
    ASSERT_TRUE(host::ReadWav(host::AudioClip::GeneratedDirectory() / "Music1.wav", base, &error))
        << error;
    base.samples.resize(recorded.samples.size());
    const float rms = host::AudioMeasure::Rms(recorded.samples);
    EXPECT_GT(rms, kHeard);
    // The recording holds the mix after the master group, so the clip's own level is scaled by the
    // master gain before the two are compared.
    const float master = host::DecibelsToGain(Group(0).VolumeDb());
    EXPECT_NEAR(rms, master * host::AudioMeasure::Rms(base.samples), 0.002f);
}

// A time of zero, below zero or not finite sets the volume in the same call and
// leaves no fade running: a later volume change on the channel stays.
TEST_F(AudioFadeTest, ZeroNegativeOrNonFiniteTimeSetsTheVolumeInTheSameCall) {
    // NaN compares false with everything, so a plain check for zero or less would let it through.
    // Positive infinity would pass such a check too and give a fade that never ends.
    const float times[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    // The target runs from 0.3 to 0.7 over the five cases and never meets the 0.9 written below,
    // so an overwritten value shows.
    float volume = 0.3f;
    for (const float time : times) {
        SCOPED_TRACE(time);
        Obran::SetChannelVolumeInTime(P::CHANNEL_MISC, volume, time);
        EXPECT_FLOAT_EQ(Source(P::CHANNEL_MISC).Volume(), volume);
        Frames(2);
        Obran::SetChannelVolume(P::CHANNEL_MISC, 0.9f);
        Frames(2);
        EXPECT_FLOAT_EQ(Source(P::CHANNEL_MISC).Volume(), 0.9f) << "no fade overwrites it";
        volume += 0.1f;
    }
}

TEST_F(AudioFadeTest, SetVolumeKeepsTheBaseSoTheNextPlayResetsIt) {
    Obran::SetChannelVolume(P::CHANNEL_SFX, 0.1f);
    // The call above changed only the source. The channel's base is still 1, so the next play
    // gives 1 x 0.8 = 0.8, not 0.1 x 0.8.
    EXPECT_FLOAT_EQ(Manager()->GetChannel(P::CHANNEL_SFX)->GetVolume(), 1.0f);
    Obran::PlaySFX(Tone(0.5f, 1, 0.8f));
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_SFX).Volume(), 0.8f);
}

TEST_F(AudioFadeTest, OverlappingFadesEachRunAndTheLastToEndWins) {
    Obran::PlaySFX(Tone(0.5f, 5), 0, true, true);
    Obran::SetChannelVolumeInTime(P::CHANNEL_SFX, 0.0f, 2);
    Obran::SetChannelVolumeInTime(P::CHANNEL_SFX, 0.5f, 1);
    // After 70 frames, about 1.17 s, the one-second fade is done and the two-second one, from 1 to
    // 0, is near 0.42. Had the second call cancelled the first, the volume would rest at 0.5.
    Frames(70);
    EXPECT_LT(Source(P::CHANNEL_SFX).Volume(), 0.5f) << "the longer fade still moves it";
    Frames(60);
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_SFX).Volume(), 0.0f);
}

TEST_F(AudioFadeTest, PauseFadesToSilenceAndUnpauseFadesBackToTheBase) {
    OBAudio::AudioChannel& channel = *Manager()->GetChannel(P::CHANNEL_SFX);
    Obran::PlaySFX(Tone(0.5f, 5), 0, true, true);
    channel.Pause(0.5f);
    // The channel counts as paused from the call on, although its source keeps playing until the
    // fade ends about 30 frames later.
    EXPECT_TRUE(channel.GetChannelPaused());
    Frames(15);
    EXPECT_GT(Source(P::CHANNEL_SFX).Volume(), 0.0f);
    EXPECT_FALSE(Source(P::CHANNEL_SFX).IsPaused()) << "heard while it fades";
    Frames(20);
    EXPECT_TRUE(Source(P::CHANNEL_SFX).IsPaused());
    const float at = Source(P::CHANNEL_SFX).Time();
    Frames(10);
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_SFX).Time(), at) << "paused, not just silent";

    channel.Unpause(0.5f);
    EXPECT_FALSE(channel.GetChannelPaused());
    EXPECT_FALSE(Source(P::CHANNEL_SFX).IsPaused()) << "resumed before the fade starts";
    Frames(40);
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_SFX).Volume(), 1.0f);
    channel.Pause(0);
    EXPECT_TRUE(Source(P::CHANNEL_SFX).IsPaused()) << "no time: at once";
}

}  // namespace
