// Placing and chaining chunks, the one-frame callbacks, streaming one level
// after another, cleaning, and progress between the ends of a level.

#include "LevelStreamingFixture.h"
#include "host/core/Log.h"
#include "host/core/Time.h"

namespace level_streaming_test {
namespace {

using host::LogCapture;
using host::LogLevel;
using host::Vector3;
using OBGameplay::Chunk;
using OBGameplay::ScenarioManager;
using Loader = OBGameplay::ScenarioManager::Loader;

// Checks where chunks land and when the manager's one-frame work shows. A test asks
// ScenarioManager for a level or a named scene, which records the names at once, then advances
// frames so that the chunks register, move the next free position on and let the callback run. The
// current and next positions are read through static calls and outlast cleaning, so a test that
// needs a known start asks for a position reset. MakeChunk builds chunks by hand where rotation,
// scale and end point must be chosen.
class PlacementTest : public StreamingTest {
protected:
    // A chunk made in code, created (and so registered) once its end point is set.
    Chunk* MakeChunk(Vector3 endPoint, Vector3 eulerDegrees = {}, float scale = 1) {
        host::GameObject* go = host::GameObject::Create("Made");
        // Adding the component to an inactive object holds back its creation step until
        // SetActive(true) below. The chunk then registers with its rotation, scale and end point
        // in place; registered earlier, it would move the next position on by an end point that is
        // not set yet.
        go->SetActive(false);
        go->GetTransform().SetLocalEulerAngles(eulerDegrees);
        go->GetTransform().SetLocalScale(Vector3(scale, scale, scale));
        Chunk* chunk = go->AddComponent<Chunk>();
        chunk->SetEndPoint(endPoint);
        go->SetActive(true);
        return chunk;
    }
    static Vector3 At(const Chunk* chunk) { return chunk->GetTransform().Position(); }
};

TEST_F(PlacementTest, EachChunkStartsAtTheEndOfTheOneBeforeInWorldAxes) {
    struct Case {
        Vector3 endPoint, euler;
        float scale;
        Vector3 placedAt;
    };
    // Each start is the sum of the end points before it: (0, 10, 0), then plus (2, -1, 0.5) gives
    // (2, 9, 0.5), then plus (0, 5, 0) gives the (2, 14, 0.5) checked after the loop. Were the
    // scale of 2 applied to the second end point, its step would already be (4, -2, 1).
    const Case cases[] = {
        {{0, 10, 0}, {}, 1, {0, 0, 0}},
        {{2, -1, 0.5f}, {0, 0, 90}, 2, {0, 10, 0}},  // turned and scaled: the end point is not
        {{0, 5, 0}, {}, 1, {2, 9, 0.5f}},
    };
    std::vector<Chunk*> made;
    for (const Case& c : cases) {
        made.push_back(MakeChunk(c.endPoint, c.euler, c.scale));
        EXPECT_EQ(At(made.back()), c.placedAt);
    }
    EXPECT_EQ(ScenarioManager::NextChunkPosition(), Vector3(2, 14, 0.5f));
    EXPECT_EQ(ChunksOf(0), made) << "registered under the loading level, in creation order";
}

TEST_F(PlacementTest, ALevelStartsAtTheOriginOrWhereTheLastChunkEnded) {
    // Level 0 ends at 6.1 + 8 + 7.2 + 7.6 = 28.9.
    const Vector3 end0(0, EndOf(LevelZero()), 0);
    EXPECT_NEAR(end0.y, 28.9f, 1e-4f);
    Manager().GenerateScenario(0, {}, true);
    Frames(1);
    ASSERT_EQ(ScenarioManager::NextChunkPosition(), end0);

    Manager().GenerateScenario(1, {}, false);
    // Read before a frame has run: the request itself moves the current position to the level's
    // start, while the chunks are placed in the next frame.
    EXPECT_EQ(ScenarioManager::CurrentChunkPosition(), end0);
    Frames(1);
    EXPECT_EQ(At(ChunksOf(1).front()), end0);

    Manager().GenerateScenario(2, {}, true);
    EXPECT_EQ(ScenarioManager::CurrentChunkPosition(), Vector3());
    Frames(1);
    EXPECT_EQ(At(ChunksOf(2).front()), Vector3()) << "the starter at the origin";
    EXPECT_EQ(At(ChunksOf(2)[1]), Vector3(0, ChunkSpacing().at("M01"), 0))
        << "the next at the starter's end point";
}

TEST_F(PlacementTest, ASceneByNameGoesToTheChosenStart) {
    struct Case {
        bool resetPosition, keepSamePos;
        Vector3 placedAt, currentAfter;
    };
    // Levels 0 and 1 span 0 to 28.9 and 28.9 to 65.6; the named scene is "M02".
    const Vector3 end0(0, EndOf(LevelZero()), 0);
    const Vector3 end1(0, EndOf(LevelOne(), end0.y), 0);
    EXPECT_NEAR(end1.y, 65.6f, 1e-4f);
    // With neither flag the scene goes to the next free position, 65.6. A reset alone sends it to
    // 0. keepSamePos uses the current position, 28.9, where level 1 began, and the last row shows
    // that it outranks the reset.
    const Case cases[] = {
        {false, false, end1, end1},
        {true, false, {0, 0, 0}, {0, 0, 0}},
        {false, true, end0, end0},
        {true, true, end0, end0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reset " << c.resetPosition << " keep " << c.keepSamePos);
        Manager().GenerateScenario(0, {}, true);
        Frames(1);
        Manager().GenerateScenario(1, {}, false);
        Frames(1);
        int called = 0;
        Manager().GenerateSceneByName(
            7, "M02", [&] { ++called; }, c.resetPosition, c.keepSamePos);
        EXPECT_EQ(Recorded(7), Names{"M02"}) << "no starter, no final chunk";
        EXPECT_EQ(ScenarioManager::CurrentChunkPosition(), c.currentAfter);
        Frames(1);
        EXPECT_EQ(called, 1);
        ASSERT_EQ(ChunksOf(7).size(), 1u);
        EXPECT_EQ(At(ChunksOf(7)[0]), c.placedAt);
        // The next position follows the scene just placed, not the farthest chunk: in the reset
        // row it falls back from 65.6 to the spacing of "M02".
        EXPECT_EQ(ScenarioManager::NextChunkPosition(),
                  c.placedAt + Vector3(0, ChunkSpacing().at("M02"), 0));
        EXPECT_EQ(Manager().GetScenarioSize(1), 4) << "sizes are left alone";
        CleanEverything();
    }
}

TEST_F(PlacementTest, TheCallbackRunsOneFrameLaterWithTheChunksRegistered) {
    struct Seen {
        int64_t frame = -1;
        size_t chunks = 0;
    };
    // Starting at frame 3 separates the absolute frame number from the delay: the request made in
    // frame 3 is answered in frame 4, and the one made in frame 5 in frame 6.
    Frames(3);
    Seen level;
    Manager().GenerateScenario(
        0,
        [&] {
            level = {host::Time::FrameCount(), ChunksOf(0).size()};
        },
        true);
    EXPECT_EQ(level.frame, -1) << "not in the frame of the request";
    // One frame more than needed, so a callback that came one frame late would still run and show
    // its wrong number, 5.
    Frames(2);
    EXPECT_EQ(level.frame, 4);
    EXPECT_EQ(level.chunks, 4u);

    Seen scene;
    Manager().GenerateSceneByName(
        4, "M03",
        [&] {
            scene = {host::Time::FrameCount(), ChunksOf(4).size()};
        },
        false, false);
    Frames(2);
    EXPECT_EQ(scene.frame, 6);
    EXPECT_EQ(scene.chunks, 1u);

    Manager().GenerateScenario(1, {}, false);  // an empty callback is skipped
    Frames(1);
    EXPECT_EQ(ChunksOf(1).size(), 5u);
}

TEST_F(PlacementTest, StreamingTheNextLevelFromTheCallbackChainsBothEndToEnd) {
    std::vector<int64_t> calls;
    Manager().Configure(Loader::SCALE_DIFFICULTY, nullptr, false);
    Manager().GenerateScenario(
        0,
        [&] {
            calls.push_back(host::Time::FrameCount());
            EXPECT_EQ(ChunksOf(0).size(), 4u);
            // By the time this callback runs, the four chunks of level 0 have moved the next
            // position to its end, so a request without a reset continues from there. Its own
            // callback needs a further frame, hence frames 1 and 2.
            Manager().GenerateScenario(
                1, [&] { calls.push_back(host::Time::FrameCount()); }, false);
        },
        true);
    Frames(3);
    EXPECT_EQ(calls, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(ChunkScenes(),
              (Names{"M01", "M04", "M02", "M03", "M01", "M04", "M03", "M08-Slow", "M06-Slow"}));

    std::vector<Chunk*> chain = ChunksOf(0);
    const std::vector<Chunk*> second = ChunksOf(1);
    ASSERT_EQ(second.size(), 5u);
    chain.insert(chain.end(), second.begin(), second.end());
    EXPECT_EQ(chain[0]->GetTransform().Position(), Vector3());
    // Nine chunks give eight joints. The one at k = 3 joins level 0's last chunk to level 1's
    // starter, which shows that the level boundary leaves no gap or overlap.
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        const Chunk& c = *chain[k];
        EXPECT_EQ(chain[k + 1]->GetTransform().Position(),
                  c.GetTransform().Position() + c.EndPoint())
            << "chunk " << k + 1;
        EXPECT_EQ(c.EndPoint().y, ChunkSpacing().at(chain[k]->GetGameObject().GetName()));
    }
    const float end0 = EndOf(LevelZero());
    EXPECT_EQ(ScenarioManager::CurrentChunkPosition(), Vector3(0, end0, 0));
    EXPECT_EQ(ScenarioManager::NextChunkPosition(), Vector3(0, EndOf(LevelOne(), end0), 0));
    EXPECT_EQ(chain[4]->GetGameObject().GetName(), "M01") << "level 1 starts with the starter";
}

TEST_F(PlacementTest, ProgressRunsFromTheLevelsStartToTheNextFreePosition) {
    EXPECT_EQ(Manager().CalculateProgress(12), 0) << "both heights 0";
    Manager().GenerateScenario(0, {}, true);
    Frames(1);
    Manager().GenerateScenario(1, {}, false);
    // Current and next are both 28.9 here, so the result has to be 0 and not a division of 11.1 by
    // a zero length.
    EXPECT_EQ(Manager().CalculateProgress(40), 0) << "equal heights until its chunks arrive";
    Frames(1);
    // From 28.9 to 65.6, a level of 36.7.
    const std::pair<float, float> cases[] = {
        {28.9f, 0}, {47.25f, 0.5f}, {65.6f, 1}, {102.3f, 2}, {10.55f, -0.5f}};
    // Progress is (height - 28.9) / 36.7: 47.25 gives 18.35 / 36.7 = 0.5 and 102.3 gives 73.4 /
    // 36.7 = 2. It is not clamped, so a height below the start gives a negative value.
    for (auto [height, progress] : cases) {
        EXPECT_NEAR(Manager().CalculateProgress(height), progress, 1e-5f) << height;
    }
}

TEST_F(PlacementTest, CleanAllWithNothingLoadedOnlyCallsBack) {
    // Leaves the next position at the end of "M05" once the scene is cleaned away. With both
    // positions at the origin, a second clean that reset them would go unnoticed.
    Manager().GenerateSceneByName(3, "M05", {}, true, false);
    Frames(1);
    Manager().CleanAll({});
    Frames(2);
    const Vector3 next = ScenarioManager::NextChunkPosition();
    const Vector3 current = ScenarioManager::CurrentChunkPosition();

    LogCapture log;
    int64_t calledAt = -1;
    Manager().CleanAll([&] { calledAt = host::Time::FrameCount(); });
    Frames(2);
    EXPECT_EQ(calledAt, 4);
    EXPECT_TRUE(Manager().LoadedChunkNames().empty());
    EXPECT_EQ(ScenarioManager::NextChunkPosition(), next);
    EXPECT_EQ(ScenarioManager::CurrentChunkPosition(), current);
    EXPECT_EQ(scenes.LoadedSceneNames(), Names{"Empty"});
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(PlacementTest, CleanAllRemovesEveryLevelAndARestartBeginsAtTheOrigin) {
    Manager().GenerateScenario(
        0, [&] { Manager().GenerateScenario(1, {}, false); }, true);
    Frames(2);
    ASSERT_EQ(ChunkScenes().size(), 9u);
    // A Ref turns false once its object is destroyed, so it can be asked after the clean; the raw
    // pointers from ChunksOf could not be used then.
    std::vector<host::Ref<Chunk>> chunks;
    for (int level : {0, 1}) {
        for (Chunk* c : ChunksOf(level))
            chunks.emplace_back(c);
    }

    LogCapture log;
    int64_t calledAt = -1;
    Manager().CleanAll([&] { calledAt = host::Time::FrameCount(); });
    EXPECT_TRUE(Manager().LoadedChunkNames().empty()) << "records go at once";
    Frames(1);
    EXPECT_EQ(ChunkScenes(), Names{}) << "scenes go at the end of that frame";
    for (const auto& c : chunks)
        EXPECT_FALSE(c);
    EXPECT_EQ(calledAt, 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(Manager().GetScenarioSize(1), 4) << "sizes stay";
    EXPECT_EQ(ScenarioManager::NextChunkPosition(),
              Vector3(0, EndOf(LevelOne(), EndOf(LevelZero())), 0))
        << "positions stay";

    // The next position still stands at level 1's end, so a restart needs the reset flag to begin
    // at the origin.
    Manager().GenerateScenario(0, {}, true);
    Frames(1);
    EXPECT_EQ(ChunksOf(0).front()->GetTransform().Position(), Vector3());
}

TEST_F(PlacementTest, CleanScenarioRemovesOneLevelAndLeavesTheOtherWhole) {
    // Both levels hold instances of "M01", "M04" and "M03": cleaning either one
    // removes its own instances, whichever level was loaded first.
    for (const int cleaned : {0, 1}) {
        SCOPED_TRACE("cleaning level " + std::to_string(cleaned));
        const int kept = 1 - cleaned;
        Manager().GenerateScenario(
            0, [&] { Manager().GenerateScenario(1, {}, false); }, true);
        Frames(2);
        std::vector<host::Ref<Chunk>> keptChunks, cleanedChunks;
        for (Chunk* c : ChunksOf(kept))
            keptChunks.emplace_back(c);
        for (Chunk* c : ChunksOf(cleaned))
            cleanedChunks.emplace_back(c);
        ASSERT_EQ(keptChunks.size(), kept == 0 ? 4u : 5u);

        host::LogCapture log;
        int called = 0;
        Manager().CleanScenario(cleaned, [&] { ++called; });
        Frames(2);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(ChunkScenes(), kept == 0 ? LevelZero() : LevelOne());
        // The names just compared cannot tell two instances of "M01" apart. The references show
        // that the survivors are the very objects the kept level loaded.
        for (const auto& c : keptChunks)
            EXPECT_TRUE(c) << "a chunk of the level kept was removed";
        for (const auto& c : cleanedChunks)
            EXPECT_FALSE(c);
        EXPECT_EQ(ChunksOf(kept).size(), keptChunks.size());
        EXPECT_EQ(Manager().LoadedChunkNames().count(cleaned), 0u);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        CleanEverything();
    }
}

TEST_F(PlacementTest, AnUnknownSceneIsRecordedLoggedAndLeftOut) {
    LogCapture log;
    Manager().Configure(Loader::LOAD_SIMPLE, nullptr, false);
    Manager().ConfigureSimpleLevels({"M02", "NoSuchChunk"}, -1);
    int called = 0;
    Manager().GenerateScenario(
        1, [&] { ++called; }, true);
    // The record holds what was asked for, not what loaded: the unknown name stays in it, and the
    // callback still runs a frame later.
    EXPECT_EQ(Recorded(1), (Names{"M01", "NoSuchChunk"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "NoSuchChunk"), 1);
    Frames(1);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(ChunkScenes(), Names{"M01"});
    EXPECT_EQ(ChunksOf(1).size(), 1u);

    // A level whose chunks never registered: its record goes, nothing is unloaded.
    Manager().GenerateSceneByName(6, "NoSuchChunk", {}, false, false);
    // Drops the error logged for the request, so the count of 0 below speaks of the clean alone.
    log.Clear();
    Manager().CleanScenario(6, {});
    Frames(1);
    EXPECT_EQ(Manager().LoadedChunkNames().count(6), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no unload was asked for";
    EXPECT_EQ(ChunkScenes(), Names{"M01"});
}

TEST_F(PlacementTest, LookingUpALevelThatHasNoEntryIsLoggedAndEmpty) {
    LogCapture log;
    // Both lookups answer with an empty value and log one error of their own, so a caller can go
    // on with the result.
    EXPECT_TRUE(Manager().GetChunksForLevel(3).empty());
    EXPECT_EQ(Manager().GetScenarioSize(3), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "no chunk has registered for level 3"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "level 3 was never generated"), 1);
}

}  // namespace
}  // namespace level_streaming_test
