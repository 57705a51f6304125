// SDL2 and SDL2_ttf opened at first use: when a library cannot be opened, or lacks a function,
// every call answers with its failure value and SDL_GetError / TTF_GetError say which library
// and why. A library is tried once per process, so each case runs in a fresh child process
// (a death test in the "threadsafe" style re-runs the test executable for it) with the
// environment variable naming the file to open instead.
#include "host/platform/SdlLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts the checks that fail and prints each on standard error, where the parent sees it.
class ChildChecks {
public:
    template <typename T>
    void Equal(const char* what, T actual, T expected) {
        if (!(actual == expected))
            Fail(what);
    }
    void True(const char* what, bool ok) {
        if (!ok)
            Fail(what);
    }
    void Contains(const char* what, const char* text, const std::string& part) {
        if (!text || std::string(text).find(part) == std::string::npos) {
            std::fprintf(stderr, "  text: %s\n", text ? text : "(null)");
            Fail(what);
        }
    }
    [[noreturn]] void Exit() {
        std::fflush(stderr);
        std::_Exit(m_failed);
    }

private:
    void Fail(const char* what) {
        std::fprintf(stderr, "check failed: %s\n", what);
        ++m_failed;
    }
    int m_failed = 0;
};

// The SDL2 calls the game makes where the window, sound and screenshots start, and what each
// must answer without SDL2.
void CheckSdlMissing(ChildChecks& c) {
    SDL_Rect a{0, 0, 4, 4}, b{2, 2, 4, 4}, out{};
    int w = -7, h = -7;
    SDL_AudioSpec want{}, have{};
    SDL_Event event;
    c.Equal("SDL_InitSubSystem", SDL_InitSubSystem(SDL_INIT_VIDEO), -1);
    c.True("SDL_CreateWindow", SDL_CreateWindow("t", 0, 0, 10, 10, 0) == nullptr);
    c.True("SDL_CreateRGBSurfaceWithFormat",
           SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888) == nullptr);
    c.True("SDL_CreateSoftwareRenderer", SDL_CreateSoftwareRenderer(nullptr) == nullptr);
    c.Equal("SDL_GetRendererOutputSize", SDL_GetRendererOutputSize(nullptr, &w, &h), -1);
    c.Equal("SDL_IntersectRect", SDL_IntersectRect(&a, &b, &out), SDL_FALSE);
    c.Equal("SDL_GetNumVideoDisplays", SDL_GetNumVideoDisplays(), -1);
    c.Equal("SDL_OpenAudioDevice", SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0),
            SDL_AudioDeviceID{0});
    c.Equal("SDL_GetAudioDeviceStatus", SDL_GetAudioDeviceStatus(1), SDL_AUDIO_STOPPED);
    c.Equal("SDL_QueueAudio", SDL_QueueAudio(1, &a, 4), -1);
    c.Equal("SDL_GetQueuedAudioSize", SDL_GetQueuedAudioSize(1), Uint32{0});
    c.Equal("SDL_PollEvent", SDL_PollEvent(&event), 0);
    c.True("SDL_GetPrefPath", SDL_GetPrefPath("", "Gatehop") == nullptr);
    c.True("SDL_GameControllerOpen", SDL_GameControllerOpen(0) == nullptr);
    c.Equal("SDL_GameControllerGetAttached", SDL_GameControllerGetAttached(nullptr), SDL_FALSE);
    c.Equal("SDL_SetHint", SDL_SetHint("SDL_X", "1"), SDL_FALSE);
    c.Equal("SDL_GetSystemRAM", SDL_GetSystemRAM(), 0);
    // Calls without a result do nothing and leave their outputs alone.
    SDL_GetWindowSize(nullptr, &w, &h);
    c.True("SDL_GetWindowSize leaves its outputs", w == -7 && h == -7);
    SDL_FreeSurface(nullptr);
    SDL_DestroyWindow(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Without SDL2, SDL2_ttf cannot run either; its error is SDL2's.
    c.Equal("TTF_WasInit", TTF_WasInit(), 0);
    c.Equal("TTF_Init", TTF_Init(), -1);
    c.True("TTF_OpenFontRW", TTF_OpenFontRW(nullptr, 1, 12) == nullptr);
    c.Equal("TTF_SizeUTF8", TTF_SizeUTF8(nullptr, "x", &w, &h), -1);
    c.True("TTF_RenderUTF8_Blended",
           TTF_RenderUTF8_Blended(nullptr, "x", SDL_Color{255, 255, 255, 255}) == nullptr);
    c.True("SDL_GetError is TTF_GetError", std::string(SDL_GetError()) == TTF_GetError());
    c.True("not loaded", !host::SdlModuleLoaded(host::SdlModule::Sdl) &&
                             !host::SdlModuleLoaded(host::SdlModule::Ttf));
    c.True("the module error is SDL_GetError's",
           host::SdlModuleError(host::SdlModule::Sdl) == SDL_GetError());
}

bool g_sourceClosed = false;

int CloseSource(SDL_RWops*) {
    g_sourceClosed = true;
    return 0;
}

// SDL2 works, SDL2_ttf is missing: SDL's own calls go on, every font call fails and says why.
void CheckTtfMissing(ChildChecks& c) {
    SDL_Rect a{0, 0, 4, 4}, b{2, 2, 4, 4}, out{};
    c.Equal("SDL_IntersectRect works", SDL_IntersectRect(&a, &b, &out), SDL_TRUE);
    c.True("the overlap", out.x == 2 && out.y == 2 && out.w == 2 && out.h == 2);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
    c.True("SDL_CreateRGBSurfaceWithFormat works", surface != nullptr);
    SDL_FreeSurface(surface);
    c.Equal("TTF_WasInit", TTF_WasInit(), 0);
    c.Equal("TTF_Init", TTF_Init(), -1);
    // A source handed over to the font is closed even though no font can be made of it.
    SDL_RWops source{};
    source.close = CloseSource;
    c.True("TTF_OpenFontRW", TTF_OpenFontRW(&source, 1, 12) == nullptr);
    c.True("the handed-over source is closed", g_sourceClosed);
    int w = 0, h = 0;
    c.Equal("TTF_SizeUTF8", TTF_SizeUTF8(nullptr, "x", &w, &h), -1);
    c.Equal("TTF_FontHeight", TTF_FontHeight(nullptr), 0);
    c.True("SDL2 loaded, SDL2_ttf not", host::SdlModuleLoaded(host::SdlModule::Sdl) &&
                                            !host::SdlModuleLoaded(host::SdlModule::Ttf));
    c.True("no error for SDL2", host::SdlModuleError(host::SdlModule::Sdl).empty());
    c.True("the module error is TTF_GetError's",
           host::SdlModuleError(host::SdlModule::Ttf) == TTF_GetError());
}

struct Case {
    const char* name;
    const char* variable;  // which file to replace
    const char* file;      // what to open instead
    void (*check)(ChildChecks&);
    const char* errorCall;  // "SDL_GetError" or "TTF_GetError"
    std::string error;      // a part the error must contain
};

TEST(SdlLibraryTest, AMissingLibraryFailsEveryCallAndSaysWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case cases[] = {
        {"SDL2 not found", "GATEHOP_SDL_LIBRARY", "libgatehop-absent.so.0", CheckSdlMissing,
         "SDL_GetError", "could not load the SDL2 library (libgatehop-absent.so.0): "},
        {"SDL2 is another library", "GATEHOP_SDL_LIBRARY", "libz.so.1", CheckSdlMissing,
         "SDL_GetError", "the SDL2 library libz.so.1 has no SDL_InitSubSystem"},
        {"SDL2_ttf not found", "GATEHOP_SDL_TTF_LIBRARY", "libgatehop-absent.so.0", CheckTtfMissing,
         "TTF_GetError", "could not load the SDL2_ttf library (libgatehop-absent.so.0): "},
        {"SDL2_ttf is another library", "GATEHOP_SDL_TTF_LIBRARY", "libz.so.1", CheckTtfMissing,
         "TTF_GetError", "the SDL2_ttf library libz.so.1 has no TTF_Init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                ::setenv(c.variable, c.file, 1);
                ChildChecks checks;
                c.check(checks);
                std::fprintf(stderr, "%s: %s\n", c.errorCall, SDL_GetError());
                checks.Exit();
            },
            testing::ExitedWithCode(0),
            testing::HasSubstr(c.errorCall + std::string(": ") + c.error));
    }
}

// The first calls come from several threads at once: each waits for the one opening the
// library and then reaches the real functions.
TEST(SdlLibraryTest, FirstCallsFromSeveralThreadsAtOnceAllReachTheLibraries) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr int kThreads = 8;
            std::latch start(kThreads);
            std::atomic<int> answered{0};
            std::vector<std::thread> threads;
            for (int i = 0; i < kThreads; ++i) {
                threads.emplace_back([&] {
                    start.arrive_and_wait();
                    SDL_Rect a{0, 0, 4, 4}, b{2, 2, 4, 4}, out{};
                    if (TTF_WasInit() == 0 && SDL_IntersectRect(&a, &b, &out) == SDL_TRUE &&
                        out.w == 2)
                        ++answered;
                });
            }
            for (std::thread& t : threads)
                t.join();
            std::fprintf(stderr, "answered: %d of %d\n", answered.load(), kThreads);
            std::fflush(stderr);
            std::_Exit(answered == kThreads ? 0 : 1);
        },
        testing::ExitedWithCode(0), testing::HasSubstr("answered: 8 of 8"));
}

// The real libraries, for contrast: they load and their functions answer.
TEST(SdlLibraryTest, TheInstalledLibrariesLoad) {
    ASSERT_TRUE(host::LoadSdlModule(host::SdlModule::Ttf))
        << host::SdlModuleError(host::SdlModule::Ttf);
    EXPECT_TRUE(host::SdlModuleLoaded(host::SdlModule::Sdl));
    EXPECT_TRUE(host::SdlModuleError(host::SdlModule::Sdl).empty());
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    EXPECT_GT(TTF_WasInit(), 0);
}

}  // namespace
