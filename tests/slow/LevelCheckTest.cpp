// Long runs of the built-in player: the level checker over the first fifty
// levels from a fresh data folder, and a thirty-level session whose object
// count and resident memory must not grow with the levels streamed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/LevelCheck.h"
#include "e2e/RunGatehop.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core-gameplay/GameManager.h"
#include "game/level-streaming/Chunk.h"
#include "game/level-streaming/ScenarioManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "support/TestSupport.h"

namespace {

TEST(LevelCheckTest, TheFirstFiftyLevelsArePassedDyingOnFewerThanOneInFive) {
    testing_support::TempDir dir;
    const e2e::RunResult r = e2e::RunGatehop("--check-levels 0-49 --attempts 3 --data-dir '" +
                                             dir.Path().string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::regex line(R"(level +(\d+) +chunks (\d+) +attempts (\d+) +(passed|NOT PASSED))");
    int levels = 0, withDeaths = 0;
    std::istringstream in(r.output);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_search(text, m, line))
            continue;
        EXPECT_EQ(std::stoi(m[1]), levels) << "levels in order";
        EXPECT_GT(std::stoi(m[2]), 0) << text;
        EXPECT_EQ(m[4], "passed") << text;
        if (std::stoi(m[3]) > 1)
            ++withDeaths;
        ++levels;
    }
    EXPECT_EQ(levels, 50) << r.output;
    EXPECT_LT(withDeaths * 5, levels) << r.output;
    EXPECT_NE(r.output.find("50 of 50 passed"), std::string::npos) << r.output;
}

// Resident memory of this process in kilobytes.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Sample {
    int objects = 0;      // everything but the streamed levels' chunks
    int chunkLevels = 0;  // levels with chunks loaded
    long residentKb = 0;
};

// Objects outside the chunk scenes: the game, its screens, the animals and
// the services. Chunks are counted apart: harder levels bring richer chunks
// (hazards, cycling doors), so their objects rise with the difficulty table
// while the number of loaded levels must stay bounded.
int ObjectsOutsideChunks(host::Engine& engine) {
    int count = 0;
    for (host::GameObject* go : engine.AllGameObjects()) {
        host::Transform* root = &go->GetTransform();
        while (root->Parent())
            root = root->Parent();
        if (!root->GetGameObject().GetComponent<OBGameplay::Chunk>())
            ++count;
    }
    return count;
}

TEST(LevelCheckTest, ThirtyLevelsKeepObjectsAndMemoryFlat) {
    e2e::ErrorWatch errors;
    testing_support::TempDir dir;
    host::Random::Seed(3);
    gatehop::SessionConfig config;
    config.dataDir = dir.Path();
    gatehop::GameSession session(config);
    host::Engine& engine = session.GetEngine();
    autoplay::AutoPlayer player(engine);
    const host::Vector2 screen{static_cast<float>(config.width), static_cast<float>(config.height)};
    // The largest values seen over a stretch of five levels, early and late.
    Sample early, late;
    int completed = 0;
    for (int frame = 1; frame < 60 * 60 * 30 && completed < 30; ++frame) {
        autoplay::ApplyEvents(player.EventsFor(frame), engine.Pointer(), screen);
        session.Step(1.0f / 60.0f);
        const GameManager* game = GameManager::ExistingInstance();
        ASSERT_NE(game, nullptr);
        completed = game->LevelsCompleted();
        Sample* s = completed >= 5 && completed < 10    ? &early
                    : completed >= 25 && completed < 30 ? &late
                                                        : nullptr;
        if (s) {
            s->objects = std::max(s->objects, ObjectsOutsideChunks(engine));
            s->chunkLevels =
                std::max(s->chunkLevels,
                         static_cast<int>(
                             OBGameplay::ScenarioManager::Instance()->LoadedChunkNames().size()));
            s->residentKb = std::max(s->residentKb, ResidentKb());
        }
    }
    ASSERT_EQ(completed, 30);
    std::printf(
        "objects outside chunks %d -> %d, levels loaded %d -> %d, resident %ld kB -> %ld kB\n",
        early.objects, late.objects, early.chunkLevels, late.chunkLevels, early.residentKb,
        late.residentKb);
    EXPECT_LE(late.objects, early.objects * 1.05) << early.objects << " -> " << late.objects;
    EXPECT_LE(late.chunkLevels, 4);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine, so the resident size
    // says nothing about the game here; the object counts above still do.
    GTEST_SKIP() << "resident memory is not meaningful under AddressSanitizer";
#endif
    EXPECT_LE(late.residentKb, early.residentKb * 1.05)
        << early.residentKb << " kB -> " << late.residentKb << " kB";
}

}  // namespace

namespace {

TEST(LevelCheckTest, BadRangesAreRefusedWithCodeTwo) {
    for (const char* range : {"5-2", "x-3", "-1-4", "7", "2-"}) {
        const e2e::RunResult r = e2e::RunGatehop(std::string("--check-levels ") + range);
        EXPECT_EQ(r.exitCode, 2) << range << "\n" << r.output;
        EXPECT_NE(r.output.find("--check-levels"), std::string::npos) << r.output;
    }
    EXPECT_EQ(e2e::RunGatehop("--check-levels 0-1 --attempts 0").exitCode, 2);
}

TEST(LevelCheckTest, ALevelNotFinishedInTimeIsReportedNotPassed) {
    e2e::ErrorWatch errors;
    testing_support::TempDir dir;
    const gatehop::LevelTry t = gatehop::TryLevel(2, 3, dir.Path() / "data", 200, 1);
    EXPECT_FALSE(t.passed);
    EXPECT_EQ(t.attempts, 1);
    EXPECT_EQ(t.frames, 200);
    EXPECT_GT(t.chunks, 0);
    const gatehop::LevelTry done = gatehop::TryLevel(2, 3, dir.Path() / "data2", 60 * 120, 1);
    EXPECT_TRUE(done.passed);
    EXPECT_LT(done.frames, 60 * 120);
}

}  // namespace
