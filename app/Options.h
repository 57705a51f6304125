#pragma once
// The command line of the gatehop executable.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gatehop {

struct Options {
    bool headless = false;
    bool help = false;
    int64_t frames = -1;  // -1: run until quit
    std::string inputFile;
    std::string recordInputFile;
    std::optional<int32_t> seed;
    std::optional<int32_t> startLevel;  // testers: start at this level index
    std::string dataDir;                // empty: the user's data folder
    int width = 720;
    int height = 1280;
    std::string reportFile;
    std::string screenshotFile;    // PNG of the screen after frame screenshotFrame
    int64_t screenshotFrame = -1;  // -1: after the last frame
    std::string recordAudioFile;   // WAV of the mixed output
    std::string scene = "Boot";    // first scene loaded
    bool autoplay = false;         // the built-in player plays
    std::optional<std::pair<int32_t, int32_t>> checkLevels;  // level checker: first, last index
    int attempts = 3;                                        // level checker: tries per level
    std::string screenshotDir;                               // autoplay: a PNG per level reached
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
};

// Parses argv (without the program name). Never exits; errors come back as text.
ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace gatehop
