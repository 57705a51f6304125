// Mixing cost: three looping stereo music layers and five effects, each on its
// own source and group, mixed into one second of 44.1 kHz stereo per
// iteration. The budget is 2% of a core: under 20 ms per second of output.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Engine.h"

namespace {

host::AudioClipPtr Tone(int channels, int rate, float seconds, float hz) {
    const int frames = static_cast<int>(seconds * static_cast<float>(rate));
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(i * channels + c)] =
                0.2f * std::sin(6.2831853f * hz * static_cast<float>(i) / static_cast<float>(rate));
    }
    return host::AudioClip::Create("tone", channels, rate, std::move(data));
}

void BM_MixOneSecondOfEightSources(benchmark::State& state) {
    host::Engine engine;
    host::AudioSystem audio(engine, {host::AudioOutput::Offline, 0.0});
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
    play(Tone(2, 44100, 16, 220), 0, 1.0f);  // the music layers
    play(Tone(2, 44100, 16, 330), 2, 1.0f);
    play(Tone(2, 44100, 16, 440), 3, 1.0f);
    play(Tone(1, 44100, 0.5f, 600), 1, 1.0f);  // the effects, resampled
    play(Tone(1, 22050, 0.4f, 300), 4, 1.3f);
    play(Tone(1, 44100, 0.7f, 500), 5, 0.9f);
    play(Tone(1, 48000, 2.0f, 900), 6, 1.0f);
    play(Tone(2, 32000, 0.3f, 700), 1, 1.1f);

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

}  // namespace
