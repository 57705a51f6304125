#include "tools/synth/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace synth {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRate = kSampleRate;

// splitmix64: small, fast and the same everywhere (std distributions are not).
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t m_state;
};

// Smooths the jump of a saw or square at its wrap, so high notes do not alias.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// One oscillator: a phase in [0, 1) and, for noise, the held random value.
struct Oscillator {
    double phase = 0;
    double noise = 0;

    double Next(const Instrument& ins, double freq, Random& random) {
        const double dt = std::min(freq / kRate, 0.5);
        const double t = phase;
        double v = 0;
        switch (ins.wave) {
            case Wave::Sine:
                v = std::sin(2.0 * kPi * t);
                break;
            case Wave::Triangle:
                v = 1.0 - 4.0 * std::fabs(t - 0.5);
                break;
            case Wave::Saw:
                v = 2.0 * t - 1.0 - PolyBlep(t, dt);
                break;
            case Wave::Square:
                // Less its mean, so a narrow pulse adds no offset that would thump.
                v = (t < ins.duty ? 1.0 : -1.0) + PolyBlep(t, dt) -
                    PolyBlep(std::fmod(t + 1.0 - ins.duty, 1.0), dt) - (2.0 * ins.duty - 1.0);
                break;
            case Wave::Noise:
                v = noise;
                break;
        }
        // Noise takes a new value 16 times per period of the note: high notes hiss,
        // low notes rumble.
        const double step = ins.wave == Wave::Noise ? std::min(16.0 * freq / kRate, 1.0) : dt;
        phase += step;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            if (ins.wave == Wave::Noise)
                noise = random.Uniform() * 2.0 - 1.0;
        }
        return v;
    }
};

// Envelope level while the note is held, `t` seconds after it began.
double HeldLevel(const Instrument& ins, double t) {
    if (t < ins.attack)
        return t / ins.attack;
    t -= ins.attack;
    if (t < ins.decay) {
        const double x = 1.0 - t / ins.decay;
        return ins.sustain + (1.0 - ins.sustain) * x * x;
    }
    return ins.sustain;
}

// Envelope level `t` seconds after the note began, released after `hold` seconds.
double Level(const Instrument& ins, double t, double hold) {
    if (t < hold)
        return HeldLevel(ins, t);
    const double x = 1.0 - (t - hold) / ins.release;
    return x > 0 ? HeldLevel(ins, hold) * x * x : 0.0;
}

double OnePoleCoefficient(double cutoff) {
    return 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
}

// Adds one key of a note into `out` from sample `first`.
void RenderKey(const Instrument& ins, int key, double hold, double gain, uint64_t seed,
               std::vector<double>& out, int64_t first) {
    // A note that has decayed to silence while held need not be held further.
    const double heard = ins.sustain > 0 ? hold : std::min(hold, ins.attack + ins.decay);
    const int64_t count = static_cast<int64_t>(std::ceil((heard + ins.release) * kRate));
    if (out.size() < static_cast<size_t>(first + count))
        out.resize(static_cast<size_t>(first + count), 0.0);

    Random random(seed);
    Oscillator a, b;
    b.phase = 0.25;  // the detuned partner starts out of step, for a wider sound
    const double lowA = ins.lowpass > 0 ? OnePoleCoefficient(ins.lowpass) : 0;
    const double highA = ins.highpass > 0 ? OnePoleCoefficient(ins.highpass) : 0;
    const double grainChance = ins.grains / kRate;
    const double grainFade = std::exp(-1.0 / (ins.grainLength * kRate));
    const double detune = std::pow(2.0, ins.detune / 1200.0);
    const double baseFreq = 440.0 * std::pow(2.0, (key - 69) / 12.0);
    double low1 = 0, low2 = 0, highState = 0, grain = 0;

    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double level = Level(ins, t, hold);
        double freq = baseFreq;
        if ((ins.glide != 0 && t < ins.glideTime) || ins.vibrato > 0) {
            double semis = 0;
            if (t < ins.glideTime)
                semis += ins.glide * (1.0 - t / ins.glideTime);
            semis += ins.vibrato * std::sin(2.0 * kPi * ins.vibratoRate * t);
            freq *= std::pow(2.0, semis / 12.0);
        }
        double v = a.Next(ins, freq, random);
        if (ins.detune > 0)
            v = 0.5 * (v + b.Next(ins, freq * detune, random));
        if (lowA > 0) {
            low1 += lowA * (v - low1);
            low2 += lowA * (low1 - low2);
            v = low2;
        }
        if (highA > 0) {
            highState += highA * (v - highState);
            v -= highState;
        }
        if (grainChance > 0) {
            if (random.Uniform() < grainChance)
                grain = std::max(grain, 0.4 + 0.6 * random.Uniform());
            v *= grain;
            grain *= grainFade;
        }
        out[static_cast<size_t>(first + i)] += v * level * gain;
    }
}

// Renders one track into a mono buffer (as long as its notes ring).
std::vector<double> RenderTrack(const Score& score, size_t trackIndex) {
    const Track& track = score.tracks[trackIndex];
    const Instrument& ins = score.instruments[static_cast<size_t>(track.instrument)];
    const double secondsPerBeat = 60.0 / score.tempo;
    std::vector<double> out;
    for (size_t n = 0; n < track.notes.size(); ++n) {
        const Note& note = track.notes[n];
        const int64_t first = std::llround(note.start * secondsPerBeat * kRate);
        const double hold = note.length * secondsPerBeat * ins.gate;
        const double gain = ins.volume * track.volume * note.velocity;
        for (size_t k = 0; k < note.keys.size(); ++k) {
            const uint64_t seed =
                (static_cast<uint64_t>(score.seed) << 32) ^ (trackIndex << 24) ^ (n << 4) ^ k;
            RenderKey(ins, note.keys[k], hold, gain, seed, out, first);
        }
    }
    return out;
}

}  // namespace

host::WavData Render(const Score& score) {
    const int channels = score.stereo ? 2 : 1;
    std::vector<std::vector<double>> mixed(static_cast<size_t>(channels));
    for (size_t t = 0; t < score.tracks.size(); ++t) {
        std::vector<double> mono = RenderTrack(score, t);
        // Equal-power pan: the middle gives both sides the same level.
        const double angle = (std::clamp(score.tracks[t].pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        const double sides[2] = {std::cos(angle), std::sin(angle)};
        for (int c = 0; c < channels; ++c) {
            auto& bus = mixed[static_cast<size_t>(c)];
            if (bus.size() < mono.size())
                bus.resize(mono.size(), 0.0);
            const double g = channels == 2 ? sides[c] : 1.0;
            for (size_t i = 0; i < mono.size(); ++i)
                bus[i] += mono[i] * g;
        }
    }

    size_t length = mixed[0].size() + static_cast<size_t>(0.02 * kRate);  // filters settle
    if (score.loopBeats > 0)
        length = static_cast<size_t>(std::llround(score.loopBeats * 60.0 / score.tempo * kRate));
    else if (score.lengthSeconds > 0)
        length = static_cast<size_t>(std::llround(score.lengthSeconds * kRate));

    for (auto& bus : mixed) {
        if (score.loopBeats > 0) {
            // What rings past the loop's end sounds again at its start, so the loop
            // joins without a click.
            for (size_t i = length; i < bus.size(); ++i)
                bus[i % length] += bus[i];
        } else if (bus.size() > length) {
            // Cut short: fade the last 10 ms.
            const size_t fade = std::min<size_t>(length, static_cast<size_t>(0.01 * kRate));
            for (size_t i = 0; i < fade; ++i)
                bus[length - fade + i] *= 1.0 - static_cast<double>(i + 1) / fade;
        }
        bus.resize(length, 0.0);
    }

    double peak = 0;
    for (const auto& bus : mixed)
        for (double v : bus)
            peak = std::max(peak, std::fabs(v));
    const double gain = peak > 0 ? std::pow(10.0, score.peakDb / 20.0) / peak : 0.0;

    host::WavData wav;
    wav.channels = channels;
    wav.sampleRate = kSampleRate;
    wav.samples.resize(length * static_cast<size_t>(channels));
    for (size_t i = 0; i < length; ++i) {
        for (int c = 0; c < channels; ++c)
            wav.samples[i * channels + c] =
                static_cast<float>(mixed[static_cast<size_t>(c)][i] * gain);
    }
    return wav;
}

bool RenderScoreFile(const std::filesystem::path& scorePath, const std::filesystem::path& wavPath,
                     std::string* error) {
    Score score;
    if (!LoadScore(scorePath, score, error))
        return false;
    host::WavData wav = Render(score);
    bool silent =
        std::all_of(wav.samples.begin(), wav.samples.end(), [](float v) { return v == 0.0f; });
    if (silent) {
        if (error)
            *error = scorePath.string() + ":1: the score renders silence";
        return false;
    }
    return host::WriteWav(wavPath, wav, host::WavFormat::Pcm16, error);
}

}  // namespace synth
