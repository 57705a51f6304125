// The installed game: `cmake --install` into a prefix gives an executable that
// finds its assets beside itself (also after the prefix is moved), plays a
// whole headless run from there, and ships the desktop files; an executable
// without assets says where it looked and exits 1.
#include <gtest/gtest.h>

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
using e2e::RunShell;

// Runs an executable with the dummy drivers and without an assets variable from outside.
e2e::RunResult RunProgram(const fs::path& exe, const std::string& args,
                          const std::string& env = "") {
    // `env -u` drops a value inherited from the caller, and the assignments after it are applied
    // later, so a case can still set GATEHOP_ASSETS_DIR itself through `env`.
    return RunShell("env -u GATEHOP_ASSETS_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env +
                    " " + Quoted(exe) + " " + args);
}

TEST(InstallTest, AMovedInstallPlaysFromItsOwnAssets) {
    testing_support::TempDir dir;
    const fs::path prefix = dir.Path() / "prefix";
    // Installs from the existing build tree into the temporary folder, so the test leaves nothing
    // in the system's own folders.
    const e2e::RunResult install =
        RunShell(Quoted(GATEHOP_CMAKE_COMMAND) + " --install " + Quoted(GATEHOP_BUILD_DIR) +
                 " --prefix " + Quoted(prefix));
    ASSERT_EQ(install.exitCode, 0) << install.output;

    // Moved after installing: nothing may rely on where it was installed.
    const fs::path moved = dir.Path() / "moved";
    // Both paths lie in the same temporary folder, so a plain rename is enough. The old prefix is
    // gone afterwards, and an absolute path into it would lead nowhere.
    fs::rename(prefix, moved);
    for (const char* file : {"bin/gatehop", "share/gatehop/scenes/Boot.json", "share/gatehop/fonts",
                             "share/gatehop/audio/Music1.wav", "share/gatehop/audio/Jump.wav",
                             "share/applications/org.gatehop.Gatehop.desktop",
                             "share/metainfo/org.gatehop.Gatehop.metainfo.xml",
                             "share/icons/hicolor/scalable/apps/org.gatehop.Gatehop.svg",
                             "share/man/man6/gatehop.6"}) {
        EXPECT_TRUE(fs::exists(moved / file)) << file << " is not installed";
    }
    // The executable also looks for this note beside itself, as the test below shows. An installed
    // copy could lead it to assets other than the installed ones.
    EXPECT_FALSE(fs::exists(moved / "bin" / "gatehop-assets.txt"))
        << "the build tree's note must not be installed";
    EXPECT_FALSE(fs::exists(moved / "share/gatehop/audio/scores")) << "score sources installed";

    const fs::path exe = moved / "bin" / "gatehop";
    const e2e::RunResult help = RunProgram(exe, "--help --data-dir " + Quoted(dir.Path() / "d"));
    EXPECT_EQ(help.exitCode, 0);
    // The newline in the searched text makes the printed path end there, so a longer path that
    // merely starts with it does not match.
    EXPECT_NE(help.output.find("assets " + (moved / "share" / "gatehop").string() + "\n"),
              std::string::npos)
        << help.output;

    const fs::path report = dir.Path() / "report.json";
    // The same seed and frame count as the golden run, long enough to complete at least one level
    // from the installed assets.
    const e2e::RunResult run =
        RunProgram(exe, "--headless --autoplay --seed 7 --frames 2400 --data-dir " +
                            Quoted(dir.Path() / "data") + " --report " + Quoted(report));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A run can exit 0 and still have logged a missing asset, so the output is searched too. The
    // search is case-sensitive, hence both spellings of "error".
    for (const char* bad : {"not found", "not loaded", "error", "Error"})
        EXPECT_EQ(run.output.find(bad), std::string::npos) << bad << " in:\n" << run.output;
    const nlohmann::json r = ReadJson(report);
    ASSERT_TRUE(r.is_object()) << "no report";
    // The report is const, where operator[] must not be used with a missing key. value() gives 0
    // instead, which then fails the comparison.
    EXPECT_EQ(r.value("frames", 0), 2400);
    EXPECT_GE(r.value("levelsCompleted", 0), 1) << r.dump();
    EXPECT_TRUE(fs::exists(dir.Path() / "data" / "prefs.json")) << "the quit handling saved";

    // The metadata passes the AppStream checker where the checker is installed.
    if (RunShell("command -v appstreamcli").exitCode == 0) {
        // `--no-net` keeps the result independent of a connection. Without the tool the block is
        // skipped and the test can still pass.
        const e2e::RunResult check =
            RunShell("appstreamcli validate --no-net " +
                     Quoted(moved / "share/metainfo/org.gatehop.Gatehop.metainfo.xml"));
        EXPECT_EQ(check.exitCode, 0) << check.output;
    }
}

TEST(InstallTest, WithoutAssetsItSaysWhereItLookedAndExitsOne) {
    testing_support::TempDir dir;
    // A lone copy of the executable: no installed assets beside it, no build note.
    const fs::path lone = dir.Path() / "lone" / "bin" / "gatehop";
    // copy_file does not create missing folders, so the parent has to exist first.
    fs::create_directories(lone.parent_path());
    fs::copy_file(GATEHOP_BINARY_PATH, lone);
    fs::permissions(lone, fs::perms::owner_all);
    // This folder exists but has no scenes/ in it, which the third case needs to get a different
    // reason from a missing folder.
    fs::create_directories(dir.Path() / "empty");

    struct Case {
        const char* name;
        std::string args, env;
        std::vector<std::string> named;  // in the message
    };
    // The leading space separates these arguments from whatever precedes them. All cases share
    // this data folder, which works because none of them may save anything into it.
    const std::string data = " --headless --frames 5 --data-dir " + Quoted(dir.Path() / "data");
    // Each case lists the places the message must name, with the reason in brackets where one is
    // expected. From lone/bin/gatehop the installed assets would be in lone/share/gatehop, one
    // level up from bin.
    const Case cases[] = {
        {"nothing beside it",
         data,
         "",
         {(dir.Path() / "lone" / "share" / "gatehop").string() + " (installed: no such folder)",
          (dir.Path() / "lone" / "bin" / "gatehop-assets.txt").string()}},
        {"an --assets-dir that does not exist",
         data + " --assets-dir " + Quoted(dir.Path() / "nothing"),
         "",
         {(dir.Path() / "nothing").string() + " (--assets-dir: no such folder)"}},
        {"a variable naming a folder without scenes",
         data,
         "GATEHOP_ASSETS_DIR=" + Quoted(dir.Path() / "empty"),
         {(dir.Path() / "empty").string() + " (GATEHOP_ASSETS_DIR: no scenes/ folder in it)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::RunResult r = RunProgram(lone, c.args, c.env);
        // Missing assets give 1, distinct from the 2 of a bad command line.
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("gatehop: no game assets found; looked in:"), std::string::npos)
            << r.output;
        // Only the listed places are required; the message may name others as well.
        for (const std::string& place : c.named)
            EXPECT_NE(r.output.find(place), std::string::npos) << place << " in:\n" << r.output;
        EXPECT_FALSE(fs::exists(dir.Path() / "data" / "prefs.json")) << "no run, nothing saved";
    }
}

}  // namespace
