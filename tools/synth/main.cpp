// gatehop_synth: renders a score file to a 16-bit 44.1 kHz WAV file.
//   gatehop_synth SCORE OUTPUT.wav
// Errors go to stderr as "<file>:<line>: <reason>" and the exit code is 1.

#include <cstdio>

#include "tools/synth/Render.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gatehop_synth SCORE OUTPUT.wav\n");
        return 2;
    }
    std::string error;
    if (!synth::RenderScoreFile(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
