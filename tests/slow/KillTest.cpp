// Progress survives a kill. The game is killed with SIGKILL (no quit handling, no flush)
// right as it reports a finished level, and at random moments; every kill is followed by a
// boot from the same data folder, which must find a readable save holding every level
// reported. The runs share one folder, so each one continues where the last was killed.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/GatehopProcess.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GatehopProcess;
using testing_support::LevelOfProgressLine;
using testing_support::SavedLevel;

std::vector<std::string> PlayArgs(const fs::path& dataDir) {
    return {"--headless", "--autoplay", "--frames", "1000000", "--data-dir", dataDir.string()};
}

// Files beside prefs.json that only damage or an unfinished write leaves.
int DamagedFiles(const fs::path& dir) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            ++n;
    }
    return n;
}

TEST(KillTest, AKillAsALevelIsReportedNeverLosesThatLevel) {
    testing_support::TempDir dir;
    constexpr int kRuns = 50;
    int previous = 0;
    for (int run = 0; run < kRuns; ++run) {
        GatehopProcess game(PlayArgs(dir.Path()));
        ASSERT_TRUE(game.Started());
        std::optional<int> reported;
        std::string output;
        while (std::optional<std::string> line = game.ReadLine()) {
            if ((reported = LevelOfProgressLine(*line))) {
                game.Kill(SIGKILL);  // the moment the line is read
                break;
            }
            output += *line + "\n";
        }
        ASSERT_EQ(game.Wait(), -SIGKILL) << output;
        ASSERT_TRUE(reported) << "run " << run << " reported no level:\n" << output;

        std::vector<std::string> errors;
        const std::optional<int> saved = SavedLevel(dir.Path(), &errors);
        ASSERT_TRUE(saved) << "run " << run;
        EXPECT_TRUE(errors.empty()) << "run " << run << ": " << errors.front();
        EXPECT_GE(*saved, *reported + 1)
            << "run " << run << " was killed as it reported level " << *reported;
        EXPECT_GE(*saved, previous) << "run " << run;
        previous = *saved;
    }
    EXPECT_GE(previous, kRuns);
    EXPECT_EQ(DamagedFiles(dir.Path()), 0);
}

// Outside the default suite (about two minutes). Run it with
//   test_slow --gtest_also_run_disabled_tests --gtest_filter='*RandomMoments*'
// It prints its figures at the end.
TEST(KillTest, DISABLED_KillsAtRandomMomentsLoseNothing) {
    testing_support::TempDir dir;
    constexpr int kRuns = 200;
    std::mt19937 rng(20261224);
    // From boot to a few levels in: the boot's reads, the level saves and the time between.
    std::uniform_int_distribution<int> delayMs(0, 2500);
    int previous = 0, unreadable = 0, lost = 0, killedInBoot = 0, reportedLevels = 0;
    for (int run = 0; run < kRuns; ++run) {
        GatehopProcess game(PlayArgs(dir.Path()));
        ASSERT_TRUE(game.Started());
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        game.Kill(SIGKILL);
        ASSERT_EQ(game.Wait(), -SIGKILL);
        // What it said before it died, the pipe keeps.
        std::optional<int> lastReported;
        while (std::optional<std::string> line = game.ReadLine()) {
            if (std::optional<int> level = LevelOfProgressLine(*line)) {
                lastReported = level;
                ++reportedLevels;
            }
        }
        if (!lastReported)
            ++killedInBoot;

        std::vector<std::string> errors;
        const std::optional<int> saved = SavedLevel(dir.Path(), &errors);
        if (!saved || !errors.empty()) {
            ++unreadable;
            ADD_FAILURE() << "run " << run << ": " << (errors.empty() ? "" : errors.front());
            continue;
        }
        const int expected = std::max(previous, lastReported ? *lastReported + 1 : 0);
        if (*saved < expected) {
            ++lost;
            ADD_FAILURE() << "run " << run << ": saved level " << *saved << ", expected "
                          << expected;
        }
        previous = std::max(previous, *saved);
    }
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(DamagedFiles(dir.Path()), 0);
    std::printf(
        "random kills: %d runs, %d killed before a level was reported, %d level lines, "
        "final level %d, %d unreadable saves, %d levels lost, %d damaged files\n",
        kRuns, killedInBoot, reportedLevels, previous, unreadable, lost, DamagedFiles(dir.Path()));
}

}  // namespace
