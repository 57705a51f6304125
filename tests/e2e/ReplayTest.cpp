// Determinism end to end: a headless run of the built-in player, recorded,
// replays to the same report and stateHash; moving one recorded event by a
// frame changes the end state.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "RunGatehop.h"
#include "support/TestSupport.h"

namespace {

using e2e::Quoted;
using e2e::ReadJson;
using e2e::RunGatehop;

// About four levels of play.
constexpr int kFrames = 2400;

class ReplayTest : public ::testing::Test {
protected:
    // A headless run in its own fresh data folder; the parsed report.
    nlohmann::json Run(const std::string& name, const std::string& extra, int frames = kFrames) {
        const auto data = dir.Path() / (name + "-data");
        const auto report = dir.Path() / (name + ".json");
        const e2e::RunResult r =
            RunGatehop("--headless --seed 7 --frames " + std::to_string(frames) + " --data-dir " +
                       Quoted(data) + " --report " + Quoted(report) + " " + extra);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return ReadJson(report);
    }
    // The report without its wall-clock fields, which no two runs share.
    static nlohmann::json State(nlohmann::json report) {
        return e2e::WithoutFrameTimes(std::move(report));
    }
    std::filesystem::path File(const std::string& name) const { return dir.Path() / name; }

    testing_support::TempDir dir;
};

TEST_F(ReplayTest, ARecordedAutoplayRunReplaysToTheSameReportAndHash) {
    const nlohmann::json played =
        Run("played", "--autoplay --record-input " + Quoted(File("in.json")));
    ASSERT_TRUE(played.is_object());
    ASSERT_GE(played["levelsCompleted"].get<int>(), 3) << "the player got through a few levels";
    ASSERT_TRUE(played["stateHash"].is_string());

    const nlohmann::json again = Run("again", "--autoplay");
    EXPECT_EQ(State(again), State(played)) << "the same seed and player, the same end";

    const nlohmann::json replayed = Run("replayed", "--input " + Quoted(File("in.json")));
    EXPECT_EQ(State(replayed), State(played));
}

TEST_F(ReplayTest, OneEventShiftedByAFrameDiverges) {
    Run("played", "--autoplay --record-input " + Quoted(File("in.json")));
    nlohmann::json events = ReadJson(File("in.json"));
    ASSERT_TRUE(events.contains("events"));
    ASSERT_GE(events["events"].size(), 8u);

    // The release of the third jump a frame later: a slightly faster launch. Both
    // replays stop while that jump is in the air.
    int ups = 0, release = 0;
    for (auto& e : events["events"]) {
        if (e["type"] == "up" && ++ups == 3) {
            release = e["frame"].get<int>();
            e["frame"] = release + 1;
            break;
        }
    }
    ASSERT_EQ(ups, 3);
    std::ofstream(File("shifted.json")) << events.dump();
    const int frames = release + 15;
    const nlohmann::json original =
        State(Run("replayed", "--input " + Quoted(File("in.json")), frames));
    const nlohmann::json shifted =
        State(Run("shifted", "--input " + Quoted(File("shifted.json")), frames));
    EXPECT_EQ(shifted["frames"], original["frames"]);
    EXPECT_EQ(shifted["landings"], original["landings"]);
    EXPECT_NE(shifted["stateHash"], original["stateHash"]);
    // And the unchanged file replayed twice does not differ.
    EXPECT_EQ(State(Run("replayed-again", "--input " + Quoted(File("in.json")), frames)), original);
}

TEST_F(ReplayTest, AutoplayAndAReplayFileExcludeEachOther) {
    std::ofstream(File("in.json")) << R"({"events": []})";
    const e2e::RunResult r = RunGatehop("--headless --autoplay --input " + Quoted(File("in.json")));
    EXPECT_EQ(r.exitCode, 2) << r.output;
}

}  // namespace
