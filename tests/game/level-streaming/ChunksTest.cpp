// The chunk catalogue, the chunk scenes it names, and the reflected names of
// the level-streaming types as scene and asset files use them.

#include <climits>
#include <fstream>
#include <set>
#include <sstream>

#include "LevelStreamingFixture.h"
#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/GateChunk.h"
#include "game/core-gameplay/GateColour.h"
#include "host/core/Log.h"
#include "host/physics/PhysicsWorld.h"

namespace level_streaming_test {
namespace {

using host::LogCapture;
using host::LogLevel;
using host::Vector3;
using OBGameplay::Chunk;
using OBGameplay::Chunks;
using OBGameplay::ScenarioDifficulty;
using OBGameplay::ScenarioManager;

// The bucket sizes matter beyond bookkeeping, because a scaled pick draws an index from the size.
// Adding or moving a scene shifts the picks of every scaled level that uses that bucket.
TEST(ChunksTest, BucketSizesAndTheLastSceneOfTheHardBucket) {
    const size_t sizes[] = {5, 4, 10, 4, 13};
    // Stops the test here if the count is wrong, as the loop and the check below index buckets 0
    // to 4.
    ASSERT_EQ(Chunks::ChunksByDifficulty.size(), 5u);
    for (size_t b = 0; b < 5; ++b)
        EXPECT_EQ(Chunks::ChunksByDifficulty[b].size(), sizes[b]) << b;
    // The scaled loader never picks it, so it decides what level 20 can hold.
    EXPECT_EQ(Chunks::ChunksByDifficulty[4].back(), "M05-DoorOpen");
    EXPECT_TRUE(Chunks::SimpleLevels.empty());
    EXPECT_EQ(Chunks::StarterChunk, "M01");
    EXPECT_TRUE(Chunks::FinalChunk.empty());
    EXPECT_TRUE(Chunks::InBetweenChunk.empty());
}

// The size steps from 3 to 4 between levels 4 and 5 and stays there. A negative level gets the
// smallest size and INT_MAX the largest, so no level index falls outside the table.
TEST(ChunksTest, LevelSizeClampsToTheSizeTable) {
    const std::pair<int, int> cases[] = {{0, 3}, {2, 3},  {4, 3},    {5, 4},       {8, 4},
                                         {9, 4}, {10, 4}, {1000, 4}, {INT_MAX, 4}, {-1, 3}};
    for (auto [level, size] : cases) {
        EXPECT_EQ(ScenarioManager::GetLevelSize(level), size) << "level " << level;
    }
}

// The chunk scenes hold the jump loop's components too.
class ChunkScenesTest : public StreamingTest {
protected:
    ChunkScenesTest() { RegisterCoreGameplayTypes(); }
    host::PhysicsWorld& physics = *engine.Physics();
};

// Compares the catalogue with the spacing table first, then loads each scene and checks that its
// end point, gate and marker agree with that table.
TEST_F(ChunkScenesTest, EveryCatalogueNameIsAChunkSceneWithAGateAndItsFamilySpacing) {
    // A set, because buckets share scenes: their 5 + 4 + 10 + 4 + 13 = 36 entries come from only
    // 22 names. The starter is added by hand since it is a field of its own.
    std::set<std::string> named = {std::string(Chunks::StarterChunk)};
    for (const auto& bucket : Chunks::ChunksByDifficulty)
        named.insert(bucket.begin(), bucket.end());
    for (const auto& body : Chunks::LevelOverride)
        named.insert(body.begin(), body.end());
    std::set<std::string> authored;
    for (const auto& [name, spacing] : ChunkSpacing())
        authored.insert(name);
    // Equality fails in both directions: for a catalogue name without a spacing, which EndOf could
    // not look up, and for a spacing no table refers to.
    EXPECT_EQ(named, authored) << "the catalogue names exactly the 22 authored chunk scenes";

    // Opened before the first load so that the check after the loop sees what every load logged,
    // warnings included.
    LogCapture log;
    for (const auto& [name, spacing] : ChunkSpacing()) {
        // Additive, so the scenes pile up and each is checked with the earlier ones still loaded.
        // The scene comes back at once, so no frame has to run.
        host::Scene* scene = scenes.LoadSceneNow(name, host::LoadSceneMode::Additive);
        ASSERT_TRUE(scene) << name;
        ASSERT_EQ(scene->roots.size(), 1u) << name;
        Chunk* chunk = scene->roots[0]->GetComponent<Chunk>();
        ASSERT_TRUE(chunk) << name;
        EXPECT_EQ(chunk->EndPoint(), Vector3(0, spacing, 0)) << name;
        host::Transform* gateObject = chunk->GetTransform().Find("Gate");
        ASSERT_TRUE(gateObject) << name << " has a Gate child";
        std::vector<Gate*> gates;
        scene->roots[0]->GetComponentsInChildren(gates, true);
        // Exactly one gate in the whole hierarchy, and the next check ties it to the child named
        // "Gate", so a second gate elsewhere in the chunk would fail.
        ASSERT_EQ(gates.size(), 1u) << name << " holds exactly one gate";
        EXPECT_EQ(gates[0], gateObject->GetGameObject().GetComponent<Gate>()) << name;
        // The gate sits at the chunk's end, where the next chunk starts.
        EXPECT_EQ(gateObject->LocalPosition(), Vector3(0, spacing, 0)) << name;
        const GateChunk* marker = scene->roots[0]->GetComponent<GateChunk>();
        ASSERT_TRUE(marker) << name;
        // Compared by pointer: with many chunk scenes loaded together, the marker must refer to
        // the gate and chunk of its own scene and not to another's.
        EXPECT_EQ(marker->GetGate(), gates[0]) << name;
        EXPECT_EQ(marker->GetChunk(), chunk) << name;
        EXPECT_TRUE(scene->roots[0]->GetComponent<GateColour>()) << name;
    }
    for (const host::LogEntry& entry : log.Entries()) {
        if (entry.level != LogLevel::Info)
            ADD_FAILURE() << "loading the chunk scenes logged: " << entry.message;
    }
}

// Scene and asset files naming the types, fields and enum values.
class RegistrationTest : public StreamingTest {
protected:
    // The folders are made first because an ofstream does not create them. The stream is a
    // temporary, so the file is closed and complete when the statement ends.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir.Path() / path).parent_path());
        std::ofstream(dir.Path() / path) << text;
    }
    testing_support::TempDir dir;
};

// Three files go through the loader: a difficulty asset, a scene whose manager refers to it, and a
// chunk scene. A renamed field, type or enum value would show up as an error or a wrong value
// here.
TEST_F(RegistrationTest, FilesConfigureTheManagerTheDifficultyAssetAndChunks) {
    Write("difficulty/Test.json",
          R"({"type": "ScenarioDifficulty", "fields": {"Levels": [
                {"m_chunkDifficulties": ["DIFFICULTY_HARD", "DIFFICULTY_EASY"]},
                {"m_chunkDifficulties": ["DIFFICULTY_EASY_MEDIUM", "DIFFICULTY_MEDIUM",
                                         "DIFFICULTY_MEDIUM_HARD"]}]}})");
    Write("scenes/Streamer.json",
          R"({"objects": [{"name": "Streamer", "components": [{"type": "ScenarioManager",
                "fields": {"m_loader": "SCALE_DIFFICULTY", "m_difficultyOverride": "difficulty/Test",
                           "m_assureEveryChunk": true, "m_loopedLevelbuffer": -1}}]}]})");
    // The three end point coordinates differ, so a swapped or dropped axis would be noticed.
    Write("scenes/Tall.json",
          R"({"objects": [{"name": "Tall", "components": [{"type": "Chunk",
                "fields": {"m_endPoint": [1, 10, 2], "m_helperLinesOffset": [4, 0, 0],
                           "m_drawGizmos": false}}], "children": [{"name": "Gate"}]}]})");
    // The root moves only once the files exist. From here on the shipped chunk scenes are out of
    // reach, and the base fixture's constructor sets the default root again for the next test.
    host::SetAssetsRoot(dir.Path());
    LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("Streamer", host::LoadSceneMode::Additive));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    ScenarioManager& manager = Manager();
    // Manager() creates a manager when there is none, so the name shows that the scene's own
    // object was found and not a new one made.
    EXPECT_EQ(manager.GetGameObject().GetName(), "Streamer") << "the scene's manager is the one";
    ASSERT_TRUE(manager.ScenarioDifficulty());
    using D = ScenarioDifficulty::Difficulty;
    const auto& levels = manager.ScenarioDifficulty()->Levels;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].m_chunkDifficulties,
              (std::vector<D>{D::DIFFICULTY_HARD, D::DIFFICULTY_EASY}));
    EXPECT_EQ(levels[1].m_chunkDifficulties,
              (std::vector<D>{D::DIFFICULTY_EASY_MEDIUM, D::DIFFICULTY_MEDIUM,
                              D::DIFFICULTY_MEDIUM_HARD}));
    EXPECT_EQ(manager.LoppedLevelBuffer(), -1);

    // The scaled loader with the guarantee: 4 slots plus one.
    manager.GenerateScenario(20, {}, true);
    // The count is known as soon as the level is requested: level 20 has 4 slots and the guarantee
    // adds 1. No frame is needed for it.
    EXPECT_EQ(manager.GetScenarioSize(20), 5);

    manager.GenerateSceneByName(21, "Tall", {}, true, false);
    Frames(1);
    ASSERT_EQ(ChunksOf(21).size(), 1u);
    EXPECT_EQ(ChunksOf(21)[0]->EndPoint(), Vector3(1, 10, 2));
    // The next position equals Tall's own end point, so the chunk was placed at the origin and the
    // request for level 20 did not move it.
    EXPECT_EQ(ScenarioManager::NextChunkPosition(), Vector3(1, 10, 2));
}

TEST_F(RegistrationTest, ChunkScenesAreReadOnQuietFramesAndMissingOnesNamedOnce) {
    Write("scenes/Streamer.json",
          R"({"objects": [{"name": "Streamer", "components": [{"type": "ScenarioManager"}]}]})");
    // The root's name marks this version of the file, so the test can tell later which text was
    // read.
    Write("scenes/M01.json", R"({"objects": [{"name": "AsReadFirst"}]})");
    host::SetAssetsRoot(dir.Path());
    LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("Streamer", host::LoadSceneMode::Additive));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "missing chunk scenes are not errors at start";
    const std::string prefix = "the chunk tables name scenes that are not there: ";
    ASSERT_EQ(log.Count(LogLevel::Warning, prefix), 1);
    std::set<std::string> named;
    for (const host::LogEntry& entry : log.Entries()) {
        const size_t at = entry.message.find(prefix);
        if (at == std::string::npos)
            continue;
        std::stringstream list(entry.message.substr(at + prefix.size()));
        // Splitting at commas leaves a leading space: " M04" has its first other character at
        // index 1, which gives "M04".
        for (std::string name; std::getline(list, name, ',');)
            named.insert(name.substr(name.find_first_not_of(' ')));
    }
    EXPECT_TRUE(named.count("M04")) << "the warning names what is missing";
    EXPECT_TRUE(named.count("M05-DoorOpen"));
    EXPECT_FALSE(named.count("M01")) << "a present scene is not named";
    // Scenes without a file are left off the unread list too, so only M01 waits for a quiet frame.
    EXPECT_EQ(Manager().UnreadScenes(), Names{"M01"}) << "nothing is read at start";
    EXPECT_FALSE(scenes.IsPreloaded("M01"));

    // The first frame that loads nothing reads it; a later load copies what was read then.
    Frames(1);
    EXPECT_TRUE(Manager().UnreadScenes().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, prefix), 1) << "named once";
    // The file changes on disk after the read. Getting the old root name back proves that the load
    // did not open the file again.
    Write("scenes/M01.json", R"({"objects": [{"name": "ChangedLater"}]})");
    host::Scene* starter = scenes.LoadSceneNow("M01", host::LoadSceneMode::Additive);
    ASSERT_TRUE(starter);
    ASSERT_EQ(starter->roots.size(), 1u);
    EXPECT_EQ(starter->roots[0]->GetName(), "AsReadFirst");
    EXPECT_EQ(scenes.PrefetchPending(), 0u)
        << "what the worker parsed and no scene took went with the last read";
}

// When the shipped chunk scenes are read: a level's when it is asked for (and, before the
// first frame, the next fixed level's), the rest one per frame that loads nothing.
class ChunkReadingTest : public StreamingTest {
protected:
    std::set<std::string> Unread() {
        return {Manager().UnreadScenes().begin(), Manager().UnreadScenes().end()};
    }
};

TEST_F(ChunkReadingTest, ALevelIsReadWhenAskedForAndTheRestOnFramesThatLoadNothing) {
    ScenarioManager& manager = Manager();
    std::set<std::string> all;
    for (const auto& [name, spacing] : ChunkSpacing())
        all.insert(name);
    EXPECT_EQ(Unread(), all) << "nothing is read at start-up by itself";

    manager.GenerateScenario(0, {}, true);  // as the game asks before its first frame
    // Levels 0 and 1 share M01, M04 and M03, so their 4 and 5 entries make 6 distinct scenes,
    // which leaves 22 - 6 = 16 for the quiet frames.
    std::set<std::string> firstLevels(LevelZero().begin(), LevelZero().end());
    firstLevels.insert(LevelOne().begin(), LevelOne().end());
    for (const std::string& name : all) {
        EXPECT_EQ(scenes.IsPreloaded(name), firstLevels.count(name) == 1) << name;
        EXPECT_EQ(Unread().count(name), firstLevels.count(name) == 1 ? 0u : 1u) << name;
    }

    Frames(1);  // creates level 0: nothing more is read in that frame
    EXPECT_EQ(ChunkScenes(), LevelZero());
    size_t left = Unread().size();
    EXPECT_EQ(left, all.size() - firstLevels.size());
    // The assertion inside also bounds the loop: a frame that reads nothing, or more than one
    // scene, ends the test instead of letting it spin.
    while (left > 0) {
        Frames(1);
        ASSERT_EQ(Unread().size(), left - 1) << "one scene per quiet frame";
        --left;
    }
    for (const std::string& name : all)
        EXPECT_TRUE(scenes.IsPreloaded(name)) << name;
    EXPECT_EQ(scenes.PrefetchPending(), 0u)
        << "what the worker parsed and no scene took went with the last read";

    // A level asked for in a frame is not joined by a quiet-frame read; a request of
    // scenes already read reads nothing.
    manager.GenerateScenario(1, {}, false);
    Frames(1);
    // Repeated scenes count each time, so this is 4 + 5 = 9 even though both levels hold M01, M04
    // and M03.
    EXPECT_EQ(ChunkScenes().size(), LevelZero().size() + LevelOne().size());
}

TEST_F(ChunkReadingTest, ASceneAskedForBeforeItIsReadIsReadThenAndLoadsTheSame) {
    ScenarioManager& manager = Manager();
    // A copy, because the request below takes the name off the list it comes from.
    const std::string late = manager.UnreadScenes().back();
    ASSERT_FALSE(scenes.IsPreloaded(late));
    LogCapture log;
    // Counted after the manager exists and before the request, so the difference holds only what
    // the request created.
    const size_t before = engine.AllGameObjects().size();
    manager.GenerateSceneByName(7, late, {}, true, false);
    EXPECT_TRUE(scenes.IsPreloaded(late)) << "read in the frame that asks for it";
    EXPECT_EQ(Unread().count(late), 0u);
    Frames(1);
    ASSERT_EQ(ChunksOf(7).size(), 1u) << late;
    EXPECT_EQ(ScenarioManager::NextChunkPosition().y, EndOf({late})) << late;
    const size_t objects = engine.AllGameObjects().size() - before;
    EXPECT_GT(objects, 1u);

    // Once every scene is read, the same request builds the same.
    CleanEverything();
    while (!manager.UnreadScenes().empty())
        Frames(1);
    // A new baseline, taken after the clean and the remaining reads, so neither can distort the
    // comparison with the first build.
    const size_t base = engine.AllGameObjects().size();
    manager.GenerateSceneByName(8, late, {}, true, false);
    Frames(1);
    ASSERT_EQ(ChunksOf(8).size(), 1u);
    EXPECT_EQ(ScenarioManager::NextChunkPosition().y, EndOf({late}));
    EXPECT_EQ(engine.AllGameObjects().size() - base, objects) << late;
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace level_streaming_test
