#pragma once
// The level checker (--check-levels FROM-TO [--attempts K]): for each level
// index of the range, a fresh game (empty data folder, started at that
// level) is played by the built-in player until the level is finished or it
// has died K times. One line per level and a summary go to the output; the
// exit code is 1 when a level was not passed.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace gatehop {

struct Options;

struct LevelTry {
    int level = 0;
    int chunks = 0;
    std::vector<std::string> chunkNames;  // the level's chunk scenes, bottom first
    int attempts = 0;  // lives used: deaths plus the one that finished (or the last one)
    bool passed = false;
    int64_t frames = 0;
    int relaxedJumps = 0;  // jumps taken without room to spare
};

// Plays `level` from fresh progress in `dataDir` (made if missing) with at most `attempts`
// lives and `maxFrames` frames.
LevelTry TryLevel(int level, int attempts, const std::filesystem::path& dataDir, int64_t maxFrames,
                  int32_t seed);

// The checker's command: lines to `out`; the process exit code.
int RunLevelCheck(const Options& options, std::FILE* out = stdout);

}  // namespace gatehop
