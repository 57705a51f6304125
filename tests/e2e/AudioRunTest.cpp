// The executable's audio recording: a headless run writes what it mixed.
#include <gtest/gtest.h>

#include <string>

#include "RunGatehop.h"
#include "host/audio/AudioMeasure.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/WavFile.h"
#include "support/TestSupport.h"

namespace {

using e2e::Quoted;
using e2e::RunGatehop;
using e2e::RunResult;

// Runs `frames` headless frames recording the mix; the recording, read back.
void RecordRun(int frames, host::WavData& data) {
    testing_support::TempDir dir;
    const auto wav = dir.Path() / "run.wav";
    RunResult r = RunGatehop("--headless --frames " + std::to_string(frames) + " --data-dir " +
                             Quoted(dir.Path()) + " --record-audio " + Quoted(wav));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string error;
    ASSERT_TRUE(host::ReadWav(wav, data, &error)) << error << "\n" << r.output;
}

TEST(AudioRunTest, RecordsEveryMixedFrameOfAHeadlessRun) {
    host::WavData data;
    ASSERT_NO_FATAL_FAILURE(RecordRun(120, data));
    EXPECT_EQ(data.channels, 2);
    EXPECT_EQ(data.sampleRate, host::AudioSystem::kSampleRate);
    // Headless frames of 1/60 s mix 735 samples each, and the file is complete.
    EXPECT_EQ(data.Frames(), 120 * 735);
}

TEST(AudioRunTest, TheBootStartsTheBaseMusicLayer) {
    host::WavData data;
    ASSERT_NO_FATAL_FAILURE(RecordRun(180, data));
    ASSERT_EQ(data.channels, 2);
    // The run's last second: the music plays on without a touch.
    const int64_t second = host::AudioSystem::kSampleRate;
    ASSERT_GE(data.Frames(), 2 * second);
    const float rms = host::AudioMeasure::Rms(
        host::AudioMeasure::Frames(data.samples, data.Frames() - second, second));
    EXPECT_GT(rms, 0.01f) << "the base layer is not audible";
}

TEST(AudioRunTest, AFileThatCannotBeMadeIsReportedAndTheRunGoesOn) {
    testing_support::TempDir dir;
    const auto wav = dir.Path() / "no-such-folder" / "run.wav";
    RunResult r = RunGatehop(
        "--headless --frames 30 --data-dir " + Quoted(dir.Path()) + " --record-audio " +
            Quoted(wav),
        e2e::ExpectErrors({"audio: cannot record: " + wav.string() + ": cannot create the file"}));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot record"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(wav.string()), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ran 30 frames"), std::string::npos) << r.output;

    EXPECT_EQ(RunGatehop("--headless --record-audio").exitCode, 2);
}

}  // namespace
