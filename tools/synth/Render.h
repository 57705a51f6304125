#pragma once
// Renders a parsed score to 44.1 kHz samples, and a score file to a 16-bit
// WAV file. The same score always gives the same bytes: the noise comes from
// a seeded generator of our own, and nothing depends on time or threads.

#include <filesystem>
#include <string>

#include "host/audio/WavFile.h"
#include "tools/synth/Score.h"

namespace synth {

inline constexpr int kSampleRate = 44100;

// The score's samples, normalised to its peak level.
host::WavData Render(const Score& score);

// Reads `scorePath`, renders it and writes `wavPath`; false with `error` naming the
// file (and line) on failure, in which case no file is written.
bool RenderScoreFile(const std::filesystem::path& scorePath, const std::filesystem::path& wavPath,
                     std::string* error);

}  // namespace synth
