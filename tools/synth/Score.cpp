/*
 * Turns score text into a `Score`, checking as it goes and stopping at the first problem.
 * `LoadScore` reads a file whole and hands it to `ParseScore`, which feeds a `Parser` one line at
 * a time and then asks it for a final whole-score check. The parser keeps state between lines: the
 * score built so far, the last track added and a beat cursor, so instruments must come before the
 * tracks that use them and tracks before their notes. The helpers report bad input by throwing,
 * and `ParseScore` turns that into a message and a false return.
 */
#include "tools/synth/Score.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace synth {

namespace {

// A problem on the line being read; caught in ParseScore, never leaves this file.
struct ParseError {
    // Holds the reason only; `ParseScore` puts the file and line in front of it.
    std::string message;
};

// Callers rely on this not returning: `CurrentTrack`, for one, goes straight on to `back()` on a
// vector that must not be empty.
[[noreturn]] void Fail(std::string message) {
    throw ParseError{std::move(message)};
}

// The whole of `text` has to be consumed, so "1x", an empty string and a leading space all fail.
// `from_chars` ignores the locale but does accept "inf" and "nan", hence the finite check.
double Number(std::string_view text, std::string_view what) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        Fail(std::string(what) + ": '" + std::string(text) + "' is not a number");
    return v;
}

// Both ends are allowed. Checking while the value is still a double keeps the later casts to int
// or unsigned within range.
double InRange(double v, double lo, double hi, std::string_view what) {
    if (v < lo || v > hi) {
        std::ostringstream s;
        s << what << ": " << v << " is outside " << lo << " .. " << hi;
        Fail(s.str());
    }
    return v;
}

// A length in beats: "2", "0.5" or "1/3".
double Beats(std::string_view text) {
    double v;
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        double num = Number(text.substr(0, slash), "length");
        double den = Number(text.substr(slash + 1), "length");
        // Tested before dividing, so that "1/0" gets its own message rather than becoming
        // infinity.
        if (den == 0)
            Fail("length: division by zero in '" + std::string(text) + "'");
        v = num / den;
    } else {
        v = Number(text, "length");
    }
    // Written as a negation so that a NaN would fail too.
    if (!(v > 0))
        Fail("length: '" + std::string(text) + "' must be more than 0 beats");
    return v;
}

// "C4", "F#3", "Bb5" to a MIDI note number (C4 = 60).
int Key(std::string_view text) {
    // Indexed by letter from A, but counted in semitones above C, because octave numbers change at
    // C: A is 9 and C is 0.
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
        Fail("note: '" + std::string(text) + "' is not a pitch such as C4, F#3 or Bb5");
    int semitone = kSteps[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#' || text[i] == 'b') {
        semitone += text[i] == '#' ? 1 : -1;
        ++i;
    }
    const double octaveValue = InRange(Number(text.substr(i), "octave"), -1, 9, "octave");
    const int octave = static_cast<int>(octaveValue);
    if (octave != octaveValue)
        Fail("octave: '" + std::string(text.substr(i)) + "' must be a whole number");
    // Octave -1 starts at key 0. "Bb5" gives 12 * 6 + 10 = 82. An accidental may cross the octave:
    // "Cb4" gives 60 - 1 = 59, the same key as "B3". "G9" is 127, the highest accepted, so "G#9"
    // fails below.
    int key = 12 * (octave + 1) + semitone;
    return static_cast<int>(InRange(key, 0, 127, "note " + std::string(text)));
}

// Runs of separators count as one and no empty piece is returned; a tab separates too when `sep`
// is a space. The pieces are views into `line`, so they must not outlive its text.
std::vector<std::string_view> Split(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == sep || (sep == ' ' && line[i] == '\t')))
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != sep && !(sep == ' ' && line[j] == '\t'))
            ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

Wave WaveNamed(std::string_view name) {
    static const std::map<std::string_view, Wave> kWaves = {{"sine", Wave::Sine},
                                                            {"triangle", Wave::Triangle},
                                                            {"square", Wave::Square},
                                                            {"saw", Wave::Saw},
                                                            {"noise", Wave::Noise}};
    auto it = kWaves.find(name);
    if (it == kWaves.end())
        Fail("wave: '" + std::string(name) + "' is not sine, triangle, square, saw or noise");
    return it->second;
}

// Applies "key=value" to an instrument.
void SetParameter(Instrument& ins, std::string_view token) {
    auto eq = token.find('=');
    if (eq == std::string_view::npos)
        Fail("'" + std::string(token) + "' should be key=value");
    std::string key(token.substr(0, eq));
    std::string_view value = token.substr(eq + 1);
    if (key == "wave") {
        ins.wave = WaveNamed(value);
        return;
    }
    // One table row ties a key to the member it sets and its inclusive limits, so a new numeric
    // setting needs only a new row. "sustain=1.5" fails with "sustain: 1.5 is outside 0 .. 1".
    struct Field {
        double Instrument::*member;
        double lo, hi;
    };
    static const std::map<std::string, Field> kFields = {
        {"attack", {&Instrument::attack, 0.001, 10}},
        {"decay", {&Instrument::decay, 0.001, 10}},
        {"sustain", {&Instrument::sustain, 0, 1}},
        {"release", {&Instrument::release, 0.002, 10}},
        {"volume", {&Instrument::volume, 0, 4}},
        {"duty", {&Instrument::duty, 0.05, 0.95}},
        {"gate", {&Instrument::gate, 0.01, 1}},
        {"lowpass", {&Instrument::lowpass, 0, 20000}},
        {"highpass", {&Instrument::highpass, 0, 20000}},
        {"glide", {&Instrument::glide, -48, 48}},
        {"glidetime", {&Instrument::glideTime, 0.001, 10}},
        {"vibrato", {&Instrument::vibrato, 0, 12}},
        {"vibratorate", {&Instrument::vibratoRate, 0, 50}},
        {"detune", {&Instrument::detune, 0, 100}},
        {"grains", {&Instrument::grains, 0, 5000}},
        {"grainlength", {&Instrument::grainLength, 0.0005, 0.1}},
        {"pan", {&Instrument::pan, -1, 1}},
    };
    auto it = kFields.find(key);
    if (it == kFields.end())
        Fail("unknown instrument setting '" + key + "'");
    ins.*(it->second.member) = InRange(Number(value, key), it->second.lo, it->second.hi, key);
}

class Parser {
public:
    explicit Parser(Score& score) : m_score(score) {}

    int m_line = 0;  // the line being read, for error messages

    // Handles one line, without its line ending. The first word selects the directive, and
    // anything that isn't a directive is read as notes.
    void Line(std::string_view line) {
        // A comment starts at a '#' that begins a word ("F#4" is a pitch).
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        }
        auto tokens = Split(line, ' ');
        if (tokens.empty())
            return;
        const std::string_view head = tokens[0];
        const bool one = tokens.size() == 2;
        if (head == "tempo" && one) {
            m_score.tempo = InRange(Number(tokens[1], "tempo"), 20, 400, "tempo");
        } else if (head == "loop" && one) {
            // The loop length must be known before any track, because `Notes` checks each start
            // against it as the notes are read.
            if (m_score.lengthSeconds > 0 || !m_score.tracks.empty())
                Fail("loop: give it once, before the tracks, and not with a length");
            m_score.loopBeats = Beats(tokens[1]);
        } else if (head == "length" && one) {
            if (m_score.loopBeats > 0)
                Fail("length: a looping score has no length of its own");
            m_score.lengthSeconds = InRange(Number(tokens[1], "length"), 0.01, 120, "length");
        } else if (head == "peak" && one) {
            m_score.peakDb = InRange(Number(tokens[1], "peak"), -40, 0, "peak");
        } else if (head == "seed" && one) {
            m_score.seed =
                static_cast<unsigned>(InRange(Number(tokens[1], "seed"), 0, 1e9, "seed"));
        } else if (head == "stereo" && tokens.size() == 1) {
            m_score.stereo = true;
        } else if (head == "instrument" && tokens.size() >= 2) {
            Instrument(tokens);
        } else if (head == "track" && tokens.size() >= 2) {
            Track(tokens);
        } else if (head == "at" && one) {
            // Called only for its check that a track exists.
            CurrentTrack("at");
            // An absolute beat that may lie before notes already read, so a track can overlap
            // itself. Its notes stay in file order, not sorted by start.
            m_cursor = Number(tokens[1], "at");
            if (m_cursor < 0)
                Fail("at: the beat must not be negative");
        } else if (IsDirective(head)) {
            // Reached when a known word has the wrong number of values; without this branch
            // "tempo" alone would be reported as a bad note.
            Fail("'" + std::string(head) + "' has the wrong number of values");
        } else {
            Notes(tokens);
        }
    }

    // Rests are never stored, so a score made only of rests fails here as well.
    void Finish() {
        bool any = false;
        for (const auto& t : m_score.tracks)
            for (const auto& n : t.notes)
                any = any || !n.keys.empty();
        if (!any)
            Fail("the score has no notes");
    }

private:
    static bool IsDirective(std::string_view w) {
        return w == "tempo" || w == "loop" || w == "length" || w == "peak" || w == "seed" ||
               w == "stereo" || w == "instrument" || w == "track" || w == "at";
    }

    void Instrument(const std::vector<std::string_view>& tokens) {
        // Qualified because this method's own name hides the type inside the class.
        synth::Instrument ins;
        ins.name = std::string(tokens[1]);
        for (const auto& existing : m_score.instruments) {
            if (existing.name == ins.name)
                Fail("instrument '" + ins.name + "' is defined twice");
        }
        for (size_t i = 2; i < tokens.size(); ++i)
            SetParameter(ins, tokens[i]);
        m_score.instruments.push_back(std::move(ins));
    }

    void Track(const std::vector<std::string_view>& tokens) {
        synth::Track track;
        // An index stays valid while `instruments` grows and when the score is moved, where a
        // pointer into the vector could dangle on growth. -1 marks "not found" until the search
        // ends.
        track.instrument = -1;
        for (size_t i = 0; i < m_score.instruments.size(); ++i) {
            if (m_score.instruments[i].name == tokens[1])
                track.instrument = static_cast<int>(i);
        }
        if (track.instrument < 0)
            Fail("track: no instrument named '" + std::string(tokens[1]) + "' above");
        for (size_t i = 2; i < tokens.size(); ++i) {
            auto eq = tokens[i].find('=');
            // Without a '=' the whole token becomes the key and the value is empty, so a bare
            // "volume" fails in `Number`.
            std::string_view key = tokens[i].substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? "" : tokens[i].substr(eq + 1);
            if (key == "volume") {
                track.volume = InRange(Number(value, "volume"), 0, 4, "volume");
            } else if (key == "pan") {
                track.pan = InRange(Number(value, "pan"), -1, 1, "pan");
            } else {
                Fail("track: unknown setting '" + std::string(tokens[i]) + "'");
            }
        }
        // From here on the track's pan already includes the instrument's; volume is left separate.
        track.pan = m_score.instruments[track.instrument].pan + track.pan;
        m_score.tracks.push_back(std::move(track));
        m_cursor = 0;
    }

    synth::Track& CurrentTrack(std::string_view what) {
        if (m_score.tracks.empty())
            Fail(std::string(what) + " before any track");
        return m_score.tracks.back();
    }

    // A line of notes "C4:1 E4+G4:1/2@0.7 r:2", optionally ending in "xN".
    void Notes(std::vector<std::string_view> tokens) {
        synth::Track& track = CurrentTrack("notes '" + std::string(tokens[0]) + "'");
        int repeat = 1;
        // A repeat count needs at least one note before it, so a line holding only "x4" goes to
        // `ParseNote` and fails there.
        if (tokens.size() > 1 && tokens.back().size() > 1 && tokens.back()[0] == 'x') {
            repeat = static_cast<int>(
                InRange(Number(tokens.back().substr(1), "repeat"), 1, 1000, "repeat"));
            tokens.pop_back();
        }
        std::vector<Note> line;
        // Counts beats from the start of the line; after the loop it is the line's full length,
        // rests included.
        double at = 0;
        for (std::string_view t : tokens) {
            Note note = ParseNote(t);
            note.start = at;
            at += note.length;
            line.push_back(std::move(note));
        }
        // With the cursor at 4, "C4:1 r:1/2 x2" stores notes at 4 and 5.5 and leaves the cursor at
        // 7.
        for (int r = 0; r < repeat; ++r) {
            for (const Note& n : line) {
                Note copy = n;
                copy.start += m_cursor;
                // Only the start is checked, so a note may ring past the loop's end. The small
                // margin makes a start that rounding left just under the end, as sums of thirds
                // can, count as being at the end. Rests are checked too.
                if (m_score.loopBeats > 0 && copy.start >= m_score.loopBeats - 1e-9)
                    Fail("a note starts at beat " + std::to_string(copy.start) +
                         ", after the loop's end");
                if (!copy.keys.empty())
                    track.notes.push_back(std::move(copy));
            }
            m_cursor += at;
        }
    }

    // Reads pitches, length and optional velocity, leaving `start` for the caller to fill in.
    // Empty `keys` means a rest.
    static Note ParseNote(std::string_view t) {
        auto colon = t.find(':');
        if (colon == std::string_view::npos)
            Fail("'" + std::string(t) + "' is neither a setting nor a note such as C4:1 or r:1/2");
        Note note;
        std::string_view rest = t.substr(colon + 1);
        if (auto at = rest.find('@'); at != std::string_view::npos) {
            note.velocity = InRange(Number(rest.substr(at + 1), "velocity"), 0, 1, "velocity");
            // The velocity has to be cut off before `Beats` sees the rest, which must be a plain
            // length.
            rest = rest.substr(0, at);
        }
        note.length = Beats(rest);
        std::string_view pitches = t.substr(0, colon);
        if (pitches != "r") {
            for (std::string_view p : Split(pitches, '+'))
                note.keys.push_back(Key(p));
            // ":1" yields no pitches and would otherwise pass for a rest.
            if (note.keys.empty())
                Fail("'" + std::string(t) + "' has no pitch");
        }
        return note;
    }

    Score& m_score;
    double m_cursor = 0;  // beat where the current track's next line starts
};

}  // namespace

// Parses into a local score and moves it to `out` only at the end, so a failed parse leaves `out`
// as it was. `error` may be null.
bool ParseScore(std::string_view text, const std::string& file, Score& out, std::string* error) {
    Score score;
    score.file = file;
    Parser parser(score);
    try {
        size_t pos = 0;
        // With `<=`, text ending in a newline yields one last empty line, which does nothing. The
        // loop still ends, because `pos` becomes `end + 1`, past the size.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            ++parser.m_line;
            std::string_view line = text.substr(pos, end - pos);
            // Accepts files with CRLF line endings.
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            parser.Line(line);
            pos = end + 1;
        }
        parser.m_line = 1;  // problems of the whole score point at its start
        parser.Finish();
    } catch (const ParseError& e) {
        if (error) {
            *error = file + ":" + std::to_string(parser.m_line) + ": " + e.message;
        }
        return false;
    }
    out = std::move(score);
    return true;
}

bool LoadScore(const std::filesystem::path& path, Score& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = path.string() + ": cannot open the score";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The temporary string lives until `ParseScore` returns, which is long enough: the score
    // copies the names it keeps and holds no views into the text.
    return ParseScore(buffer.str(), path.string(), out, error);
}

}  // namespace synth
