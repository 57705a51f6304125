/*
 * Turns an argument list into an Options value by means of a constant table whose rows carry a
 * spelling, help and a reader function. ParseOptions finds the row for an argument, takes the
 * following argument as its value if the row has a placeholder, and lets the reader store it or
 * answer with what it expected. Rules that involve two options are tested after the loop, when
 * everything has been read. UsageText goes over the same rows twice, first to measure the widest
 * synopsis and then to print them aligned.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>

namespace gatehop {

namespace {

// Accepts the text only if the number fits T and uses up every character: "12" passes, while
// "12x", "+12", " 12" and "" do not. `out` may be changed even when the result is false, since
// "12x" stores 12 before the leftover x is noticed.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first lower-case x: "720x1280" gives 720 and 1280. A second x stays in the height
// part and makes ParseNumber refuse it. Both sides must lie in 16 to 16384, bounds included.
bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 16 &&
           h >= 16 && w <= 16384 && h <= 16384;
}

// Splits at the first dash, so "3-7" gives 3 and 7 and "5-5" is a range of one level. In "-1-4"
// that dash is the sign, the part before it is empty, and the text is refused; "7-3" fails the
// order test.
bool ParseRange(const std::string& text, std::pair<int32_t, int32_t>& out) {
    const size_t dash = text.find('-');
    return dash != std::string::npos && ParseNumber(text.substr(0, dash), out.first) &&
           ParseNumber(text.substr(dash + 1), out.second) && out.first >= 0 &&
           out.second >= out.first;
}

// Readers for the table: nullptr when the value is accepted, otherwise what was expected.
using Reader = const char* (*)(Options&, const std::string&);

// The member to set is a template argument, so each instantiation is an ordinary function without
// state and fits the table's function pointer.
template <bool Options::*Field>
const char* Switch(Options& o, const std::string&) {
    o.*Field = true;
    return nullptr;
}

// Accepts whatever it is given; ParseOptions has already turned away an empty value by the time
// this runs.
template <std::string Options::*Field>
const char* Text(Options& o, const std::string& v) {
    o.*Field = v;
    return nullptr;
}

// An empty .value makes a row a switch, and ParseOptions then takes no further argument for it.
// The lambdas must stay free of captures, otherwise they no longer convert to the `read` function
// pointer. Rows that leave out .needs or .alias get the defaults from OptionSpec. A new option
// needs a row here and a field in Options; parser and usage text then pick it up.
const OptionSpec kOptions[] = {
    {.name = "--headless",
     .value = "",
     .help = "run without window or audio device",
     .read = Switch<&Options::headless>},
    {.name = "--frames",
     .value = "N",
     .help = "stop after N frames (then the quit handling runs)",
     .read = [](Options& o, const std::string& v) -> const char* {
         // Parsed straight into the field, so a refused value such as -5 can remain there.
         // ParseOptions stops at the first refusal, and the options are meaningful only while its
         // error is empty.
         return ParseNumber(v, o.frames) && o.frames >= 0 ? nullptr : "a whole number of 0 or more";
     }},
    {.name = "--input",
     .value = "FILE",
     .help = "replay pointer events from FILE",
     .read = Text<&Options::inputFile>},
    {.name = "--record-input",
     .value = "FILE",
     .help = "write the run's pointer events to FILE (autoplay's too)",
     .read = Text<&Options::recordInputFile>},
    {.name = "--autoplay",
     .value = "",
     .help = "let the built-in player play (not with --input)",
     .read = Switch<&Options::autoplay>},
    {.name = "--screenshot-dir",
     .value = "DIR",
     .help = "with --autoplay: a PNG of each level reached",
     .read = Text<&Options::screenshotDir>,
     .needs = "a folder"},
    {.name = "--check-levels",
     .value = "A-B",
     .help = "level checker: the built-in player tries levels A to B\n"
             "(fresh progress each); exit 1 if one is not passed",
     .read = [](Options& o, const std::string& v) -> const char* {
         // Read into a local first, so that checkLevels holds a value only after the whole range
         // was accepted.
         std::pair<int32_t, int32_t> range;
         if (!ParseRange(v, range))
             return "FROM-TO with 0 <= FROM <= TO";
         o.checkLevels = range;
         return nullptr;
     },
     .needs = "a range FROM-TO"},
    {.name = "--attempts",
     .value = "K",
     .help = "lives per level for --check-levels (default 3)",
     .read = [](Options& o, const std::string& v) -> const char* {
         return ParseNumber(v, o.attempts) && o.attempts >= 1 ? nullptr
                                                              : "a whole number of 1 or more";
     }},
    {.name = "--seed",
     .value = "S",
     .help = "seed the shared random generator",
     .read = [](Options& o, const std::string& v) -> const char* {
         // ParseNumber needs a plain integer to write to; the optional is filled only on success,
         // which keeps "not given" apart from a seed of 0.
         int32_t s = 0;
         if (!ParseNumber(v, s))
             return "a 32-bit whole number";
         o.seed = s;
         return nullptr;
     }},
    {.name = "--start-level",
     .value = "N",
     .help = "start at level index N (testers, demos)",
     .read = [](Options& o, const std::string& v) -> const char* {
         int32_t level = 0;
         // Any 32-bit index: the game progress has no bounds by design.
         if (!ParseNumber(v, level))
             return "a 32-bit whole number";
         o.startLevel = level;
         return nullptr;
     }},
    {.name = "--data-dir",
     .value = "DIR",
     .help = "where prefs.json lives (default: the user's data folder)",
     .read = Text<&Options::dataDir>},
    {.name = "--assets-dir",
     .value = "DIR",
     .help = "the game's assets (default: beside the executable)",
     .read = Text<&Options::assetsDir>,
     .needs = "a folder"},
    {.name = "--size",
     .value = "WxH",
     .help = "screen size (headless default 720x1280; a window: as the last\n"
             "window run left it, else 90% of the screen's height, portrait)",
     .read = [](Options& o, const std::string& v) -> const char* {
         // Marks the size as chosen by the user, as opposed to the 720 by 1280 that Options starts
         // with.
         o.sizeGiven = true;
         return ParseSize(v, o.width, o.height) ? nullptr : "WIDTHxHEIGHT between 16 and 16384";
     }},
    {.name = "--fullscreen",
     .value = "",
     .help = "start the window fullscreen (F11 switches)",
     .read = [](Options& o, const std::string&) -> const char* {
         o.fullscreen = true;
         // --fullscreen and --windowed write the same two fields, so if both are given the later
         // one decides.
         o.windowModeGiven = true;
         return nullptr;
     }},
    {.name = "--windowed",
     .value = "",
     .help = "start in a window (default: as the last window run ended)",
     .read = [](Options& o, const std::string&) -> const char* {
         o.fullscreen = false;
         o.windowModeGiven = true;
         return nullptr;
     }},
    {.name = "--report",
     .value = "FILE",
     .help = "write a JSON summary of the run at exit",
     .read = Text<&Options::reportFile>},
    {.name = "--screenshot",
     .value = "FILE",
     .help = "write a PNG of the screen after the last frame",
     .read = Text<&Options::screenshotFile>,
     .needs = "a file name"},
    {.name = "--screenshot-frame",
     .value = "K",
     .help = "... or after frame K (from 1)",
     .read = [](Options& o, const std::string& v) -> const char* {
         // Frames count from 1 here, which leaves the default of -1 free to mean that no frame was
         // named; ParseOptions relies on that in its last check.
         return ParseNumber(v, o.screenshotFrame) && o.screenshotFrame >= 1
                    ? nullptr
                    : "a frame number of 1 or more";
     }},
    {.name = "--record-audio",
     .value = "FILE.wav",
     .help = "write the mixed output (16-bit stereo WAV, 44.1 kHz)",
     .read = Text<&Options::recordAudioFile>,
     .needs = "a file name"},
    {.name = "--frame-times",
     .value = "FILE",
     .help = "write a line per frame: frame, game ms, render ms,\n"
             "present ms, 1 on a level-load frame (else 0)",
     .read = Text<&Options::frameTimesFile>,
     .needs = "a file name"},
    {.name = "--scene",
     .value = "NAME",
     .help = "first scene to load (default Boot)",
     .read = Text<&Options::scene>},
    {.name = "--version",
     .value = "",
     .help = "show the version",
     .read = Switch<&Options::version>},
    {.name = "--help",
     .value = "",
     .help = "show this text",
     .read = Switch<&Options::help>,
     .alias = "-h"},
    {.name = "--no-effects",
     .value = "",
     .help = "show no particle effects (play is the same)",
     .read = Switch<&Options::noEffects>},
};

constexpr std::string_view kUsageHead = "usage: gatehop [options]\n";
constexpr std::string_view kNoOptions = "(no options)";
constexpr std::string_view kNoOptionsHelp = "play in a window; headless when there is no display";
// This text and the exit codes below are written by hand, unlike the option rows, so a change to
// the controls, the folders or a return code has to be carried over here.
constexpr std::string_view kControls =
    "\n"
    "controls: hold the left mouse button, a finger, Space or a game controller's\n"
    "face button to charge a jump, release to jump; Escape (a controller's start\n"
    "or back) pauses, closes a popup or goes back; in a popup the arrows, Tab or\n"
    "the controller's pad move between buttons and Enter, Space or a face button\n"
    "presses one; F11 switches fullscreen\n"
    "\n"
    "files: progress is saved in prefs.json in the data folder (--data-dir, else\n"
    "the user's data folder); the assets come from --assets-dir, else\n"
    "GATEHOP_ASSETS_DIR, else ../share/gatehop beside the executable\n";
constexpr std::string_view kExitCodes =
    "\n"
    "exit codes: 0 the run ended normally (its frames done, the window closed, or\n"
    "SIGINT, SIGTERM, SIGHUP or SIGQUIT: the quit handling runs first); 1 the run\n"
    "failed (no window, the first scene could not be loaded, no save reached the\n"
    "disk, an output could not be written, a level not passed, no assets found);\n"
    "2 a bad command line, an unreadable --input or an output path that cannot be\n"
    "written\n";

// The option as the usage text shows it: "--help, -h", "--frames N".
std::string Synopsis(const OptionSpec& o) {
    std::string s(o.name);
    if (!o.alias.empty())
        s.append(", ").append(o.alias);
    if (!o.value.empty())
        s.append(" ").append(o.value);
    return s;
}

// A usage row: the synopsis, then the help with every line starting at `column`.
void AppendRow(std::string& out, std::string_view synopsis, std::string_view help, size_t column) {
    std::string left = "  " + std::string(synopsis);
    // Pads the synopsis with blanks up to the help column. resize would also cut a longer synopsis
    // short, so `column` must be at least its length plus the indent of 2; UsageText computes it
    // from the widest one.
    left.resize(column, ' ');
    size_t start = 0;
    for (;;) {
        const size_t end = help.find('\n', start);
        out += left;
        // On the last line `end` is npos, which as a length means the rest of the text. Empty help
        // therefore still gives one row.
        out += help.substr(start, end == std::string_view::npos ? end : end - start);
        out += '\n';
        if (end == std::string_view::npos)
            break;
        start = end + 1;
        // Continuation lines get a blank margin of the same width, so the help text stays in its
        // column.
        left.assign(column, ' ');
    }
}

// The whole argument has to match, so "--frames=10" is not found. The test for an empty alias
// matters: without it an empty argument would equal the alias of the first row that has none.
const OptionSpec* FindOption(std::string_view arg) {
    for (const OptionSpec& o : kOptions) {
        if (arg == o.name || (!o.alias.empty() && arg == o.alias))
            return &o;
    }
    return nullptr;
}

}  // namespace

// The span refers to the static table, so it stays valid for the whole run and nothing is copied.
std::span<const OptionSpec> OptionTable() {
    return kOptions;
}

std::string UsageText() {
    // Starts from the "(no options)" row, which is not in the table but has to line up with it.
    size_t widest = kNoOptions.size();
    for (const OptionSpec& o : kOptions)
        widest = std::max(widest, Synopsis(o).size());
    // Two blanks of indent, the widest synopsis and two blanks of gap: "--record-audio FILE.wav"
    // has 23 characters, so the help starts after 27.
    const size_t column = 2 + widest + 2;
    std::string out(kUsageHead);
    AppendRow(out, kNoOptions, kNoOptionsHelp, column);
    for (const OptionSpec& o : kOptions)
        AppendRow(out, Synopsis(o), o.help, column);
    out += kControls;
    out += kExitCodes;
    return out;
}

std::string FoldersText(const std::string& dataDir, const std::string& assetsDir) {
    // The 14 blanks before "assets" are as wide as "this machine: ", which puts the two folder
    // lines under each other.
    return "\nthis machine: data folder " + dataDir + "\n              assets " + assetsDir + "\n";
}

std::string VersionText() {
#ifdef GATEHOP_VERSION
    // GATEHOP_VERSION is inserted as it stands, so the build has to define it as something a
    // string can be joined with, such as a quoted literal.
    return std::string("gatehop ") + GATEHOP_VERSION + "\n";
#else
    return "gatehop (unknown version)\n";
#endif
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result with the message set, which lets each error below be a single
    // return statement.
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    // With "--frames 10 --headless" the first pass reads the option at index 0 and moves `i` to 1
    // for the value; the loop's own step then lands on --headless at index 2. An option given
    // twice is read twice, and the later value replaces the earlier.
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionSpec* spec = FindOption(args[i]);
        if (!spec)
            return fail("unknown option '" + args[i] + "'");
        std::string value;
        if (!spec->value.empty()) {
            // An empty argument counts as a missing value. Otherwise the next argument is taken
            // whatever it starts with, which is what makes "--seed -5" work.
            if (i + 1 >= args.size() || args[i + 1].empty())
                return fail(std::string(spec->name) + " needs " + std::string(spec->needs));
            value = args[++i];
        }
        // A reader's answer completes the sentence, as in: --frames expects a whole number of 0 or
        // more, got 'x'.
        if (const char* expected = spec->read(o, value)) {
            return fail(std::string(spec->name) + " expects " + expected + ", got '" + value + "'");
        }
    }
    // Tested after the loop, so the order of the two options on the command line makes no
    // difference.
    if (o.autoplay && !o.inputFile.empty())
        return fail("--autoplay and --input exclude each other");
    if (o.screenshotFrame >= 0 && o.screenshotFile.empty())
        return fail("--screenshot-frame needs --screenshot FILE");
    return r;
}

}  // namespace gatehop
