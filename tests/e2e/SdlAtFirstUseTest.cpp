// The executable opens SDL2 and SDL2_ttf only when it first needs them: it does not link them,
// a headless run loads neither, runs without them where it needs neither, and a run that needs
// them without them fails saying which library is missing and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/RunGatehop.h"
#include "support/TestSupport.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kBinary = Quoted(GATEHOP_BINARY_PATH);
// What GATEHOP_SDL_LIBRARY names to make SDL2 missing.
const std::string kAbsent = "libgatehop-absent.so.0";
const std::string kMissingSdl = "could not load the SDL2 library (" + kAbsent + "): ";

TEST(SdlAtFirstUseTest, TheExecutableNeitherLinksNorExportsSdl) {
    const RunResult needed = RunShell("readelf -d " + kBinary);
    ASSERT_EQ(needed.exitCode, 0) << needed.output;
    EXPECT_NE(needed.output.find("(NEEDED)"), std::string::npos) << needed.output;
    EXPECT_EQ(needed.output.find("libSDL2"), std::string::npos) << needed.output;
    // Exported forwarders would take SDL2_ttf's own calls into SDL2 through them.
    const RunResult exported = RunShell("nm -D --defined-only " + kBinary);
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_EQ(exported.output.find(" SDL_"), std::string::npos) << exported.output;
    EXPECT_EQ(exported.output.find(" TTF_"), std::string::npos) << exported.output;
}

TEST(SdlAtFirstUseTest, AHeadlessRunLoadsSdlOnlyForAScreenshot) {
    struct Case {
        const char* name;
        const char* args;
        bool loadsSdl;
    };
    const Case cases[] = {
        {"headless play", "--headless --autoplay --frames 120", false},
        {"headless play and a screenshot",
         "--headless --autoplay --frames 120 --screenshot shot.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        // The dynamic loader's trace names every library it opens (one file per process).
        const RunResult run =
            RunShell("cd " + Quoted(dir.Path()) + " && LD_DEBUG=files LD_DEBUG_OUTPUT=trace " +
                     "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kBinary + " " + c.args +
                     " --data-dir data");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string trace;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename().string().starts_with("trace"))
                trace += testing_support::ReadText(entry.path());
        ASSERT_NE(trace.find("libstdc++"), std::string::npos) << "no loader trace";
        EXPECT_EQ(trace.find("libSDL2-2.0.so.0") != std::string::npos, c.loadsSdl);
        EXPECT_EQ(trace.find("libSDL2_ttf-2.0.so.0") != std::string::npos, c.loadsSdl);
    }
}

TEST(SdlAtFirstUseTest, WithoutSdlOnlyTheRunsThatNeedItFailAndTheySayWhy) {
    struct Case {
        const char* name;
        std::string command;  // after the environment
        int exitCode;
        ExpectErrors errors;
        std::string says;  // in the output; empty: nothing to say
    };
    testing_support::TempDir dir;
    const std::string data = " --data-dir " + Quoted(dir.Path() / "data");
    const std::string env = "GATEHOP_SDL_LIBRARY=" + kAbsent + " SDL_AUDIODRIVER=dummy ";
    const Case cases[] = {
        {"headless play",
         "SDL_VIDEODRIVER=dummy " + kBinary + " --headless --autoplay --frames 300",
         0,
         {},
         "ran 300 frames headless"},
        // A display is there (as far as the environment tells), but no SDL2 to open a window.
        {"a window", "DISPLAY=:99 " + kBinary + " --frames 10", 1, {}, kMissingSdl},
        {"a screenshot",
         "SDL_VIDEODRIVER=dummy " + kBinary + " --headless --frames 10 --screenshot " +
             Quoted(dir.Path() / "shot.png"),
         1,
         {"the headless surface could not be made: " + kMissingSdl,
          "the screenshot could not be written"},
         kMissingSdl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = RunShell(
            "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY " + env + c.command + data,
            c.errors);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace e2e
