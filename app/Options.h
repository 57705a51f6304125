#pragma once
// The command line of the gatehop executable. One table lists every option
// with its value, its help and how it is read; the parser and the usage text
// (--help) are both made from it, so they cannot disagree.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gatehop {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    int64_t frames = -1;  // -1: run until quit
    std::string inputFile;
    std::string recordInputFile;
    std::optional<int32_t> seed;
    std::optional<int32_t> startLevel;  // testers: start at this level index
    std::string dataDir;                // empty: the user's data folder
    std::string assetsDir;              // empty: found beside the executable
    int width = 720;
    int height = 1280;
    bool sizeGiven = false;        // --size: otherwise a window is sized for the display
    bool fullscreen = false;       // --fullscreen (--windowed clears it)
    bool windowModeGiven = false;  // either: otherwise the last window run's choice holds
    std::string reportFile;
    std::string screenshotFile;    // PNG of the screen after frame screenshotFrame
    int64_t screenshotFrame = -1;  // -1: after the last frame
    std::string recordAudioFile;   // WAV of the mixed output
    std::string frameTimesFile;    // a line of timings per frame
    std::string scene = "Boot";    // first scene loaded
    bool autoplay = false;         // the built-in player plays
    std::optional<std::pair<int32_t, int32_t>> checkLevels;  // level checker: first, last index
    int attempts = 3;                                        // level checker: tries per level
    std::string screenshotDir;                               // autoplay: a PNG per level reached
    bool noEffects = false;  // particle effects not shown (play is the same either way)
};

// One row of the option table.
struct OptionSpec {
    std::string_view name;   // "--frames"
    std::string_view value;  // placeholder in the usage text ("N"); empty for a switch
    std::string_view help;   // usage text; '\n' starts a continuation line
    // Stores `value` (empty for a switch) in the options; nullptr when accepted, otherwise
    // what was expected ("a whole number of 0 or more"), for the error.
    const char* (*read)(Options& options, const std::string& value);
    std::string_view needs = "a value";  // what a missing value is called in the error
    std::string_view alias = {};         // a second spelling ("-h")
};

// Every option, in the order the usage text lists them.
std::span<const OptionSpec> OptionTable();

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

// Parses argv (without the program name). Never exits; errors come back as text.
ParseResult ParseOptions(const std::vector<std::string>& args);
// The --help text: a line per option of the table, the controls, where things are
// kept, then the exit codes.
std::string UsageText();
// The --help lines that name this machine's folders (after UsageText).
std::string FoldersText(const std::string& dataDir, const std::string& assetsDir);
// The --version line.
std::string VersionText();

}  // namespace gatehop
