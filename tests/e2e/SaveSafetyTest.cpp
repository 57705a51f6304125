// The saved progress against what a player's machine can do to it, through the executable:
// hostile prefs files (what boots, what is kept on disk), a second copy on the same data
// folder, input scripts that are not files, and level numbers at the ends of the range.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/RunGatehop.h"
#include "host/platform/DataDirLock.h"
#include "support/GatehopProcess.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GatehopProcess;
using testing_support::ReadText;
using testing_support::SavedLevel;
using testing_support::WriteText;

// What a data folder holds (each name, its type, a regular file's content and permissions),
// without the lock file, whose content is the last holder's process id.
std::map<std::string, std::string> Listing(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == host::DataDirLock::kFileName)
            continue;
        const fs::file_status st = fs::symlink_status(entry.path());
        std::string what = std::to_string(static_cast<int>(st.type())) + "/" +
                           std::to_string(static_cast<int>(st.permissions()));
        if (st.type() == fs::file_type::regular)
            what += ":" + ReadText(entry.path());
        out[name] = what;
    }
    return out;
}

int CountNamed(const fs::path& dir, const std::string& part) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        n += entry.path().filename().string().find(part) != std::string::npos ? 1 : 0;
    return n;
}

struct RunResult {
    int exitCode = -1;
    bool timedOut = false;
    std::string output;
    nlohmann::json report;
};

// A short headless run (no play: the level stays as booted) with a report.
RunResult Boot(const fs::path& dataDir, const fs::path& report,
               bool withoutPermissionOverride = false, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless",     "--frames", "30",           "--data-dir",
                                     dataDir.string(), "--report", report.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    GatehopProcess game(args, {withoutPermissionOverride});
    RunResult run;
    run.exitCode = game.WaitAtMost(60);
    run.timedOut = game.TimedOut();
    run.output = game.ReadRest();
    run.report = e2e::ReadJson(report);
    return run;
}

// A data folder whose save holds `level` (and its backup, made by the first save).
void SaveLevel(const fs::path& dataDir, int level) {
    const RunResult run = Boot(dataDir, dataDir.parent_path() / "setup-report.json", false,
                               {"--start-level", std::to_string(level)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(SavedLevel(dataDir), level);
}

// ---------------------------------------------------------------- hostile prefs files

struct HostileCase {
    const char* name;
    // Turns a folder saved at level 42 into the case; false when this system cannot.
    std::function<bool(const fs::path& dir)> prepare;
    int boots;            // the level the run plays
    const char* message;  // in the run's output
    bool nothingWritten;  // the folder is left exactly as it was
    // Checks of what is kept on disk after the run.
    std::function<void(const fs::path& dir)> kept;
};

class SaveSafetyHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SaveSafetyHostileTest, BootsAndKeepsWhatWasSaved) {
    const HostileCase& c = GetParam();
    testing_support::TempDir tmp;
    const fs::path dir = tmp.Path() / "data";
    SaveLevel(dir, 42);
    if (!c.prepare(dir))
        GTEST_SKIP() << "this system cannot set up the case";
    const auto before = Listing(dir);

    const RunResult run = Boot(dir, tmp.Path() / "report.json", true);
    ASSERT_FALSE(run.timedOut) << "the boot hung:\n" << run.output;
    // A file that cannot be read is never written over: the run plays, saves nothing,
    // and says so with exit code 1.
    EXPECT_EQ(run.exitCode, c.nothingWritten ? 1 : 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.report.value("level", -1), c.boots) << run.output;
    if (c.nothingWritten) {
        EXPECT_EQ(Listing(dir), before);
    }
    c.kept(dir);
}

const fs::path kPrefs = "prefs.json";

INSTANTIATE_TEST_SUITE_P(
    Files, SaveSafetyHostileTest,
    ::testing::Values(
        HostileCase{"NoPermission",
                    [](const fs::path& dir) {
                        fs::permissions(dir / kPrefs, fs::perms::none);
                        return true;
                    },
                    42, "Permission denied; the file is kept as it is and nothing is saved", true,
                    [](const fs::path& dir) {
                        fs::permissions(dir / kPrefs, fs::perms::owner_read);
                        EXPECT_EQ(SavedLevel(dir), 42) << "the unreadable save still holds 42";
                    }},
        HostileCase{"Folder",
                    [](const fs::path& dir) {
                        fs::rename(dir / kPrefs, dir / "kept.json");
                        fs::create_directory(dir / kPrefs);
                        return true;
                    },
                    42, "Is a directory; the file is kept as it is", true,
                    [](const fs::path& dir) { EXPECT_TRUE(fs::is_directory(dir / kPrefs)); }},
        HostileCase{"Pipe",
                    [](const fs::path& dir) {
                        fs::remove(dir / kPrefs);
                        return ::mkfifo((dir / kPrefs).c_str(), 0644) == 0;
                    },
                    42, "not a regular file", true,
                    [](const fs::path& dir) {
                        EXPECT_EQ(fs::symlink_status(dir / kPrefs).type(), fs::file_type::fifo);
                    }},
        HostileCase{"LinkLoop",
                    [](const fs::path& dir) {
                        fs::remove(dir / kPrefs);
                        fs::create_symlink(dir / kPrefs, dir / kPrefs);
                        return true;
                    },
                    42, "Too many levels of symbolic links", true,
                    [](const fs::path& dir) { EXPECT_TRUE(fs::is_symlink(dir / kPrefs)); }},
        HostileCase{"NotJson",
                    [](const fs::path& dir) {
                        WriteText(dir / kPrefs, "\x01garbage");
                        return true;
                    },
                    42, "not valid JSON", false,
                    [](const fs::path& dir) {
                        EXPECT_EQ(SavedLevel(dir), 42) << "rewritten from the backup";
                        EXPECT_EQ(CountNamed(dir, ".corrupt-"), 1) << "the damaged file is kept";
                    }},
        HostileCase{"OneBadValue",
                    [](const fs::path& dir) {
                        std::string text = ReadText(dir / kPrefs);
                        text.insert(text.find('{') + 1,
                                    "\"zzz\": {\"type\": \"float\", \"value\": NaN},");
                        WriteText(dir / kPrefs, text);
                        return true;
                    },
                    42, "skipped entry \"zzz\"", false,
                    [](const fs::path& dir) {
                        std::vector<std::string> errors;
                        EXPECT_EQ(SavedLevel(dir, &errors), 42);
                        EXPECT_TRUE(errors.empty()) << "saved again without the bad entry";
                        EXPECT_EQ(CountNamed(dir, ".corrupt-"), 1) << "a copy is kept for a look";
                    }},
        HostileCase{"CompleteTemporaryNotRenamed",
                    [](const fs::path& dir) {
                        // A save of level 43 that a kill kept from replacing prefs.json.
                        const fs::path other = dir.parent_path() / "other";
                        SaveLevel(other, 43);
                        fs::copy_file(other / kPrefs, dir / "prefs.json.0123456789abcdef.tmp");
                        return true;
                    },
                    43, "took up prefs.json.0123456789abcdef.tmp", false,
                    [](const fs::path& dir) {
                        EXPECT_EQ(SavedLevel(dir), 43);
                        EXPECT_EQ(CountNamed(dir, ".tmp"), 0);
                    }},
        HostileCase{"OnlyTheBackup",
                    [](const fs::path& dir) {
                        fs::remove(dir / kPrefs);
                        return true;
                    },
                    42, "restored", false,
                    [](const fs::path& dir) { EXPECT_EQ(SavedLevel(dir), 42); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveSafetyTest, AnInputScriptThatIsNotAFileIsRefusedAtOnce) {
    testing_support::TempDir tmp;
    const fs::path pipe = tmp.Path() / "input.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    GatehopProcess game({"--headless", "--frames", "10", "--data-dir",
                         (tmp.Path() / "data").string(), "--input", pipe.string()});
    const int code = game.WaitAtMost(60);
    const std::string output = game.ReadRest();
    ASSERT_FALSE(game.TimedOut()) << "the boot hung:\n" << output;
    EXPECT_EQ(code, 2) << output;
    EXPECT_NE(output.find("not a regular file"), std::string::npos) << output;
}

// ---------------------------------------------------------------- two copies

TEST(SaveSafetyTest, ASecondCopyOnTheSameFolderRefusesAndTheFirstKeepsItsProgress) {
    testing_support::TempDir tmp;
    const fs::path dir = tmp.Path() / "data";
    const fs::path report = tmp.Path() / "first.json";
    GatehopProcess first({"--headless", "--autoplay", "--frames", "2400", "--data-dir",
                          dir.string(), "--report", report.string()});
    // Once the first has finished a level, a second copy starts on the same folder and
    // would, idle for longer than the first plays, save its own stale store last.
    std::string firstOutput;
    bool reported = false;
    while (std::optional<std::string> line = first.ReadLine()) {
        firstOutput += *line + "\n";
        if (testing_support::LevelOfProgressLine(*line)) {
            reported = true;
            break;
        }
    }
    ASSERT_TRUE(reported) << firstOutput;
    GatehopProcess second({"--headless", "--frames", "20000", "--data-dir", dir.string()});
    const int secondCode = second.WaitAtMost(60);
    const std::string secondOutput = second.ReadRest();
    EXPECT_EQ(secondCode, 1) << secondOutput;
    EXPECT_NE(secondOutput.find("the data folder " + dir.string() + " is in use"),
              std::string::npos)
        << secondOutput;

    // Another folder is another game.
    const RunResult elsewhere = Boot(tmp.Path() / "elsewhere", tmp.Path() / "elsewhere.json");
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.output;

    firstOutput += first.ReadRest();
    ASSERT_EQ(first.WaitAtMost(120), 0) << firstOutput;
    const int played = e2e::ReadJson(report).value("level", -1);
    EXPECT_GE(played, 1) << firstOutput;
    EXPECT_EQ(SavedLevel(dir), played) << "the first copy's progress survives";
}

// ---------------------------------------------------------------- levels at the limits

// The progress has no bounds: every 32-bit level, from the command line or the save, plays
// and saves without overflow (the sanitizer build stops on any), and the top level stays the
// top level rather than wrapping to a negative one.
TEST(SaveSafetyTest, LevelsAtTheEndsOfTheRangePlayAndSave) {
    struct Case {
        const char* name;
        std::optional<int> saved;       // the level in the save before the run
        std::optional<int> startLevel;  // --start-level
        int frames;
        int minLevel, maxLevel;  // the level at the end of the run
    };
    const Case cases[] = {
        {"start near the top", std::nullopt, INT_MAX - 1, 2400, INT_MAX, INT_MAX},
        {"saved at the top", INT_MAX, std::nullopt, 1500, INT_MAX, INT_MAX},
        {"saved at the bottom", INT_MIN, std::nullopt, 600, INT_MIN, INT_MIN + 10},
        {"start at the bottom", std::nullopt, INT_MIN, 600, INT_MIN, INT_MIN + 10},
    };
    for (const Case& c : cases) {
        testing_support::TempDir tmp;
        const fs::path dir = tmp.Path() / "data";
        if (c.saved)
            SaveLevel(dir, *c.saved);
        std::vector<std::string> args = {
            "--headless", "--autoplay", "--frames", std::to_string(c.frames),
            "--data-dir", dir.string(), "--report", (tmp.Path() / "report.json").string()};
        if (c.startLevel) {
            args.push_back("--start-level");
            args.push_back(std::to_string(*c.startLevel));
        }
        GatehopProcess game(args);
        const int code = game.WaitAtMost(300);
        const std::string output = game.ReadRest();
        EXPECT_EQ(code, 0) << c.name << "\n" << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << c.name << "\n" << output;
        const nlohmann::json report = e2e::ReadJson(tmp.Path() / "report.json");
        const long long level = report.value("level", 0LL);
        EXPECT_GE(level, c.minLevel) << c.name;
        EXPECT_LE(level, c.maxLevel) << c.name;
        EXPECT_EQ(SavedLevel(dir), level) << c.name;
        if (c.minLevel == INT_MAX) {
            EXPECT_GE(report.value("levelsCompleted", 0), 2) << c.name << "\n" << output;
        }
    }
}

}  // namespace
