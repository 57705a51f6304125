// The synthesiser: score errors, reproducible renders, seamless loops, and
// the game's rendered clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioMeasure.h"
#include "support/TestSupport.h"
#include "tools/synth/Render.h"

namespace {

// Tests the synthesiser from score text to finished audio. Small scores are parsed and rendered in
// memory to check errors, timing, pitch, peak level and loop seams; others go through files so
// that two renders can be compared byte for byte. The last tests load the game's generated clips
// by name and measure their format, length, peak and seams. StepsOf serves both the in-memory loop
// test and the music layers: a seam counts as smooth when its jump is no larger than the largest
// jump inside the clip.
std::vector<char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Largest step between neighbouring frames of one channel, and the step from the
// last frame back to the first (what a loop plays at its seam).
struct Steps {
    float inside = 0;
    float seam = 0;
};
// Samples are interleaved, so frame 3 of channel 1 in a stereo buffer is at index 3 * 2 + 1 = 7.
// The buffer must hold at least one frame, since the seam reads the first and the last.
Steps StepsOf(const std::vector<float>& samples, int channels, int channel) {
    Steps s;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    auto at = [&](size_t f) { return samples[f * channels + static_cast<size_t>(channel)]; };
    for (size_t f = 1; f < frames; ++f)
        s.inside = std::max(s.inside, std::fabs(at(f) - at(f - 1)));
    s.seam = std::fabs(at(0) - at(frames - 1));
    return s;
}

TEST(SynthTest, ScoreErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    // Line numbers count from 1 and include blank lines, hence 3 for the track after an empty
    // line. A fault is reported where it shows: notes of 2 + 2 + 1 beats overrun a loop of 4 on
    // the note line, not on the loop line.
    const Case cases[] = {
        {"instrument a wave=sinus\n", 1, "wave"},
        {"instrument a attack=99\n", 1, "attack"},
        {"instrument a volume=loud\n", 1, "not a number"},
        {"tempo 120\n\ntrack b\n", 3, "no instrument"},
        {"instrument a\ntrack a\nC4:1 H4:1\n", 3, "pitch"},
        {"instrument a\ntrack a\nC4:1\nC4:0\n", 4, "more than 0"},
        {"instrument a\ntrack a\nC4:1 C4 E4:1\n", 3, "neither"},
        {"loop 4\ninstrument a\ntrack a\nC4:2 C4:2 C4:1\n", 4, "loop"},
        {"length 2\nloop 4\n", 2, "loop"},
        {"C4:1\n", 1, "before any track"},
        {"# only a comment\ninstrument a\n", 1, "no notes"},
    };
    for (const Case& c : cases) {
        synth::Score score;
        std::string error;
        EXPECT_FALSE(synth::ParseScore(c.text, "sounds/bad.score", score, &error)) << c.text;
        const std::string where = "sounds/bad.score:" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // message begins with file and line.
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SynthTest, ParsesNotesChordsRepeatsAndAccidentals) {
    synth::Score score;
    std::string error;
    ASSERT_TRUE(
        synth::ParseScore("tempo 90  # slow\ninstrument a wave=saw\ntrack a volume=0.5\n"
                          "C4+E4:1/2@0.25 r:1 F#3:2 x2\nat 10\nBb5:3/2\n",
                          "ok.score", score, &error))
        << error;
    EXPECT_EQ(score.tempo, 90);
    ASSERT_EQ(score.tracks.size(), 1u);
    const auto& notes = score.tracks[0].notes;
    ASSERT_EQ(notes.size(), 5u);  // rests are not notes
    // Keys are MIDI note numbers, with C4 as 60; F#3 is then 54 and Bb5 is 82.
    EXPECT_EQ(notes[0].keys, (std::vector<int>{60, 64}));
    EXPECT_EQ(notes[0].velocity, 0.25);
    EXPECT_EQ(notes[1].keys, std::vector<int>{54});
    // Times are in beats: the chord lasts 1/2 and the rest 1, so F#3 starts at 1.5. It lasts 2
    // beats, which puts the next note at 3.5.
    EXPECT_EQ(notes[1].start, 1.5);
    EXPECT_EQ(notes[2].start, 3.5);
    EXPECT_EQ(notes[4].keys, std::vector<int>{82});
    // The "at 10" line sets the position outright, whatever the notes before it added up to.
    EXPECT_EQ(notes[4].start, 10);
    EXPECT_EQ(notes[4].length, 1.5);
}

TEST(SynthTest, PitchNamesSoundAtTheirFrequencies) {
    struct Case {
        const char* note;
        double hz;
    };
    for (const Case& c :
         {Case{"A4", 440.0}, Case{"C4", 261.63}, Case{"F#3", 185.0}, Case{"Bb5", 932.33}}) {
        synth::Score score;
        std::string error;
        const std::string text = std::string("instrument s sustain=1\ntrack s\n") + c.note + ":4\n";
        ASSERT_TRUE(synth::ParseScore(text, "pitch.score", score, &error)) << error;
        const host::WavData wav = synth::Render(score);
        // The score sets no tempo; four beats filling two seconds means the default is 120 BPM.
        // The strict comparison leaves room for the release after the note.
        ASSERT_GT(wav.Frames(), 88200);  // held for two seconds
        // Rising zero crossings over one second of the held note.
        int crossings = 0;
        // The window is 44100 samples long, one second, so the count is the frequency in hertz. It
        // starts half a second in, past the attack, and ends before the release. Cycles cut at
        // either end are why the tolerance is 1.5.
        for (size_t i = 22050; i < 66150; ++i)
            crossings += wav.samples[i - 1] < 0 && wav.samples[i] >= 0;
        EXPECT_NEAR(crossings, c.hz, 1.5) << c.note;
    }
}

TEST(SynthTest, TwoRendersGiveTheSameBytesAndTheSeedMatters) {
    testing_support::TempDir dir;
    // The body mixes noise grains, detune, vibrato, glide and filters, so that many parts of the
    // renderer must repeat exactly. The two files differ in their seed line alone.
    const std::string body =
        "stereo\ninstrument fizz wave=noise grains=300 decay=0.5 sustain=0 highpass=2000\n"
        "instrument tone wave=square detune=7 vibrato=0.3 glide=-5 lowpass=3000 pan=0.5\n"
        "track fizz\nC7:1\ntrack tone\nA4:1/2 C5:1/2\n";
    std::ofstream(dir.Path() / "a.score") << "seed 11\n" << body;
    std::ofstream(dir.Path() / "b.score") << "seed 12\n" << body;
    std::string error;
    ASSERT_TRUE(synth::RenderScoreFile(dir.Path() / "a.score", dir.Path() / "1.wav", &error))
        << error;
    ASSERT_TRUE(synth::RenderScoreFile(dir.Path() / "a.score", dir.Path() / "2.wav", &error));
    ASSERT_TRUE(synth::RenderScoreFile(dir.Path() / "b.score", dir.Path() / "3.wav", &error));
    const auto first = Bytes(dir.Path() / "1.wav");
    // Guards the comparisons below: two empty or unreadable files would also be equal.
    EXPECT_GT(first.size(), 44100u);
    EXPECT_EQ(first, Bytes(dir.Path() / "2.wav"));
    EXPECT_NE(first, Bytes(dir.Path() / "3.wav"));
}

TEST(SynthTest, RenderIsNormalisedAndLoopsJoinSmoothly) {
    synth::Score score;
    std::string error;
    // Long releases ring past the loop's end and must come back at its start.
    ASSERT_TRUE(
        synth::ParseScore("tempo 120\nloop 4\npeak -6\n"
                          "instrument pad wave=triangle attack=0.05 release=1.5\n"
                          "track pad\nr:2 C4+G4:2\n",
                          "loop.score", score, &error))
        << error;
    const host::WavData wav = synth::Render(score);
    EXPECT_EQ(wav.Frames(), 88200);  // four beats at 120 BPM
    // The peak setting is in decibels, so -6 means a largest sample of about 0.501.
    EXPECT_NEAR(host::AudioMeasure::Peak(wav.samples), std::pow(10.0f, -6.0f / 20.0f), 1e-4f);
    const Steps steps = StepsOf(wav.samples, 1, 0);
    // The first two beats are a rest, so sound at frame 0 can only come from the chord's release.
    // That release lasts 1.5 seconds, or three beats, past the loop's end.
    EXPECT_GT(std::fabs(wav.samples[0]), 0.01f);  // the tail really wrapped
    EXPECT_LE(steps.seam, steps.inside);
}

TEST(SynthTest, MissingScoreIsNamed) {
    std::string error;
    EXPECT_FALSE(synth::RenderScoreFile("no/such.score", "out.wav", &error));
    EXPECT_NE(error.find("no/such.score"), std::string::npos);
}

// ---------------------------------------------------------------- the game's clips

TEST(SynthTest, EveryGameSoundIsRenderedWithoutClipping) {
    struct Case {
        const char* name;
        float peakDb;
    };
    // Each clip has its own target peak, from -3 dB (about 0.708) down to -12 dB (about 0.251) for
    // the music. All lie below full scale; changing a score's peak means changing its row here.
    const Case cases[] = {
        {"Fireworks", -3},      {"Jump", -3},
        {"Lose", -3},           {"Win", -3},
        {"Squish", -6},         {"Close", -4},
        {"Music1", -12},        {"Music2", -12},
        {"Music3", -12},        {"ButtonPositive", -4},
        {"ButtonNegative", -5}, {"AutoButton", -6},
        {"UpgradeButton", -3},  {"Talk", -9},
        {"NewRecord", -3},      {"PrizeBoxKeyUnlocked", -3},
        {"PrizeBoxCoins", -3},  {"PrizeBoxTopReward", -3},
        {"MusicMain", -12},     {"MusicMenu", -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::AudioClipPtr clip = host::AudioClip::LoadGenerated(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Frequency(), 44100);
        EXPECT_GT(clip->Length(), 0.04f);
        EXPECT_LT(clip->Length(), 20.0f);
        EXPECT_NEAR(host::AudioMeasure::Peak(clip->ToFloats()), std::pow(10.0f, c.peakDb / 20.0f),
                    1e-3f);
    }
}

TEST(SynthTest, MusicLayersShareTheirLengthAndLoopSeamlessly) {
    std::vector<host::AudioClipPtr> layers;
    for (const char* name : {"Music1", "Music2", "Music3"}) {
        layers.push_back(host::AudioClip::LoadGenerated(name));
        ASSERT_TRUE(layers.back()) << name;
    }
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer->Name());
        // 8 bars of 4 beats make 32 beats, each half a second or 22050 frames at 44100 Hz. Equal
        // lengths keep the layers in step when they loop together.
        EXPECT_EQ(layer->Samples(), 32 * 22050);  // 8 bars at 120 BPM
        EXPECT_EQ(layer->Channels(), 2);
        // Each channel is measured alone, because neighbouring values in the buffer belong to
        // different sides.
        for (int c = 0; c < 2; ++c) {
            const Steps steps = StepsOf(layer->ToFloats(), 2, c);
            EXPECT_LE(steps.seam, steps.inside);
        }
    }
}

}  // namespace
