// Mixing cost: the game's three looping stereo music layers and five of its
// effects, each on its own source and group, mixed into one second of
// 44.1 kHz stereo per iteration. The budget is 2% of a core: under 20 ms per
// second of output. Also the same second unheard, as a headless run has it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Engine.h"

namespace {

// The game's own clips on eight looping sources, each on its own group; false
// (the benchmark skipped) when a rendered clip is missing.
bool PlayEightSources(benchmark::State& state) {
    auto mixer = host::AudioMixer::Create("bench");
    std::vector<std::shared_ptr<host::AudioMixerGroup>> groups;
    for (const char* name : {"Music", "SFX", "Music2", "Music3", "Jump", "Misc", "Fireworks"})
        groups.push_back(mixer->AddGroup(name));
    auto play = [&](host::AudioClipPtr clip, size_t group, float pitch) {
        auto* source = host::GameObject::Create("Source")->AddComponent<host::AudioSource>();
        source->SetOutputGroup(groups[group]);
        source->SetClip(std::move(clip));
        source->SetPitch(pitch);
        source->SetLoop(true);  // keep every source sounding for the whole run
        source->Play();
    };
    // The three music layers and five effects, two of them pitched so they are resampled.
    struct Entry {
        const char* clip;
        size_t group;
        float pitch;
    };
    for (const Entry& e :
         {Entry{"Music1", 0, 1.0f}, Entry{"Music2", 2, 1.0f}, Entry{"Music3", 3, 1.0f},
          Entry{"Jump", 4, 1.3f}, Entry{"Squish", 4, 1.0f}, Entry{"Win", 5, 1.0f},
          Entry{"Fireworks", 6, 0.9f}, Entry{"AutoButton", 1, 1.0f}}) {
        host::AudioClipPtr clip = host::AudioClip::LoadGenerated(e.clip);
        if (!clip) {
            state.SkipWithError("a rendered clip is missing: build the gatehop_audio target");
            return false;
        }
        play(std::move(clip), e.group, e.pitch);
    }
    return true;
}

void BM_MixOneSecondOfEightSources(benchmark::State& state) {
    host::Engine engine(host::EngineConfig{}.WithAudio({host::AudioOutput::Offline, 0.0}));
    host::AudioSystem& audio = *engine.Audio();
    if (!PlayEightSources(state))
        return;
    std::vector<float> out(static_cast<size_t>(host::AudioSystem::kSampleRate) * 2);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        audio.MixInto(out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // One iteration is one second of output: its time as a share of one core.
    state.counters["core_percent"] = 100.0 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixOneSecondOfEightSources)->Unit(benchmark::kMillisecond);

// The same sources over one second of headless frames whose output nobody
// hears, keeps or measures: the voices move on without being mixed. The
// figure is the whole frame loop's share of one core.
void BM_UnheardSecondOfEightSources(benchmark::State& state) {
    host::Engine engine(host::EngineConfig{}.WithAudio({host::AudioOutput::Offline, 0.0, false}));
    if (!PlayEightSources(state))
        return;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 60; ++frame)
            engine.RunFrame(1.0f / 60.0f);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["core_percent"] = 100.0 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnheardSecondOfEightSources)->Unit(benchmark::kMillisecond);

}  // namespace
