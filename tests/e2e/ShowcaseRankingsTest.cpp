// The rankings showcase end to end: the executable runs the scene headless;
// its log shows the local player climbing from last to first and each of
// the countdown's time actions firing once; its screenshots, read back,
// show the live top five with the extra row for the local player while it
// is below them, and the final standings once the countdown is over; the
// same seed names the same opponents and ends in the same state. The same
// scene booted in a session shows the ranking sorted after every frame.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Picture.h"
#include "RunGatehop.h"
#include "app/GameSession.h"
#include "e2e/SessionSteps.h"
#include "game/progression/ranking/RankedPlayer.h"
#include "game/progression/ranking/Ranking.h"
#include "game/progression/ranking/RankingCell.h"
#include "game/progression/ranking/RankingShowcase.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/Text.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr const char* kScene = "Showcase-Rankings";
// The run's report must name this same frame count. At 60 frames a second the countdown ends
// around frame 480, so the last frame shows the final standings.
constexpr int kFrames = 660;  // eleven seconds: the eight-second countdown and after
// Two thirds of a second in, which must stay early enough for the local player to rank below
// fifth.
constexpr int kEarlyFrame = 40;
// Includes the level tag because Run matches it at the very start of a line; a line logged at
// another level is not parsed.
constexpr const char* kLogPrefix = "[info] ranking showcase: ";

// Colours of the scene and its cell templates.
using e2e::Picture;
using e2e::Rgb;
constexpr Rgb kBackground{0x1B, 0x1F, 0x3B};
constexpr Rgb kOtherRow{0x2A, 0x30, 0x60};
// The row colour is how the screenshot checks tell the local player's row from an opponent's,
// without reading any text.
constexpr Rgb kPlayerRow{0x1F, 0x8A, 0x80};
constexpr Rgb kGold{0xFF, 0xD2, 0x3F}, kSilver{0xC9, 0xD1, 0xE0}, kBronze{0xE0, 0x91, 0x5A};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

// Where the scene places things, in pixels from the top left (the canvas is
// laid out for 720x1280 at scale 1).
constexpr int kLiveTop = 430, kLiveStep = 62;  // five rows of 56 with 6 between
// The fifth live row starts at 430 + 4 * 62 = 678 and ends at 734, so this row sits 16 pixels
// below it.
constexpr int kExtraTop = 750;
constexpr int kStandingsTop = 880, kStandingsStep = 38;
constexpr int kRowProbeX = 480;  // between the name and the points
constexpr int kIconProbeX = 58;  // inside the position disc, left of its number

// What one run of the executable told: the showcase's log lines, the report, the screenshot.
struct ShowcaseRun {
    // The names as logged, separated by commas; stays empty if the run logged no such line.
    std::string opponents;
    // In log order, so the front is the starting rank and the back the final one.
    std::vector<int> ranks;
    std::vector<int> actions;
    // A count rather than a flag, so that a countdown finishing twice is caught.
    int finished = 0;
    nlohmann::json report;
    std::filesystem::path screenshot;
};

class ShowcaseRankingsTest : public ::testing::Test {
protected:
    // Runs the executable with `seed`; the screenshot of `screenshotFrame` (0: the last frame).
    ShowcaseRun Run(int seed, int screenshotFrame = 0) {
        // The counter keeps two runs with the same seed and frame apart. Each run thus gets its
        // own data folder, and nothing kept by one can change the start of the next.
        const std::string tag = std::to_string(seed) + "-" + std::to_string(screenshotFrame) + "-" +
                                std::to_string(++m_runs);
        ShowcaseRun run;
        run.screenshot = dir.Path() / ("shot" + tag + ".png");
        const auto report = dir.Path() / ("report" + tag + ".json");
        const auto data = dir.Path() / ("data" + tag);
        std::filesystem::create_directories(data);
        std::string args = std::string("--scene ") + kScene + " --headless --frames " +
                           std::to_string(kFrames) + " --seed " + std::to_string(seed) +
                           " --data-dir " + e2e::Quoted(data) + " --report " + e2e::Quoted(report) +
                           " --screenshot " + e2e::Quoted(run.screenshot);
        if (screenshotFrame > 0)
            args += " --screenshot-frame " + std::to_string(screenshotFrame);
        const e2e::RunResult r = e2e::RunGatehop(args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("[warning]"), std::string::npos) << r.output;
        std::istringstream lines(r.output);
        // rfind(x, 0) == 0 tests whether the line starts with x. The substr offsets are the
        // lengths of the matched words, 10, 10 and 16, so a reworded log line needs both changed
        // together. stoi throws if no number follows.
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(kLogPrefix, 0) != 0)
                continue;
            const std::string what = line.substr(std::string(kLogPrefix).size());
            if (what.rfind("opponents ", 0) == 0)
                run.opponents = what.substr(10);
            else if (what.rfind("your rank ", 0) == 0)
                run.ranks.push_back(std::stoi(what.substr(10)));
            else if (what.rfind("timer action at ", 0) == 0)
                run.actions.push_back(std::stoi(what.substr(16)));
            else if (what == "countdown finished")
                ++run.finished;
        }
        run.report = e2e::ReadJson(report);
        EXPECT_TRUE(run.report.is_object()) << r.output;
        // EXPECT_TRUE does not stop the run, so this keeps the lookups by key away from a report
        // that is not an object.
        if (run.report.is_object()) {
            EXPECT_EQ(run.report["frames"], kFrames);
            EXPECT_EQ(run.report["loadedScenes"], nlohmann::json::array({kScene}));
        }
        return run;
    }

    testing_support::TempDir dir;

private:
    int m_runs = 0;
};

TEST_F(ShowcaseRankingsTest, TheLocalPlayerClimbsAndEachTimeActionFiresOnce) {
    const ShowcaseRun run = Run(11);
    // Also guards front() and back() below, which need a list that is not empty.
    ASSERT_GE(run.ranks.size(), 3u) << "the rank changed at least twice";
    EXPECT_EQ(run.ranks.front(), 10) << "the local player starts last of ten";
    EXPECT_EQ(run.ranks.back(), 1) << "and ends first";
    for (size_t i = 1; i < run.ranks.size(); ++i)
        EXPECT_NE(run.ranks[i], run.ranks[i - 1]) << "only changes are told";
    // Comparing the whole list checks the order as well as the count: a repeated, missing or early
    // action would make it differ.
    EXPECT_EQ(run.actions, (std::vector<int>{6, 3, 0}));
    EXPECT_EQ(run.finished, 1);
    std::vector<std::string> names;
    // Splits at the commas, so "a,b,c" gives three names and an empty text none. Nine opponents
    // and the local player make the ten that the starting rank relies on.
    std::istringstream list(run.opponents);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    EXPECT_EQ(names.size(), 9u) << run.opponents;
}

TEST_F(ShowcaseRankingsTest, TheSameSeedNamesTheSameOpponentsAndEndsTheSame) {
    const ShowcaseRun a = Run(11);
    // Taking the screenshot at another frame also shows that the moment of capture does not alter
    // the outcome of the run.
    const ShowcaseRun b = Run(11, kEarlyFrame);
    const ShowcaseRun c = Run(12);
    // Without this, two runs that logged no opponents would compare equal and pass.
    ASSERT_FALSE(a.opponents.empty());
    EXPECT_EQ(a.opponents, b.opponents);
    EXPECT_EQ(a.ranks, b.ranks);
    EXPECT_EQ(a.report["stateHash"], b.report["stateHash"]);
    EXPECT_NE(a.opponents, c.opponents) << "another seed, other opponents";
}

TEST_F(ShowcaseRankingsTest, TheScreenshotsShowTheLiveRankingAndTheFinalStandings) {
    const auto rowProbe = [](int top) { return top + 3; };  // above the row's text
    {
        SCOPED_TRACE("early: the local player below the top five");
        const Picture shot(Run(11, kEarlyFrame).screenshot);
        ASSERT_TRUE(shot.Loaded());
        ASSERT_EQ(shot.Width(), kWidth);
        ASSERT_EQ(shot.Height(), kHeight);
        // Probes y 433, 495, 557, 619 and 681. With the local player below fifth, none of the five
        // may have its colour.
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(shot.Near(kRowProbeX, rowProbe(kLiveTop + i * kLiveStep), kOtherRow)) << i;
        EXPECT_TRUE(shot.Near(kRowProbeX, rowProbe(kExtraTop), kPlayerRow))
            << "the extra row shows the local player";
        // y 980 falls between the tops of the third and fourth standings rows, 956 and 994, where
        // the final list is drawn later.
        EXPECT_TRUE(shot.Near(kRowProbeX, kStandingsTop + 100, kBackground))
            << "no standings before the end";
        // Counts white pixels over an area, since a single probe could land between the letters.
        EXPECT_GT(shot.Count(200, 40, 520, 110, kWhite), 1500) << "the title";
    }
    {
        SCOPED_TRACE("at the end: the local player first");
        const Picture shot(Run(11).screenshot);
        ASSERT_TRUE(shot.Loaded());
        EXPECT_TRUE(shot.Near(kRowProbeX, rowProbe(kLiveTop), kPlayerRow));
        for (int i = 1; i < 5; ++i)
            EXPECT_TRUE(shot.Near(kRowProbeX, rowProbe(kLiveTop + i * kLiveStep), kOtherRow)) << i;
        EXPECT_TRUE(shot.Near(kRowProbeX, rowProbe(kExtraTop), kBackground))
            << "the extra row is gone";
        // Adding 28, half the row height of 56, probes the middle of each disc: y 458, 520 and 582
        // for first, second and third.
        const Rgb medals[] = {kGold, kSilver, kBronze};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(shot.Near(kIconProbeX, kLiveTop + 28 + i * kLiveStep, medals[i])) << i;
        EXPECT_TRUE(shot.Near(kRowProbeX, rowProbe(kStandingsTop), kPlayerRow));
        // Starts at 1 because the top row is the local player's, checked just above. The last
        // probe is at 880 + 9 * 38 + 3 = 1225.
        for (int i = 1; i < 10; ++i) {
            EXPECT_TRUE(
                shot.Near(kRowProbeX, rowProbe(kStandingsTop + i * kStandingsStep), kOtherRow))
                << "standings row " << i;
        }
        // An eleventh row would start at 1260; the probe at 1264 is still inside the 1280 pixel
        // picture.
        EXPECT_TRUE(shot.Near(kRowProbeX, kStandingsTop + 10 * kStandingsStep + 4, kBackground))
            << "ten rows, no more";
    }
}

// The showcase booted in this process, seeded as the executable seeds it.
class ShowcaseSession {
public:
    // Screen size and seed are set through static calls, so both must be in place before the
    // session is constructed: the scene's objects can be looked up as soon as this returns. Seed
    // 11 is the one the executable's runs use.
    explicit ShowcaseSession(const std::filesystem::path& dataDir) {
        host::DeviceScreen::SetSize(kWidth, kHeight);
        host::Random::Seed(11);
        gatehop::SessionConfig config;
        config.dataDir = dataDir;
        config.bootScene = kScene;
        session = std::make_unique<gatehop::GameSession>(config);
    }
    // The session goes first, so that it is torn down under the screen size it ran with; the reset
    // then keeps that size from leaking into other tests in this process.
    ~ShowcaseSession() {
        session.reset();
        host::DeviceScreen::Reset();
    }
    host::Engine& Engine() { return session->GetEngine(); }
    void Frames(int n) { e2e::StepFrames(*session, n); }
    // The pointer belongs to the session's scene and must not be used once this object is gone.
    const OBGameplay::RankingShowcase* Showcase() {
        return Engine().FindObjectOfType<OBGameplay::RankingShowcase>();
    }
    // Returns the first cell with that name, or null when there is none, so callers check the
    // result before using it.
    OBGameplay::RankingCell* Cell(const std::string& name) {
        for (auto* cell : Engine().FindObjectsOfType<OBGameplay::RankingCell>(true))
            if (cell->GetGameObject().GetName() == name)
                return cell;
        return nullptr;
    }
    static std::string TextOf(const OBGameplay::RankingCell& cell, const char* path) {
        const host::Transform* t = cell.GetTransform().Find(path);
        const host::Text* text = t ? t->GetGameObject().GetComponent<host::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }

    std::unique_ptr<gatehop::GameSession> session;
};

TEST_F(ShowcaseRankingsTest, TheRankingIsSortedAfterEveryFrameAndTheExtraRowFollowsTheLocalPlayer) {
    // Declared before the session so that it also captures what is logged while the scene boots,
    // and outlives the session.
    host::LogCapture log;
    ShowcaseSession local(dir.Path());
    const OBGameplay::RankingShowcase* showcase = local.Showcase();
    const OBGameplay::RankingCell* extra = local.Cell("Extra");
    ASSERT_TRUE(showcase && extra);
    // Starting at -1, which is no rank, makes the first frame count as a change. At least three
    // changes therefore means the starting rank and two moves.
    int ranksSeen = 0, lastRank = -1;
    for (int frame = 1; frame <= kFrames; ++frame) {
        local.Frames(1);
        const auto& players = OBGameplay::Ranking::RankedPlayers();
        ASSERT_EQ(players.size(), 10u);
        // Comparing neighbours is enough to show the whole list is in order. Zero is accepted, so
        // tied players may stand either way round.
        for (size_t i = 1; i < players.size(); ++i)
            ASSERT_LE(OBGameplay::Ranking::Compare(*players[i - 1], *players[i]), 0)
                << "frame " << frame << ", places " << i << " and " << i + 1;
        const int rank = showcase->LocalRank();
        ranksSeen += rank != lastRank ? 1 : 0;
        lastRank = rank;
        // At rank 5 the player already has a live row and the extra one must be hidden; at rank 6
        // it must be shown.
        const bool below = rank > 5;
        ASSERT_EQ(extra->GetGameObject().ActiveSelf(), below) << "frame " << frame;
        // The texts are checked just while the row is shown; what a hidden row holds does not
        // matter here.
        if (below) {
            ASSERT_EQ(ShowcaseSession::TextOf(*extra, "Icon/Position"), std::to_string(rank));
            ASSERT_EQ(ShowcaseSession::TextOf(*extra, "Name"), "You");
        }
    }
    EXPECT_EQ(lastRank, 1);
    EXPECT_GE(ranksSeen, 3);
    EXPECT_EQ(showcase->FiredActions(), (std::vector<int32_t>{6, 3, 0}));
    EXPECT_TRUE(showcase->CountdownFinished());
    // Cell gives the first match, so this relies on the winner's row being found ahead of other
    // cells with the same name.
    const OBGameplay::RankingCell* top = local.Cell("RankingRow(Clone)");
    ASSERT_NE(top, nullptr) << "the final standings were made";
    EXPECT_EQ(ShowcaseSession::TextOf(*top, "Name"), "You");
    // The message is built even when the check passes, so the empty case must be handled before
    // front() is called.
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0)
        << (log.Entries().empty() ? "" : log.Entries().front().message);
    EXPECT_EQ(log.Count(host::LogLevel::Warning), 0);
}

}  // namespace
