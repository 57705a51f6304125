#pragma once
// SDL2 and SDL2_ttf opened at their first use rather than at process start. The executable
// does not link them: SdlLibrary.cpp defines each SDL_ and TTF_ function the code calls, with
// the signature of its declaration in the SDL headers, and forwards it to the real one, which
// it finds with dlopen and dlsym on the first call of any function of that library. A run that
// never calls SDL (a headless run without screenshots) never loads it or the fifty-odd
// libraries it needs, and runs where SDL is not installed at all.
//
// When a library cannot be opened, or lacks a function the code needs, every function of it
// answers with its documented failure value (-1, null, SDL_FALSE, 0) and SDL_GetError (and so
// TTF_GetError) says which library failed and why, so the callers' own error paths report it.
//
// The environment variables GATEHOP_SDL_LIBRARY and GATEHOP_SDL_TTF_LIBRARY name another file
// to open instead of libSDL2-2.0.so.0 and libSDL2_ttf-2.0.so.0 (another build of SDL; the
// tests use them to make the loading fail).
//
// Only on Linux; elsewhere the build links SDL as usual and these answer as if loaded.

#include <string>

namespace host {

enum class SdlModule {
    Sdl,  // SDL2 itself
    Ttf,  // SDL2_ttf, the font renderer (opens SDL2 first)
};

// Opens the library on the first call (thread-safe); true when all its functions are there.
bool LoadSdlModule(SdlModule which);
// Whether the library has been opened (no attempt is made here).
bool SdlModuleLoaded(SdlModule which);
// Why the library could not be opened; empty when it was, or was not tried yet.
std::string SdlModuleError(SdlModule which);

}  // namespace host
