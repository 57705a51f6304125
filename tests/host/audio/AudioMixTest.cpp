// Mixing sources through groups and snapshots, measured on the offline output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "tests/host/audio/AudioTestRig.h"

using namespace host;
using audio_test::Constant;
using audio_test::Rig;

namespace {

// Frames in one second of output. The numbers below rest on this rate: a 60 Hz update adds 44100 /
// 60 = 735 output frames.
constexpr int kSecond = 44100;

TEST(AudioMixTest, SnapshotsDecideWhichGroupsAreHeard) {
    struct Case {
        const char* group;  // "" plays straight to the output
        const char* snapshot;
        bool heard;
    };
    // The last row has no group, so even the snapshot that silences Music and Jump leaves it at
    // 0.5.
    const Case cases[] = {
        {"Music", "all", true},    {"Music", "none", false},   {"SFX", "music", false},
        {"Music3", "music", true}, {"Fireworks", "SFX", true}, {"Music2", "SFX", false},
        {"Jump", "none", false},   {"", "none", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " under " + c.snapshot);
        Rig rig;
        AudioSource* source = rig.Source(c.group);
        // A constant signal of 0.5 has an RMS of 0.5, so the measured level is simply the gain
        // times the sample value; looping keeps the clip from running out.
        source->SetClip(Constant(0.5f, kSecond));
        source->SetLoop(true);
        source->Play();
        rig.Snapshot(c.snapshot);
        rig.Frames(2);  // past the gain ramp
        // The reset drops what the group's meter gathered during the ramp; otherwise a silenced
        // group could still show a level.
        if (*c.group)
            rig.Group(c.group)->Meter().Reset();
        const float rms = rig.RmsOfNextFrames(10);
        EXPECT_NEAR(rms, c.heard ? 0.5f : 0.0f, 1e-5f);
        if (*c.group) {
            EXPECT_NEAR(rig.Group(c.group)->Meter().Rms(), c.heard ? 0.5f : 0.0f, 1e-5f);
        }
    }
}

// Blending decibels rather than gains matters at the midpoint: -10 dB gives 0.5 * 0.316 = 0.158,
// while averaging the gains 1 and 0.1 would give 0.275. The check on the output sample tells the
// two apart.
TEST(AudioMixTest, TransitionBlendsInDecibelsOverItsTime) {
    Rig rig;
    AudioSource* source = rig.Source("Music");
    source->SetClip(Constant(0.5f, kSecond));
    source->SetLoop(true);
    source->Play();
    rig.Frames(2);
    const int64_t start = rig.OutputFrames();
    rig.Snapshot("quiet", 1.0f);  // Music from 0 dB to -20 dB over one second
    // 30 updates add 22050 frames, half of the one-second transition.
    rig.Frames(30);
    EXPECT_TRUE(rig.mixer->InTransition());
    EXPECT_NEAR(rig.Group("Music")->VolumeDb(), -10.0f, 0.05f);
    // Halfway in time is halfway in decibels: -10 dB.
    const auto last = rig.Out(start + kSecond / 2 - 1, 1);  // the last frame mixed
    // Out returns interleaved stereo, so one frame is two floats.
    ASSERT_EQ(last.size(), 2u);
    const float midway = last[0];
    EXPECT_NEAR(midway, 0.5f * std::pow(10.0f, -10.0f / 20.0f), 0.002f);
    // 36 more updates make 1.1 seconds in total, past the end of the blend; the level then rests
    // at 0.5 * 0.1 = 0.05.
    rig.Frames(36);
    EXPECT_FALSE(rig.mixer->InTransition());
    EXPECT_NEAR(rig.RmsOfNextFrames(3), 0.05f, 1e-4f);
    EXPECT_EQ(rig.mixer->TargetSnapshot(), rig.mixer->FindSnapshot("quiet"));
}

// -6.0206 dB is a gain of one half. Drums and its parent Music each apply it, so 0.8 * 0.5 * 0.5 =
// 0.2 arrives at the output.
TEST(AudioMixTest, NestedGroupsMultiplyTheirLevels) {
    Rig rig;
    auto drums = rig.mixer->AddGroup("Drums", rig.Group("Music").get(), -6.0206f);
    ASSERT_TRUE(drums);
    EXPECT_EQ(drums->Path(), "Master/Music/Drums");
    rig.mixer->SetGroupVolumeDb(*rig.Group("Music"), -6.0206f);
    AudioSource* source = rig.Source();
    source->SetOutputGroup(drums);
    source->SetClip(Constant(0.8f, kSecond));
    source->Play();
    rig.Frames(2);
    EXPECT_NEAR(rig.RmsOfNextFrames(5), 0.2f, 1e-4f);
}

TEST(AudioMixTest, StartDelayIsHonouredToTheSample) {
    // Delays count output frames. The values cover an immediate start, offsets inside one
    // 735-frame update, its exact boundary, and 8000, which falls in the eleventh update after
    // Play.
    for (uint64_t delay : {0ull, 1ull, 300ull, 735ull, 8000ull}) {
        SCOPED_TRACE(delay);
        Rig rig;
        AudioSource* source = rig.Source("Fireworks");
        source->SetClip(Constant(0.5f, kSecond));
        rig.Frames(3);
        // Play comes after three updates, so the delay is measured from the call and not from the
        // start of the output.
        const int64_t before = rig.OutputFrames();
        source->Play(delay);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(source->Time(), 0.0f);
        // Enough updates to pass the delay: for 8000 it is 10 + 3 = 13, or 9555 frames.
        rig.Frames(static_cast<int>(delay / 735) + 3);
        const auto out = rig.Out(before, rig.OutputFrames() - before);
        EXPECT_EQ(AudioMeasure::FirstFrameAbove(out, 0.0f), static_cast<int64_t>(delay));
    }
}

// The mixed output of `clip` played by one source as `how` says, over `frames` frames.
struct Playing {
    float pitch;
    // Has no effect when oneShot is set, as MixOf then does not call SetLoop.
    bool loop;
    bool oneShot;
};
// Each call builds its own rig, so two calls with the same settings start from the same state and
// their outputs can be compared sample by sample. The volumes below 1 bring the gain arithmetic
// into the comparison.
std::vector<float> MixOf(const AudioClipPtr& clip, const Playing& how, int frames) {
    Rig rig;
    AudioSource* source = rig.Source("Music");
    source->SetVolume(0.7f);
    source->SetPitch(how.pitch);
    if (how.oneShot) {
        source->PlayOneShot(clip, 0.9f);
    } else {
        source->SetClip(clip);
        source->SetLoop(how.loop);
        source->Play();
    }
    rig.Frames(frames);
    return rig.audio.OfflineOutput();
}

TEST(AudioMixTest, SixteenBitClipsMixExactlyAsTheirFloatValues) {
    // Every value a 16-bit clip can hold, extremes included, in a noisy order.
    std::vector<int16_t> pcm;
    // A fixed seed gives the same sequence on each run. The unsigned state wraps on overflow, and
    // its upper 16 bits become the signed sample.
    uint32_t state = 12345;
    for (int i = 0; i < 30000; ++i) {
        state = state * 1664525u + 1013904223u;
        pcm.push_back(static_cast<int16_t>(state >> 16));
    }
    // Both ends of the range are set by hand: they map to -1.0 and 32767 / 32768, so a mixer
    // scaling by 32767 instead would not match.
    pcm[0] = -32768;
    pcm[1] = 32767;
    std::vector<float> floats;
    for (int16_t v : pcm)
        floats.push_back(static_cast<float>(v) / 32768.0f);
    struct Case {
        int channels;
        int rate;
        Playing how;
    };
    // The rows vary the step through the clip and how it ends. 30000 samples are 15000 stereo
    // frames, so the looped second row wraps within its 29400 output frames, while the fourth,
    // stepping 48000 / 44100 * 1.5 = 1.63 frames at a time, runs out after about 9190.
    const Case cases[] = {
        {1, 44100, {1.0f, false, false}}, {2, 44100, {1.0f, true, false}},
        {1, 22050, {0.73f, true, false}}, {2, 48000, {1.5f, false, false}},
        {2, 32000, {1.0f, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate) +
                     ", pitch " + std::to_string(c.how.pitch));
        AudioClipPtr kept = AudioClip::CreatePcm16("pcm", c.channels, c.rate, pcm);
        AudioClipPtr decoded = AudioClip::Create("float", c.channels, c.rate, floats);
        ASSERT_TRUE(kept && decoded);
        ASSERT_TRUE(kept->IsPcm16());
        ASSERT_FALSE(decoded->IsPcm16());
        const std::vector<float> a = MixOf(kept, c.how, 40);
        const std::vector<float> b = MixOf(decoded, c.how, 40);
        ASSERT_EQ(a.size(), b.size());
        // Rules out a match between two silent outputs.
        EXPECT_GT(AudioMeasure::Peak(a), 0.1f);
        EXPECT_EQ(a, b);  // the scaling by a power of two is exact
    }
}

TEST(AudioMixTest, RenderedMusicMixesAsItsDecodedFloats) {
    // A rendered score as the game loads it (16-bit in memory) against the same
    // file decoded to floats, which is how clips were held before.
    const auto file = AudioClip::GeneratedDirectory() / "Music1.wav";
    AudioClipPtr kept = AudioClip::Load(file);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->IsPcm16());
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWav(file, wav, &error)) << error;
    // The samples are moved out, so wav must not be used for audio after this.
    AudioClipPtr decoded =
        AudioClip::Create("float", wav.channels, wav.sampleRate, std::move(wav.samples));
    ASSERT_TRUE(decoded);
    for (const Playing& how : {Playing{1.0f, true, false}, Playing{1.25f, true, false}}) {
        SCOPED_TRACE(how.pitch);
        // Each mix covers 120 updates, or two seconds of output. The RMS check rejects a silent
        // render, where equality would prove nothing.
        const std::vector<float> a = MixOf(kept, how, 120);
        EXPECT_GT(AudioMeasure::Rms(a), 0.01f);
        EXPECT_EQ(a, MixOf(decoded, how, 120));
    }
}

TEST(AudioMixTest, OneShotPlaysAtItsVolumeScale) {
    Rig rig;
    AudioSource* source = rig.Source("SFX");
    source->SetVolume(0.8f);
    auto clip = Constant(0.5f, kSecond);
    source->PlayOneShot(clip, 1.0f);
    const float full = rig.RmsOfNextFrames(5);
    // Stop ends the first one-shot, which still has most of its second left and would otherwise
    // add to the next measurement.
    source->Stop();
    source->PlayOneShot(clip, 0.5f);
    const float half = rig.RmsOfNextFrames(5);
    // Source volume and scale multiply: 0.8 * 0.5 * 1.0 = 0.4 at first, then 0.8 * 0.5 * 0.5 =
    // 0.2.
    EXPECT_NEAR(full, 0.4f, 1e-5f);
    EXPECT_NEAR(half / full, 0.5f, 1e-4f);
}

TEST(AudioMixTest, OneShotsOverlapAndOutlivePlayButNotStop) {
    Rig rig;
    AudioSource* source = rig.Source("SFX");
    source->PlayOneShot(Constant(0.25f, kSecond));
    source->PlayOneShot(Constant(0.125f, kSecond));
    // Constant signals add sample by sample, so each level names the voices heard: 0.25 + 0.125 =
    // 0.375, and 0.625 once the main clip adds its 0.25.
    EXPECT_NEAR(rig.RmsOfNextFrames(3), 0.375f, 1e-5f);
    source->SetClip(Constant(0.25f, kSecond));
    source->Play();
    EXPECT_NEAR(rig.RmsOfNextFrames(3), 0.625f, 1e-5f);
    // The main clip is not counted here, and starting it leaves both one-shots running.
    EXPECT_EQ(source->OneShotCount(), 2);
    // The clips last a second and only six updates have passed, so the silence that follows comes
    // from Stop and not from clips ending.
    source->Stop();
    EXPECT_EQ(rig.RmsOfNextFrames(3), 0.0f);
    EXPECT_EQ(source->OneShotCount(), 0);
}

TEST(AudioMixTest, LoopWrapsWithoutAGap) {
    Rig rig;
    // Every sample is distinct and above zero, from 0.0005 to 0.5, so a skipped, repeated or
    // silent frame at the wrap shows as a wrong value.
    std::vector<float> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i + 1) / 2000.0f;
    AudioSource* source = rig.Source("Music");
    source->SetClip(AudioClip::Create("ramp", 1, kSecond, ramp));
    source->SetLoop(true);
    const int64_t before = rig.OutputFrames();
    source->Play();
    rig.Frames(5);
    const auto out = rig.Out(before, 3500);
    ASSERT_EQ(out.size(), 7000u);
    // 3500 frames are three and a half passes. Both channels must carry the mono sample at full
    // level, from the first frame on.
    for (size_t k = 0; k < 3500; ++k) {
        ASSERT_FLOAT_EQ(out[2 * k], ramp[k % ramp.size()]) << "frame " << k;
        ASSERT_FLOAT_EQ(out[2 * k + 1], ramp[k % ramp.size()]) << "frame " << k;
    }
    EXPECT_TRUE(source->IsPlaying());
}

TEST(AudioMixTest, ResampledLoopStaysContinuousAcrossItsEnd) {
    Rig rig;
    AudioSource* source = rig.Source("Music");
    // At 22050 Hz the reader moves half a clip frame per output frame, so it also lands between
    // samples. Past the last sample the neighbour must come from the start of the loop; a blend
    // with silence would dip below 0.5 and fail the minimum check.
    source->SetClip(Constant(0.5f, 1000, 22050, 2));
    source->SetLoop(true);
    source->Play();
    rig.Frames(1);
    const int64_t from = rig.OutputFrames();
    rig.Frames(10);  // about three passes through the clip
    const auto out = rig.Out(from, rig.OutputFrames() - from);
    EXPECT_NEAR(AudioMeasure::Peak(out), 0.5f, 1e-6f);
    EXPECT_NEAR(*std::min_element(out.begin(), out.end()), 0.5f, 1e-6f);
}

TEST(AudioMixTest, DurationFollowsPitchAndSampleRate) {
    struct Case {
        int rate;
        float pitch;
        int clipFrames;
        int64_t expected;  // output frames at 44 100 Hz
    };
    // The expected length is clipFrames * 44100 / rate / pitch: 1000 frames at 11025 Hz and pitch
    // 2 make 1000 * 4 / 2 = 2000.
    const Case cases[] = {
        {44100, 1.0f, 4410, 4410}, {44100, 2.0f, 4410, 2205}, {44100, 0.5f, 4410, 8820},
        {22050, 1.0f, 2205, 4410}, {11025, 2.0f, 1000, 2000}, {48000, 1.0f, 4800, 4410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz at pitch " + std::to_string(c.pitch));
        Rig rig;
        AudioSource* source = rig.Source("Jump");
        source->SetClip(Constant(0.5f, c.clipFrames, c.rate));
        source->SetPitch(c.pitch);
        const int64_t before = rig.OutputFrames();
        source->Play();
        rig.Frames(static_cast<int>(c.expected / 735) + 3);
        EXPECT_FALSE(source->IsPlaying());
        const auto out = rig.Out(before, rig.OutputFrames() - before);
        EXPECT_EQ(AudioMeasure::FirstFrameAbove(out, 0.0f), 0);
        // One frame of slack is left for where a fractional step passes the clip's end.
        EXPECT_NEAR(static_cast<double>(AudioMeasure::EndFrameAbove(out, 0.0f)),
                    static_cast<double>(c.expected), 1.0);
    }
}

TEST(AudioMixTest, TimeAndPauseFollowTheMainClip) {
    Rig rig;
    AudioSource* source = rig.Source("Music");
    source->SetClip(Constant(0.5f, kSecond, 22050));  // two seconds
    source->Play();
    rig.Frames(30);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3f);
    // Pausing holds the position: the 30 silent updates do not count, so playback goes on from 0.5
    // and reaches 1.0 after 30 more.
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(rig.RmsOfNextFrames(30), 0.0f);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3f);
    source->UnPause();
    EXPECT_NEAR(rig.RmsOfNextFrames(30), 0.5f, 1e-5f);
    EXPECT_NEAR(source->Time(), 1.0f, 1e-3f);
    // A quarter of a second is left after the jump, which is 15 updates, so 20 carry the unlooped
    // clip past its end.
    source->SetTime(1.75f);
    rig.Frames(20);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioMixTest, AppPauseHoldsTheOutput) {
    Rig rig;
    AudioSource* source = rig.Source("Music");
    source->SetClip(Constant(0.5f, kSecond));
    source->Play();
    rig.Frames(10);
    const int64_t before = rig.OutputFrames();
    // While paused, updates add no output frames and move no voice. The lost time is not made up
    // later: the 30 updates after the pause add just 30 * 735 frames.
    rig.audio.SetPaused(true);
    rig.Frames(30);
    EXPECT_EQ(rig.OutputFrames(), before);
    EXPECT_NEAR(source->Time(), 10 * 735 / 44100.0f, 1e-4f);
    rig.audio.SetPaused(false);
    rig.Frames(30);
    EXPECT_EQ(rig.OutputFrames(), before + 30 * 735);
}

TEST(AudioMixTest, OfflineOutputFollowsRealFrameTime) {
    struct Case {
        float dt;
        int frames;
        int64_t expected;
    };
    // In the last row one update is 308.7 frames. Dropping the fraction each time would give 7 *
    // 308 = 2156; reaching 2160 needs it carried over, with only the final 0.9 left out.
    const Case cases[] = {{1.0f / 60.0f, 60, 44100},
                          {1.0f / 30.0f, 45, 66150},
                          {0.01f, 100, 44100},
                          {0.007f, 7, 2160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        Rig rig;
        Time::SetTimeScale(0.5f);  // the mixer keeps real time
        testing_support::RunFrames(rig.engine, c.frames, c.dt);
        EXPECT_EQ(rig.OutputFrames(), c.expected);
        EXPECT_EQ(rig.audio.MixedFrames(), c.expected);
    }
}

TEST(AudioMixTest, MissingOrBadClipIsLoggedWithItsPathAndSilent) {
    testing_support::TempDir dir;
    const std::filesystem::path garbage = dir.Path() / "garbage.wav";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // Load reads it.
    std::ofstream(garbage) << "this is not a wave file";
    for (const auto& path : {dir.Path() / "missing.wav", garbage}) {
        SCOPED_TRACE(path.string());
        Rig rig;
        LogCapture log;
        AudioClipPtr clip = AudioClip::Load(path);
        EXPECT_EQ(clip, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error, path.string()), 1);
        AudioSource* source = rig.Source("SFX");
        // A failed load gives a null clip, and SetClip, Play and PlayOneShot must all take it
        // without starting a voice.
        source->SetClip(clip);
        source->Play();
        source->PlayOneShot(clip);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(rig.RmsOfNextFrames(5), 0.0f);
    }
}

TEST(AudioMixTest, ClipAtPointPlaysOnceAndCleansUp) {
    Rig rig;
    // Counted before the call, so the same number at the end shows that the temporary object is
    // gone.
    const int objects = rig.engine.LiveObjectCount();
    Ref<AudioSource> temp = AudioSource::PlayClipAtPoint(Constant(0.5f, 4000), Vector3::Zero());
    ASSERT_TRUE(temp);
    EXPECT_EQ(rig.engine.LiveObjectCount(), objects + 1);
    rig.Snapshot("none");  // a free-standing sound has no group: snapshots do not reach it
    const int64_t before = rig.OutputFrames();
    // Ten updates are 7350 frames, well past the clip's 4000, which leaves time for the object to
    // be removed; the Ref then tests false.
    rig.Frames(10);
    const auto out = rig.Out(before, rig.OutputFrames() - before);
    EXPECT_EQ(AudioMeasure::EndFrameAbove(out, 0.0f), 4000);
    EXPECT_FALSE(temp);
    EXPECT_EQ(rig.engine.LiveObjectCount(), objects);
}

TEST(AudioMixTest, RecordingHoldsWhatWasMixed) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "run.wav";
    Rig rig;
    AudioSource* source = rig.Source("Music");
    std::vector<float> tone(kSecond);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.6f * std::sin(static_cast<float>(i) * 0.05f);
    source->SetClip(AudioClip::Create("tone", 1, kSecond, tone));
    source->Play();
    // Recording starts before the first update, so the file and the offline output cover the same
    // frames and can be compared index by index.
    ASSERT_TRUE(rig.audio.StartRecording(file));
    rig.Frames(20);
    ASSERT_TRUE(rig.audio.StopRecording());
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWav(file, wav, &error)) << error;
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 44100);
    ASSERT_EQ(wav.samples.size(), rig.audio.OfflineOutput().size());
    // The tolerance is one step of a 16-bit sample, which allows for rounding in the file.
    for (size_t i = 0; i < wav.samples.size(); ++i)
        ASSERT_NEAR(wav.samples[i], rig.audio.OfflineOutput()[i], 1.0f / 32768.0f);
    // A sine of amplitude 0.6 has an RMS of about 0.42, so this fails if both sides are silent.
    EXPECT_GT(AudioMeasure::Rms(wav.samples), 0.3f);

    LogCapture log;
    // The parent folders do not exist and are not created: starting fails and logs one error.
    EXPECT_FALSE(rig.audio.StartRecording(dir.Path() / "no" / "such" / "folder.wav"));
    EXPECT_EQ(log.Count(LogLevel::Error, "folder.wav"), 1);
}

TEST(AudioMixTest, MeteringOffLeavesTheMetersStillButNotTheOutput) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        bool metering;
        bool recording;
        bool measured;
    };
    const Case cases[] = {
        {"metering on", true, false, true},
        {"metering off", false, false, false},
        {"metering off, recording", false, true, true},
    };
    std::vector<float> reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.audio.SetMetering(c.metering);
        EXPECT_EQ(rig.audio.Metering(), c.metering);
        AudioSource* source = rig.Source("Music");
        source->SetClip(Constant(0.5f, kSecond));
        source->SetLoop(true);
        source->Play();
        // Recording turns metering on for as long as it runs. After StopRecording the setting made
        // above is back, while the values measured meanwhile can still be read.
        if (c.recording) {
            ASSERT_TRUE(rig.audio.StartRecording(dir.Path() / "metered.wav"));
            EXPECT_TRUE(rig.audio.Metering());
        }
        rig.Frames(10);
        if (c.recording) {
            ASSERT_TRUE(rig.audio.StopRecording());
        }
        EXPECT_EQ(rig.audio.Metering(), c.metering);
        EXPECT_EQ(rig.audio.OutputMeter().frames > 0, c.measured);
        EXPECT_NEAR(rig.audio.OutputMeter().Rms(), c.measured ? 0.5f : 0.0f, 0.02f);
        EXPECT_NEAR(rig.Group("Music")->Meter().Rms(), c.measured ? 0.5f : 0.0f, 0.02f);
        // Measuring never changes what is mixed.
        if (reference.empty())
            reference = rig.audio.OfflineOutput();
        EXPECT_EQ(rig.audio.OfflineOutput(), reference);
    }
}

TEST(AudioMixTest, DisabledSourcesStopAndRefuseToPlay) {
    Rig rig;
    AudioSource* source = rig.Source("SFX");
    source->SetClip(Constant(0.5f, kSecond));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(Constant(0.5f, kSecond));
    // Deactivating the object stops both the looping clip and the one-shot at once, before another
    // update runs.
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 0);
    LogCapture log;
    // Play on a disabled source starts nothing and logs one warning; the capture begins after the
    // deactivation, so only this call is counted.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "disabled"), 1);
    EXPECT_EQ(rig.RmsOfNextFrames(3), 0.0f);
}

// A clip whose samples rise in a saw, so where a voice reads shows in the output.
AudioClipPtr Saw(int frames, int rate, int channels) {
    // The saw runs over interleaved samples, so in a stereo clip the two channels are one step
    // apart. Its period of 97 does not divide a length such as 1000, so a loop's wrap shows as a
    // break in the pattern.
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 97) / 97.0f - 0.5f;
    return AudioClip::Create("saw", channels, rate, std::move(samples));
}

std::vector<char> FileBytes(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty vector, which the caller's size check catches.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Voices at whole and fractional steps, loops, a start delay, one-shots, a
// temporary source, a pause and a snapshot transition; a recording starts late.
// Returns what the game can see of the voices frame by frame.
std::vector<int64_t> PlayScene(Rig& rig, const std::filesystem::path& recording) {
    // Each update adds eleven values: three for each of the three sources, then the live object
    // count and the mixed frames. Order matters, as the caller compares whole vectors between
    // runs.
    std::vector<int64_t> seen;
    AudioSource* music = rig.Source("Music");
    music->SetClip(Saw(1000, 44100, 1));
    music->SetLoop(true);
    music->Play();
    AudioSource* pitched = rig.Source("SFX");
    pitched->SetClip(Saw(3000, 48000, 2));
    pitched->SetLoop(true);
    pitched->SetPitch(1.37f);
    pitched->Play();
    pitched->SetTime(0.0123f);
    AudioSource* late = rig.Source();
    late->SetClip(Saw(5000, 22050, 1));
    late->Play(8000);
    for (int frame = 1; frame <= 40; ++frame) {
        if (frame == 3 || frame == 7)
            pitched->PlayOneShot(Saw(900 * frame, 32000, 1), 0.5f);
        // The blend takes 0.3 * 60 = 18 updates, the fourth to the twenty-first, so it runs its
        // course before the recording begins.
        if (frame == 4)
            rig.Snapshot("quiet", 0.3f);
        if (frame == 5)
            AudioSource::PlayClipAtPoint(Saw(2000, 44100, 1), {}, 0.7f, rig.Group("Misc"));
        // Nine updates have covered 6615 frames by now, so the source pauses while still inside
        // its 8000-frame start delay.
        if (frame == 10)
            late->Pause();
        if (frame == 14)
            late->UnPause();
        if (frame == 25) {
            EXPECT_TRUE(rig.audio.StartRecording(recording));
        }
        rig.Frames(1);
        for (const AudioSource* s : {music, pitched, late})
            seen.insert(seen.end(), {s->TimeSamples(), s->IsPlaying(), s->OneShotCount()});
        seen.push_back(rig.engine.LiveObjectCount());
        seen.push_back(rig.audio.MixedFrames());
    }
    EXPECT_TRUE(rig.audio.StopRecording());
    return seen;
}

TEST(AudioMixTest, UnheardOutputMovesVoicesOnAsMixingDoes) {
    testing_support::TempDir dir;
    std::vector<int64_t> reference;
    std::vector<char> recorded;
    struct Case {
        const char* name;
        double keepSeconds;
        bool metering;
    };
    // Kept and metered (mixed throughout); kept for a moment, then unheard; never kept.
    const Case cases[] = {
        {"kept", 120, true}, {"kept briefly", 0.05, false}, {"unheard", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(AudioConfig{AudioOutput::Offline, c.keepSeconds, c.metering});
        const auto file = dir.Path() / (std::string(c.name) + ".wav");
        const std::vector<int64_t> seen = PlayScene(rig, file);
        const std::vector<char> bytes = FileBytes(file);
        // Recording runs for updates 25 to 40, 16 in all. More than 15 updates of 4-byte stereo
        // frames after a 44-byte header shows that it was not cut short.
        ASSERT_GT(bytes.size(), 44u + 15 * 735 * 4);
        if (reference.empty()) {
            reference = seen;
            recorded = bytes;
        }
        // The first run sets the reference. The recording starts 24 updates in, after the unkept
        // runs have moved their voices on unheard, so equal bytes need positions and gains to have
        // advanced just as in the mixed run.
        EXPECT_EQ(seen, reference);
        EXPECT_TRUE(bytes == recorded) << "the recording differs";
    }
}

}  // namespace
