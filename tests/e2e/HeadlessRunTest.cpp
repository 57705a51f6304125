// The executable end to end: a headless run, its report, its exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "RunGatehop.h"
#include "support/TestSupport.h"

namespace {

using e2e::ReadJson;
using e2e::RunGatehop;
using e2e::RunResult;

// The run is a separate process, so everything it did is read back from its exit code and the two
// files. The exit code is asserted first, because the files say little about a run that failed.
TEST(HeadlessRunTest, RunsTheFramesAndWritesTheReport) {
    testing_support::TempDir dir;
    auto report = dir.Path() / "r.json";
    auto times = dir.Path() / "times.txt";
    RunResult r =
        RunGatehop("--headless --frames 120 --data-dir '" + dir.Path().string() + "' --report '" +
                   report.string() + "' --frame-times '" + times.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json j = ReadJson(report);
    ASSERT_TRUE(j.is_object()) << r.output;
    EXPECT_EQ(j["frames"], 120);
    // Non-const operator[] adds a null for a missing key, and reading that as a double throws.
    // This loop names the missing key first.
    for (const char* key : {"loadedScenes", "gameObjects", "maxFrameMs", "medianFrameMs",
                            "p95FrameMs", "p99FrameMs"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    ASSERT_TRUE(j["loadedScenes"].is_array());
    ASSERT_FALSE(j["loadedScenes"].empty());
    EXPECT_EQ(j["loadedScenes"][0], "Boot");
    // The order max, p99, p95, median holds on a machine of any speed, so no absolute time is
    // tested.
    EXPECT_GE(j["maxFrameMs"].get<double>(), j["p99FrameMs"].get<double>());
    EXPECT_GE(j["p99FrameMs"].get<double>(), j["p95FrameMs"].get<double>());
    EXPECT_GE(j["p95FrameMs"].get<double>(), j["medianFrameMs"].get<double>());

    // The frame-time record: a comment naming the columns, then a line per frame.
    std::ifstream in(times);
    std::string line;
    // Takes the header off the stream, so that the loop below sees only frame lines.
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# frame game_ms render_ms present_ms level_load");
    int frames = 0, loadFrames = 0;
    double maxGameMs = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int frame = 0, load = -1;
        double game = -1, render = -1, present = -1;
        ASSERT_TRUE(fields >> frame >> game >> render >> present >> load) << line;
        // Frames count from 1 without gaps: the third line must start with 3. The same increment
        // counts the lines, so 120 at the end means frames 1 to 120 in order.
        EXPECT_EQ(frame, ++frames) << line;
        EXPECT_GE(game, 0) << line;
        EXPECT_EQ(render, 0) << "headless draws nothing: " << line;
        EXPECT_EQ(present, 0) << line;
        EXPECT_TRUE(load == 0 || load == 1) << line;
        loadFrames += load;
        maxGameMs = std::max(maxGameMs, game);
    }
    EXPECT_EQ(frames, 120);
    EXPECT_GE(loadFrames, 1) << "the first levels are built within the run";
    // The slowest frame of the record must be the report's maximum; the tolerance leaves room for
    // decimal rounding in the text.
    EXPECT_NEAR(maxGameMs, j["maxFrameMs"].get<double>(), 1e-3);
}

TEST(HeadlessRunTest, BadCommandLinesExitWithCodeTwo) {
    // A value that is no number, an unknown option, and an input file that does not exist.
    const char* cases[] = {"--frames nope", "--unknown", "--headless --input /nonexistent/in.json"};
    for (const char* args : cases) {
        RunResult r = RunGatehop(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("gatehop:"), std::string::npos) << r.output;
    }
    EXPECT_EQ(RunGatehop("--help").exitCode, 0);
}

TEST(HeadlessRunTest, ReplayedInputIsRecordedAgainUnchanged) {
    testing_support::TempDir dir;
    auto in = dir.Path() / "in.json";
    auto out = dir.Path() / "out.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game reads it. Frames 3 and 9 both fall within the 12 frames run.
    std::ofstream(in) << R"({"events": [{"frame": 3, "type": "down", "x": 0.5, "y": 0.25},)"
                         R"( {"frame": 9, "type": "up", "x": 0.5, "y": 0.25}]})";
    RunResult r =
        RunGatehop("--headless --frames 12 --data-dir '" + dir.Path().string() + "' --input '" +
                   in.string() + "' --record-input '" + out.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json recorded = ReadJson(out);
    ASSERT_TRUE(recorded.contains("events")) << recorded.dump();
    ASSERT_EQ(recorded["events"].size(), 2u);
    EXPECT_EQ(recorded["events"][0]["frame"], 3);
    EXPECT_EQ(recorded["events"][1]["type"], "up");
}

TEST(HeadlessRunTest, TheFirstFramesStreamTheFirstTwoLevelsInRequestOrder) {
    testing_support::TempDir dir;
    auto report = dir.Path() / "r.json";
    RunResult r = RunGatehop("--headless --frames 10 --data-dir '" + dir.Path().string() +
                             "' --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json j = ReadJson(report);
    // The boot scene, then four chunks of level 0, then five of level 1. A chunk used by both
    // levels, such as M01, is listed once for each.
    const std::vector<std::string> expected{"Boot", "M01", "M04", "M02",      "M03",
                                            "M01",  "M04", "M03", "M08-Slow", "M06-Slow"};
    EXPECT_EQ(j["loadedScenes"].get<std::vector<std::string>>(), expected);
    // Level 0's gates alone, though level 1 is already loaded.
    EXPECT_EQ(j["gateCount"], 4);
    EXPECT_EQ(j["screens"], nlohmann::json::array({"Prefabs/Screens/StartScreen"}));
}

}  // namespace
