// Loading the game's rendered clips, as the boot does: every clip of the
// sound list (about 13.7 MB of 16-bit WAV). Clips map their file, so a load
// costs the header's parse, not the samples' bytes; the second benchmark reads
// the same files into memory for comparison (what a clip does when a file
// cannot be mapped).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/audio/WavFile.h"

namespace {

const char* const kClips[] = {
    "AutoButton",
    "ButtonNegative",
    "ButtonPositive",
    "Close",
    "Fireworks",
    "Jump",
    "Lose",
    "Music1",
    "Music2",
    "Music3",
    "MusicMain",
    "MusicMenu",
    "NewRecord",
    "PrizeBoxCoins",
    "PrizeBoxKeyUnlocked",
    "PrizeBoxTopReward",
    "Squish",
    "Talk",
    "UpgradeButton",
    "Win",
};

void BM_LoadGameClips(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        std::vector<host::AudioClipPtr> clips;
        for (const char* name : kClips) {
            host::AudioClipPtr clip = host::AudioClip::LoadGenerated(name);
            if (!clip) {
                state.SkipWithError("a rendered clip is missing: build the gatehop_audio target");
                return;
            }
            clips.push_back(std::move(clip));
        }
        frames = 0;
        for (const auto& clip : clips)
            frames += clip->Samples();
        benchmark::DoNotOptimize(clips.data());
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_LoadGameClips)->Unit(benchmark::kMillisecond);

void BM_ReadGameClipsIntoMemory(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<host::WavSamples> read(std::size(kClips));
        for (size_t i = 0; i < read.size(); ++i) {
            std::string error;
            const auto file =
                host::AudioClip::GeneratedDirectory() / (std::string(kClips[i]) + ".wav");
            if (!host::ReadWav(file, read[i], &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        benchmark::DoNotOptimize(read.data());
    }
}
BENCHMARK(BM_ReadGameClipsIntoMemory)->Unit(benchmark::kMillisecond);

}  // namespace
