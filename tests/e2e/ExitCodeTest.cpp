// The executable's exit codes: 0 for a run that did what was asked, 1 for a
// run that failed (no first scene, no save reached the disk), 2 for a command
// line that cannot be run (an output path that cannot be written is found
// before the run starts). Stop signals end a run through the quit handling.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "RunGatehop.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::Quoted;
using e2e::ReadJson;
using e2e::RunGatehop;

// Every case runs in a fresh folder holding:
//   data/                 an empty data folder
//   file                  a plain file (a folder of its path cannot be made)
//   prefs-folder/prefs.json/   a folder where the preferences file should be
//   readonly/             a folder nobody may write in (as root, anyone may)
void MakeLayout(const fs::path& dir) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "file") << "x";
    fs::create_directories(dir / "prefs-folder" / "prefs.json");
    fs::create_directories(dir / "readonly");
    fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
}

// `text` with each "{dir}" replaced by `dir`.
std::string WithDir(std::string text, const fs::path& dir) {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir.string());
    return text;
}

struct ExitCase {
    const char* name;
    const char* args;               // after --headless --frames 5; {dir} is the case's folder
    int code;                       // expected exit code
    const char* message;            // expected in the output; {dir} as above
    const char* errors = "";        // names every error line the run logs; {dir} as above
    bool needsPermissions = false;  // relies on a folder being read-only (not so for root)
};

const ExitCase kExitCases[] = {
    {"a normal run", "--data-dir {dir}/data --report {dir}/out/new/r.json", 0,
     "ran 5 frames headless"},
    {"an unknown first scene", "--data-dir {dir}/data --scene NoSuchScene", 1,
     "gatehop: the first scene 'NoSuchScene' could not be loaded", "NoSuchScene"},
    {"a refused first scene", "--data-dir {dir}/data --scene ../Boot", 1,
     "gatehop: the first scene '../Boot' could not be loaded", "../Boot"},
    {"the data folder is a file", "--data-dir {dir}/file", 1,
     "gatehop: no save reached {dir}/file/prefs.json", "{dir}/file"},
    {"prefs.json is a folder", "--data-dir {dir}/prefs-folder", 1,
     "gatehop: no save reached {dir}/prefs-folder/prefs.json", "{dir}/prefs-folder/prefs.json"},
    {"a read-only data folder", "--data-dir {dir}/readonly", 1,
     "gatehop: no save reached {dir}/readonly/prefs.json", "{dir}/readonly", true},
    {"--report is a folder", "--data-dir {dir}/data --report {dir}", 2,
     "gatehop: --report '{dir}' cannot be written: it is a folder"},
    {"--report under a file", "--data-dir {dir}/data --report {dir}/file/r.json", 2,
     "gatehop: --report '{dir}/file/r.json' cannot be written: '{dir}/file' is not a folder"},
    {"--report in a read-only folder", "--data-dir {dir}/data --report {dir}/readonly/r.json", 2,
     "gatehop: --report '{dir}/readonly/r.json' cannot be written", "", true},
    {"--screenshot under a file", "--data-dir {dir}/data --screenshot {dir}/file/s.png", 2,
     "gatehop: --screenshot '{dir}/file/s.png' cannot be written"},
    {"--record-input is a folder", "--data-dir {dir}/data --record-input {dir}/data", 2,
     "gatehop: --record-input '{dir}/data' cannot be written: it is a folder"},
    {"--record-audio under a file", "--data-dir {dir}/data --record-audio {dir}/file/a.wav", 2,
     "gatehop: --record-audio '{dir}/file/a.wav' cannot be written"},
    {"--screenshot-dir is a file", "--data-dir {dir}/data --autoplay --screenshot-dir {dir}/file",
     2, "gatehop: --screenshot-dir '{dir}/file' cannot be written: '{dir}/file' is not a folder"},
};

TEST(ExitCodeTest, EachOutcomeHasItsExitCodeAndMessage) {
    const bool permissionsHold = ::geteuid() != 0;
    for (const ExitCase& c : kExitCases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && !permissionsHold)
            continue;  // root writes in any folder
        testing_support::TempDir dir;
        MakeLayout(dir.Path());
        e2e::ExpectErrors errors;
        if (*c.errors)
            errors = e2e::ExpectErrors({WithDir(c.errors, dir.Path())});
        const auto run = RunGatehop("--headless --frames 5 " + WithDir(c.args, dir.Path()), errors);
        fs::permissions(dir.Path() / "readonly", fs::perms::owner_all);
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        EXPECT_NE(run.output.find(WithDir(c.message, dir.Path())), std::string::npos) << run.output;
        if (c.code == 2) {
            // Stopped at once: the game never booted, so nothing was saved or run.
            EXPECT_FALSE(fs::exists(dir.Path() / "data" / "prefs.json"));
            EXPECT_EQ(run.output.find("ran "), std::string::npos) << run.output;
        }
    }
}

TEST(ExitCodeTest, AnOutputFileMadeForTheCheckIsNotLeftBehindByARefusedRun) {
    testing_support::TempDir dir;
    MakeLayout(dir.Path());
    const auto report = dir.Path() / "r.json";
    const auto run = RunGatehop("--headless --frames 5 --data-dir " + Quoted(dir.Path() / "data") +
                                " --report " + Quoted(report) + " --screenshot " +
                                Quoted(dir.Path() / "file" / "s.png"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_FALSE(fs::exists(report)) << "the report was only checked, never written";
}

// Hang-up and quit signals end a long run like SIGTERM: the quit handling runs, the
// preferences and the report are written, and the exit code is 0.
TEST(ExitCodeTest, HangUpAndQuitSignalsRunTheQuitHandling) {
    struct SignalCase {
        const char* name;  // as `kill -s` spells it
        int number;
    };
    for (const SignalCase s : {SignalCase{"HUP", SIGHUP}, SignalCase{"QUIT", SIGQUIT}}) {
        SCOPED_TRACE(s.name);
        testing_support::TempDir dir;
        const auto report = dir.Path() / "r.json";
        const unsigned long long caughtBit = 1ull << (s.number - 1);
        // A run far longer than the test, signalled once it catches the signal (its bit in
        // SigCgt), which it does only after the first scene is loaded.
        const std::string cmd =
            std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + GATEHOP_BINARY_PATH +
            "' --headless --frames 2000000000 --start-level 9 --data-dir " +
            Quoted(dir.Path() / "data") + " --report " + Quoted(report) + " >" +
            Quoted(dir.Path() / "out.txt") + " 2>&1 & pid=$!; " +
            "for i in $(seq 400); do m=$(awk '/^SigCgt/ {print $2}' /proc/$pid/status "
            "2>/dev/null); [ -n \"$m\" ] && [ $(( 0x$m & " +
            std::to_string(caughtBit) + " )) -ne 0 ] && break; sleep 0.05; done; " + "kill -s " +
            s.name + " $pid; wait $pid; echo exit=$?";
        const auto run = e2e::RunShell(cmd);
        EXPECT_NE(run.output.find("exit=0"), std::string::npos) << run.output;
        const nlohmann::json j = ReadJson(report);
        ASSERT_TRUE(j.is_object()) << "the report is written at the end of the quit handling";
        EXPECT_EQ(j["level"], 9);
        const nlohmann::json prefs = ReadJson(dir.Path() / "data" / "prefs.json");
        ASSERT_TRUE(prefs.is_object()) << "the quit handling saved";
        EXPECT_TRUE(prefs.contains("BUCKET_GAMEPLAYSUBMODULE")) << prefs.dump(2);
    }
}

}  // namespace
