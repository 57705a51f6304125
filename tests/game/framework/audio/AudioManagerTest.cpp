// The audio manager on the booted game: channels per mixer group, the
// switches and their snapshots, playing rules, one-shots, free-standing
// sounds and finished callbacks, judged on the offline output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/framework/boot/Obran.h"
#include "host/audio/AudioSource.h"
#include "host/core/Log.h"
#include "tests/game/framework/audio/AudioSessionFixture.h"

namespace {

using audio_session::AudioSessionTest;
using audio_session::SineRms;
using audio_session::Tone;
using P = ProjectAudioChannels;

// Checks the audio manager through what a session leaves behind: source and mixer state, stored
// settings, log lines and the sound itself, mixed offline. A play call goes to a channel's source,
// the music and effects switches together pick one mixer snapshot, and the master volume shifts
// the master group's level. Sound exists only for frames that have been run, so a measurement runs
// frames first and reads just that stretch. The last test builds a bare engine and its own manager
// instead of booting the game.
constexpr float kHeard = 0.01f;  // RMS above this is audible

TEST_F(AudioSessionTest, MakesOnePersistentChannelPerMixerGroupInOrder) {
    // The order matters: a channel's number is its group's place in this list, so number 2 must be
    // named "SFX Channel (2)" and hold the group with index 2.
    const std::vector<std::string> groups = {"Master", "Music", "SFX",  "Music2",
                                             "Music3", "Jump",  "Misc", "Fireworks"};
    ASSERT_EQ(Manager()->ChannelCount(), static_cast<int>(groups.size()));
    for (int i = 0; i < Manager()->ChannelCount(); ++i) {
        OBAudio::AudioChannel* channel = Manager()->GetChannel(i);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetName(),
                  groups[static_cast<size_t>(i)] + " Channel (" + std::to_string(i) + ")");
        EXPECT_EQ(channel->GetAudioMixerGroup()->Index(), i);
        EXPECT_EQ(Manager()->GetAudioSourceForChannel(i)->OutputGroup().get(),
                  channel->GetAudioMixerGroup().get());
        EXPECT_EQ(channel->GetGameObject().GetScene(), Engine().PersistentScene());
    }
    EXPECT_EQ(Manager()->GetChannel(8), nullptr);
    EXPECT_EQ(Manager()->GetChannel(-1), nullptr);
}

// The switches choose the snapshot, and the snapshot decides which groups are heard.
struct SwitchCase {
    // Each flag is both the switch setting to apply and whether its groups must be heard
    // afterwards.
    bool music, sfx;
    const char* snapshot;
};

class AudioSwitchTest : public AudioSessionTest,
                        public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AudioSwitchTest, SwitchesSelectTheSnapshotThatSilencesTheGroups) {
    const SwitchCase c = GetParam();
    Obran::PlayMusic(Tone(0.5f, 1), 0, true, true);
    Obran::PlaySFX(Tone(0.5f, 1), 0, true, true);
    // Jump has a group of its own, so it shows that the effects switch reaches beyond the SFX
    // channel.
    Obran::PlaySFX(Tone(0.5f, 1), 0, true, true, nullptr, P::CHANNEL_JUMP);
    Manager()->SetMusicEnabled(c.music);
    Manager()->SetSFXEnabled(c.sfx);
    ASSERT_NE(Manager()->GetChannel(0)->GetAudioMixerGroup()->Mixer()->TargetSnapshot(), nullptr);
    EXPECT_EQ(Group(0).Mixer()->TargetSnapshot()->Name(), c.snapshot);
    Frames(2);  // the snapshot is in place from the next block on
    const float music = GroupRmsOfNextFrames(P::CHANNEL_MUSIC, 10);
    const float sfx = GroupRmsOfNextFrames(P::CHANNEL_SFX, 10);
    const float jump = GroupRmsOfNextFrames(P::CHANNEL_JUMP, 10);
    EXPECT_EQ(music > kHeard, c.music) << music;
    EXPECT_EQ(sfx > kHeard, c.sfx) << sfx;
    EXPECT_EQ(jump > kHeard, c.sfx) << jump;
    // With both switches off the final mix is checked too, over the last game frame, since the
    // three meters alone would miss sound from another group.
    if (!c.music && !c.sfx) {
        EXPECT_EQ(host::AudioMeasure::Peak(Out(OutputFrames() - 735, 735)), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, AudioSwitchTest,
                         ::testing::Values(SwitchCase{true, true, "all"},
                                           SwitchCase{true, false, "music"},
                                           SwitchCase{false, true, "SFX"},
                                           SwitchCase{false, false, "none"}));

TEST_F(AudioSessionTest, MusicBackOnFromNoneSelectsTheMusicSnapshot) {
    Manager()->SetMusicEnabled(false);
    Manager()->SetSFXEnabled(false);
    // Effects are still off here, so turning music on must lead from none to music and not back to
    // all.
    Manager()->SetMusicEnabled(true);
    EXPECT_EQ(Group(0).Mixer()->TargetSnapshot()->Name(), "music");
}

TEST_F(AudioSessionTest, SwitchesAreStoredAndReadBackAtTheNextBoot) {
    EXPECT_TRUE(Manager()->MusicEnabled());
    EXPECT_TRUE(Manager()->SFXEnabled());
    Manager()->SetMusicEnabled(false);
    // The default of -1 tells a missing key from a stored 0. The effects key must read 1 even
    // though only the music switch was touched.
    EXPECT_EQ(Obran::GetInt("MUSIC_ENABLED", -1), 0);
    EXPECT_EQ(Obran::GetInt("SFX_ENABLED", -1), 1);
    Reboot();
    EXPECT_FALSE(Manager()->MusicEnabled());
    EXPECT_TRUE(Manager()->SFXEnabled());
    EXPECT_EQ(Group(0).Mixer()->TargetSnapshot()->Name(), "SFX");
}

// The master volume scales the master group on top of its authored level, survives every
// snapshot change, clamps to 0..1, refuses what is not a number and lasts to the next boot.
TEST_F(AudioSessionTest, TheMasterVolumeScalesTheMasterGroupThroughSwitchesAndReboots) {
    host::AudioMixerGroup& master = *Group(0).Mixer()->Master();
    const float authored = master.DefaultVolumeDb();
    EXPECT_EQ(Manager()->MasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(master.VolumeDb(), authored) << "full volume leaves the mix as authored";

    struct Case {
        float asked, kept;
    };
    // 1.7 and -0.2 are clamped to the ends of the range. 0.3 has to stay last, because the
    // snapshot, refusal and reboot checks below expect it.
    for (const Case c : {Case{0.5f, 0.5f}, Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}}) {
        SCOPED_TRACE(c.asked);
        Manager()->SetMasterVolume(c.asked);
        EXPECT_FLOAT_EQ(Manager()->MasterVolume(), c.kept);
        // Gains add in decibels: half volume lowers the authored level by about 6 dB. Zero volume
        // would go far lower, so the group's level stops at -80 dB.
        EXPECT_FLOAT_EQ(master.VolumeDb(),
                        std::max(authored + host::GainToDecibels(c.kept), -80.0f));
    }
    Manager()->SetMusicEnabled(false);
    Manager()->SetSFXEnabled(false);
    Manager()->SetMusicEnabled(true);
    EXPECT_FLOAT_EQ(master.VolumeDb(), authored + host::GainToDecibels(0.3f))
        << "kept by snapshots";
    {
        host::LogCapture log;
        // Clamping can't catch NaN, which compares false with both limits, so the value is refused
        // outright and 0.3 stays.
        Manager()->SetMasterVolume(std::nanf(""));
        EXPECT_EQ(log.Count(host::LogLevel::Error, "not a number"), 1);
        EXPECT_FLOAT_EQ(Manager()->MasterVolume(), 0.3f);
    }
    EXPECT_FLOAT_EQ(Obran::GetFloat("MASTER_VOLUME", -1), 0.3f);
    Reboot();
    EXPECT_FLOAT_EQ(Manager()->MasterVolume(), 0.3f);
    // The group is fetched again because the earlier reference belongs to the session that the
    // reboot destroyed.
    EXPECT_FLOAT_EQ(Group(0).Mixer()->Master()->VolumeDb(), authored + host::GainToDecibels(0.3f));
}

TEST_F(AudioSessionTest, ForceFalseLeavesTheRunningClipAndForceTrueReplacesIt) {
    auto first = Tone(0.3f, 2), second = Tone(0.6f, 2);
    Obran::PlaySFX(first);
    Frames(5);
    Obran::PlaySFX(second, 0, false);
    EXPECT_EQ(Manager()->GetAudioSourceForChannel(P::CHANNEL_SFX)->Clip(), first.audioClip);
    EXPECT_NEAR(GroupRmsOfNextFrames(P::CHANNEL_SFX, 10), SineRms(0.3f), 0.01f);
    Obran::PlaySFX(second);
    EXPECT_EQ(Manager()->GetAudioSourceForChannel(P::CHANNEL_SFX)->Clip(), second.audioClip);
    Frames(1);
    EXPECT_NEAR(GroupRmsOfNextFrames(P::CHANNEL_SFX, 10), SineRms(0.6f), 0.01f);
}

TEST_F(AudioSessionTest, PlaySetsTheSourceToBaseTimesClipVolume) {
    // This sets the channel's base, which a play multiplies by the clip's volume: 0.5 x 0.5 =
    // 0.25. The tone of amplitude 0.8 then comes out at 0.2, an RMS near 0.14.
    Manager()->GetChannel(P::CHANNEL_MISC)->SetVolume(0.5f);
    Obran::PlaySFX(Tone(0.8f, 2, 0.5f), 0, true, false, nullptr, P::CHANNEL_MISC);
    EXPECT_FLOAT_EQ(Manager()->GetAudioSourceForChannel(P::CHANNEL_MISC)->Volume(), 0.25f);
    EXPECT_NEAR(GroupRmsOfNextFrames(P::CHANNEL_MISC, 10), SineRms(0.8f * 0.25f), 0.005f);
}

TEST_F(AudioSessionTest, OneShotOfAHalfVolumeReferencePlaysAtHalfLevel) {
    const float full = [&] {
        Obran::PlayOneShotSFX(Tone(0.8f, 0.5f, 1.0f));
        return GroupRmsOfNextFrames(P::CHANNEL_SFX, 10);
    }();
    // Ten metered frames and these 30 make 0.67 s, longer than the 0.5 s tone. A one-shot still
    // sounding would add to the second reading.
    Frames(30);  // the first one-shot has ended
    Obran::PlayOneShotSFX(Tone(0.8f, 0.5f, 0.5f), 1.0f);
    const float half = GroupRmsOfNextFrames(P::CHANNEL_SFX, 10);
    EXPECT_NEAR(full, SineRms(0.8f), 0.01f);
    EXPECT_NEAR(half, SineRms(0.4f), 0.01f);
}

TEST_F(AudioSessionTest, OneShotsOverlapTheRunningClipAndSetThePitch) {
    auto loop = Tone(0.2f, 1);
    Obran::PlaySFX(loop, 0, true, true);
    Obran::PlayOneShotSFX(Tone(0.2f, 0.5f), 1.0f, P::CHANNEL_SFX, 1.5f);
    host::AudioSource* source = Manager()->GetAudioSourceForChannel(P::CHANNEL_SFX);
    EXPECT_EQ(source->Clip(), loop.audioClip) << "the one-shot does not replace the clip";
    EXPECT_EQ(source->OneShotCount(), 1);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.5f);
    EXPECT_TRUE(source->IsPlaying());
}

// Any channel number the mixer lacks plays the clip once on a temporary source.
class AudioFreeStandingTest : public AudioSessionTest, public ::testing::WithParamInterface<int> {};

TEST_P(AudioFreeStandingTest, PlaysOnceOnATemporarySource) {
    const int channel = GetParam();
    const int64_t start = OutputFrames();
    // Looping is asked for and a volume of 0.2 given, yet neither may take effect. Applied, they
    // would keep the tone going past 0.25 s and bring its peak down to 0.1 before the master gain.
    Obran::PlaySFX(Tone(0.5f, 0.25f, 0.2f), 0, true, true, nullptr, channel);
    auto temporaries = [&] {
        int n = 0;
        for (auto* s : Engine().FindObjectsOfType<host::AudioSource>())
            n += s->GetName() == "One shot audio";
        return n;
    };
    EXPECT_EQ(temporaries(), 1);
    Frames(60);
    const auto out = Out(start, OutputFrames() - start);
    // Once, at full level (the reference's volume is not applied), not looping.
    EXPECT_NEAR(host::AudioMeasure::Peak(out), 0.5f * MasterGain(), 0.01f);
    // 0.25 s is 11025 sample frames. The tolerance is one period of the 441 Hz tone, because the
    // last samples of a sine can lie under the threshold.
    EXPECT_NEAR(static_cast<double>(host::AudioMeasure::EndFrameAbove(out, 0.01f)), 0.25 * 44100,
                100.0);
    EXPECT_EQ(temporaries(), 0) << "the temporary source is removed once the clip has ended";
}

INSTANTIATE_TEST_SUITE_P(OutsideTheList, AudioFreeStandingTest, ::testing::Values(-1, 8, 12));

TEST_F(AudioSessionTest, FreeStandingSoundsFollowTheSoundSwitch) {
    Manager()->SetSFXEnabled(false);
    Obran::PlaySFX(Tone(0.5f, 0.5f), 0, true, false, nullptr, 12);
    Frames(2);
    EXPECT_EQ(RmsOfNextFrames(10), 0.0f);
}

TEST_F(AudioSessionTest, FireworksStartEightThousandSamplesLate) {
    const int64_t start = OutputFrames();
    // A constant level is above zero from its first sample, so its start can be found exactly,
    // while a sine begins with a sample of 0. The delay of 8000 is about 10.9 game frames of 735,
    // so a start rounded to a game frame would fail.
    const OBAudio::AudioClipReference level{
        host::AudioClip::Create("level", 1, 44100, std::vector<float>(44100, 0.5f)), 1.0f};
    Obran::PlaySFX(level, 8000, true, false, nullptr, P::CHANNEL_FIREWORKS);
    Frames(30);
    EXPECT_EQ(host::AudioMeasure::FirstFrameAbove(Out(start, 30 * 735), 0.0f), 8000);

    // The shipped fireworks are silent for the delay, then heard.
    Frames(60);
    // By now 90 frames have run, 66150 sample frames, past the 52100 where the delayed one-second
    // level ended, so it can't sound into the silence checked below.
    const int64_t again = OutputFrames();
    Obran::PlaySFX(List().Fireworks, 8000, true, false, nullptr, P::CHANNEL_FIREWORKS);
    Frames(60);
    EXPECT_EQ(host::AudioMeasure::Peak(Out(again, 8000)), 0.0f);
    EXPECT_GT(host::AudioMeasure::Rms(Out(again + 8000, 44100)), kHeard);
}

TEST_F(AudioSessionTest, FinishedCallbackRunsOnceAfterTheLatestClipsLength) {
    std::vector<std::string> calls;
    Obran::PlaySFX(Tone(0.1f, 1), 0, true, false, [&] { calls.push_back("first"); });
    Frames(30);
    // The second clip starts at 0.5 s and is due to finish at 1.5 s. The check at 1.25 s falls
    // after the first clip's due time of 1 s, and the next one, at about 1.58 s, after the
    // second's.
    Obran::PlaySFX(Tone(0.1f, 1), 0, true, false, [&] { calls.push_back("second"); });
    Frames(45);  // 1.25 s: the first clip's length has passed
    EXPECT_TRUE(calls.empty()) << "an earlier clip's wait must not end the new clip";
    Frames(20);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    Frames(120);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AudioSessionTest, AReferenceWithoutAClipPlaysNothing) {
    bool called = false;
    // An empty reference is tried on three ways to play: a channel, a one-shot and a free-standing
    // source.
    Obran::PlaySFX({}, 0, true, false, [&] { called = true; });
    Obran::PlayOneShotSFX({});
    Obran::PlaySFX({}, 0, true, false, nullptr, 12);
    EXPECT_FALSE(Manager()->GetAudioSourceForChannel(P::CHANNEL_SFX)->IsPlaying());
    EXPECT_EQ(RmsOfNextFrames(60), 0.0f);
    EXPECT_FALSE(called);
}

TEST_F(AudioSessionTest, StopAndVolumeOfMissingChannelsAreHarmless) {
    host::LogCapture log;
    Manager()->Stop(12);
    Manager()->Stop(-1);
    Obran::SetChannelVolume(12, 0.5f);
    Obran::SetChannelVolumeInTime(-3, 0.5f, 1);
    // Four calls are made but only two may warn, so a change that makes the others report as well
    // would break this count.
    EXPECT_EQ(log.Count(host::LogLevel::Warning, "no channel"), 2);
}

TEST(AudioManagerWithoutInterfaceTest, HasNoChannelsAndPlaysFreeStanding) {
    host::Engine engine(host::EngineConfig{}.WithAudio({host::AudioOutput::Offline, 5}));
    host::AudioSystem& audio = *engine.Audio();
    OBAudio::AudioManager manager;
    manager.Initialise(nullptr);
    EXPECT_EQ(manager.ChannelCount(), 0);
    EXPECT_EQ(manager.GetAudioSoundList(), nullptr);
    // Without channels even the SFX number has no source of its own, so the clip plays
    // free-standing. The tone lasts 12 frames and is still sounding through the 5 that are run.
    manager.Play(Tone(0.5f, 0.2f), OBAudio::AudioManager::CHANNEL_SFX, 0, true, false, nullptr, 1);
    testing_support::RunFrames(engine, 5);
    EXPECT_GT(host::AudioMeasure::Peak(audio.OfflineOutput()), 0.4f);
}

}  // namespace
