#pragma once
// A score: instruments and tracks of notes, read from the small text format
// described in README.md beside this file. Parsing checks everything the
// renderer relies on, so a score that parses always renders.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// How one instrument sounds; every field has a usable default.
struct Instrument {
    std::string name;
    Wave wave = Wave::Sine;
    double attack = 0.005, decay = 0.1, sustain = 0.8, release = 0.1;  // seconds; sustain 0..1
    double volume = 1.0;
    double duty = 0.5;           // square: fraction of the period that is high
    double gate = 1.0;           // fraction of a note's length it is held before release
    double lowpass = 0;          // Hz, 0 = off (two one-pole stages)
    double highpass = 0;         // Hz, 0 = off
    double glide = 0;            // semitones away the pitch starts, sliding to the note
    double glideTime = 0.1;      // seconds the slide takes
    double vibrato = 0;          // depth in semitones
    double vibratoRate = 5;      // Hz
    double detune = 0;           // cents of a second, detuned oscillator (0 = none)
    double grains = 0;           // crackle: random grains per second gating the sound
    double grainLength = 0.004;  // seconds a grain takes to fade
    double pan = 0;              // -1 left .. 1 right (stereo scores)
};

struct Note {
    double start = 0;       // beats
    double length = 0;      // beats
    std::vector<int> keys;  // MIDI note numbers (C4 = 60); several make a chord
    double velocity = 1.0;
};

struct Track {
    int instrument = 0;  // index into Score::instruments
    double volume = 1.0;
    double pan = 0;
    std::vector<Note> notes;
};

struct Score {
    std::string file;
    double tempo = 120;        // beats per minute
    double loopBeats = 0;      // > 0: exactly this long, the tail wrapped into the head
    double lengthSeconds = 0;  // > 0: exactly this long (one-shot sounds)
    double peakDb = -3;        // the render is normalised to this peak
    bool stereo = false;
    unsigned seed = 1;
    std::vector<Instrument> instruments;
    std::vector<Track> tracks;
};

// Parses a score; on failure returns false with `error` as "<file>:<line>: <reason>".
bool ParseScore(std::string_view text, const std::string& file, Score& out, std::string* error);
// Reads and parses a score file; `error` names the file (and line) on failure.
bool LoadScore(const std::filesystem::path& path, Score& out, std::string* error);

}  // namespace synth
