// Which scenes each loader requests for a level, in which order, under which
// level they are recorded, how the level size is counted, and which draws
// from the shared generator happen where.

#include <algorithm>
#include <memory>
#include <set>

#include "LevelStreamingFixture.h"
#include "host/core/Log.h"

namespace level_streaming_test {
namespace {

using host::LogCapture;
using host::LogLevel;
using host::Random;
using OBGameplay::Chunks;
using OBGameplay::ScenarioDifficulty;
using OBGameplay::ScenarioManager;
using Loader = OBGameplay::ScenarioManager::Loader;
using D = OBGameplay::ScenarioDifficulty::Difficulty;

class LoadersTest : public StreamingTest {};

// Each level runs under two loaders with settings that would alter a drawn level, to show that the
// fixed bodies take precedence over both.
TEST_F(LoadersTest, TheFirstThreeLevelsAreFixedAndDrawNothing) {
    struct Case {
        int level;
        Names requested;
        int size;
    };
    // The size leaves out the starter: level 0 requests four scenes and counts 3, level 1 requests
    // five and counts 4.
    const Case cases[] = {
        {0, {"M01", "M04", "M02", "M03"}, 3},
        {1, {"M01", "M04", "M03", "M08-Slow", "M06-Slow"}, 4},
        {2, {"M01", "M04", "M08-Med", "M03", "M06-Slow"}, 4},
    };
    for (Loader loader : {Loader::OVERRIDE_DIFFICULTY, Loader::SCALE_DIFFICULTY}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "loader " << static_cast<int>(loader) << " level " << c.level);
            auto asset = std::make_shared<ScenarioDifficulty>();
            // An asset with a single hard level, and the guarantee switched on below. If either
            // were consulted, the names, the size or the generator state would differ.
            asset->Levels = {{{D::DIFFICULTY_HARD}}};
            Manager().Configure(loader, asset, true);
            Random::Seed(77);
            const Random::State before = Random::GetState();
            Manager().GenerateScenario(c.level, {}, true);
            EXPECT_EQ(Random::GetState(), before) << "no draw and no seeding";
            // The names are recorded at the request itself; the scenes only load in the frame that
            // follows.
            EXPECT_EQ(Recorded(c.level), c.requested);
            EXPECT_EQ(Manager().GetScenarioSize(c.level), c.size);
            Frames(1);
            EXPECT_EQ(ChunkScenes(), c.requested) << "loaded in request order";
            EXPECT_EQ(ChunksOf(c.level).size(), c.requested.size());
            // The next loader asks for the same levels again, so records and chunks from this
            // round must be gone first.
            Manager().CleanAll({});
            Frames(1);
        }
    }
}

// The draws of the scaled loader as the design orders them: the slots (and
// their shuffle) from the generator as it stands, then the seeding, the
// guarantee position, and one pick per slot among all but a bucket's last.
struct Scaled {
    // Kept uncapped, as the manager stores them: a slot can be above 4, and the cap applies only
    // when a bucket is chosen.
    std::vector<int32_t> slots;
    Names requested;
    int size = 0;
};
// A model of the scaled loader that uses the same shared generator. The order of its draws is the
// rule under test, since one draw more, less or earlier changes those after it.
Scaled DrawScaled(int level, bool assure) {
    Scaled out;
    const int n = level >= 5 ? 4 : 3;
    const int t = level / 3;
    for (int i = 0; i < n; ++i)
        out.slots.push_back(std::max(0, Random::Range(t - 2, t + 1)));
    // A shuffle from the end that takes n - 1 draws: with four slots, k comes from 0 to 3, then 0
    // to 2, then 0 to 1.
    for (int m = n; m > 1;) {
        const int k = Random::Range(0, m);
        --m;
        std::swap(out.slots[m], out.slots[k]);
    }
    // Slots depend on the state the caller left behind, but everything after this line depends on
    // the level alone; level 20 seeds with 380.
    Random::Seed(level + 360);
    // Drawn only when asked for, so switching the guarantee on also shifts the picks that follow.
    // The value -1 matches no slot.
    const int guarantee = assure ? Random::Range(0, n) : -1;
    out.requested.push_back("M01");
    for (int i = 0; i < n; ++i) {
        // The guaranteed slot counts twice but still requests one scene: four slots give a size of
        // 5, with four scenes after the starter.
        if (i == guarantee)
            ++out.size;
        const Names& bucket = Chunks::ChunksByDifficulty[std::min(out.slots[i], 4)];
        // With an exclusive bound of size - 1 the last scene is out of reach: 13 hard scenes give
        // indices 0 to 11, never 12.
        out.requested.push_back(bucket[Random::Range(0, static_cast<int>(bucket.size()) - 1)]);
        ++out.size;
    }
    return out;
}

TEST_F(LoadersTest, ScaledLevelsDrawSlotsBeforeTheSeedingThenPickPerSlot) {
    for (int level : {3, 4, 5, 7, 11, 14, 20, 31}) {
        for (bool assure : {false, true}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " assure " << assure);
            Random::Seed(1000 + level);
            const Scaled expected = DrawScaled(level, assure);
            const Random::State after = Random::GetState();

            Manager().Configure(Loader::SCALE_DIFFICULTY, nullptr, assure);
            // Back to the seed the model started from, so both runs see the same sequence.
            Random::Seed(1000 + level);
            Manager().GenerateScenario(level, {}, true);
            EXPECT_EQ(Manager().DifficultyArray(), expected.slots);
            EXPECT_EQ(Recorded(level), expected.requested);
            EXPECT_EQ(Manager().GetScenarioSize(level), expected.size);
            // The seeding wipes out earlier state, so this comparison covers the draws after it,
            // while the slot values above cover those before it.
            EXPECT_EQ(Random::GetState(), after) << "no other draw";
            CleanEverything();
        }
    }
}

TEST_F(LoadersTest, ScaledSlotsRiseWithTheLevel) {
    struct Case {
        int level, slots, low, high;
    };
    // The bounds are t - 2 and t for t = level / 3, not below 0 and not capped: level 9 has t = 3
    // and gives 1 to 3, level 40 has t = 13 and gives 11 to 13.
    const Case cases[] = {{3, 3, 0, 1},  {4, 3, 0, 1},   {5, 4, 0, 1},  {6, 4, 0, 2},
                          {8, 4, 0, 2},  {9, 4, 1, 3},   {12, 4, 2, 4}, {14, 4, 2, 4},
                          {18, 4, 4, 6}, {40, 4, 11, 13}};
    Manager().Configure(Loader::SCALE_DIFFICULTY, nullptr, false);
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        // Forty seeds with three or four slots each make at least 120 draws per level, enough for
        // both ends of a three-value range to turn up.
        for (int seed = 0; seed < 40; ++seed) {
            Random::Seed(seed);
            Manager().GenerateScenario(c.level, {}, true);
            const auto& slots = Manager().DifficultyArray();
            ASSERT_EQ(static_cast<int>(slots.size()), c.slots) << "level " << c.level;
            seen.insert(slots.begin(), slots.end());
        }
        EXPECT_EQ(*seen.begin(), c.low) << "level " << c.level;
        EXPECT_EQ(*seen.rbegin(), c.high) << "level " << c.level;
    }
}

// At level 20, t is 6, so slots are 4 to 6 and all of them end up in bucket 4. The starting seed
// can therefore change the slots but not the scenes.
TEST_F(LoadersTest, Level20TakesFourHardScenesButNeverTheBucketsLast) {
    Manager().Configure(Loader::SCALE_DIFFICULTY, nullptr, false);
    const Names& hard = Chunks::ChunksByDifficulty[4];
    Names first;
    for (int seed : {0, 1, 99, 12345}) {
        Random::Seed(seed);
        Manager().GenerateScenario(20, {}, true);
        const Names requested = Recorded(20);
        ASSERT_EQ(requested.size(), 5u);
        EXPECT_EQ(requested[0], "M01");
        for (size_t i = 1; i < requested.size(); ++i) {
            auto at = std::find(hard.begin(), hard.end(), requested[i]);
            // The first half guards the second: at + 1 is only formed when the name was found, and
            // it equals end() for the bucket's last scene.
            EXPECT_TRUE(at != hard.end() && at + 1 != hard.end()) << requested[i];
        }
        EXPECT_EQ(Manager().GetScenarioSize(20), 4);
        // Every slot is bucket 4 and the picks follow the level's own seed.
        if (first.empty())
            first = requested;
        EXPECT_EQ(requested, first) << "seed " << seed;
        CleanEverything();
    }
}

TEST_F(LoadersTest, DifficultyAssetPicksAnySceneOfEachListedBucketAndSkipsBadOnes) {
    auto asset = std::make_shared<ScenarioDifficulty>();
    // Levels 3 and 40 both lie past this two-entry list and use its second entry. The values 7 and
    // -1 are no buckets and must be skipped without a draw, or the later picks would shift.
    asset->Levels = {
        {{D::DIFFICULTY_EASY}},
        {{D::DIFFICULTY_MEDIUM_HARD, static_cast<D>(7), D::DIFFICULTY_HARD, static_cast<D>(-1),
          D::DIFFICULTY_EASY_MEDIUM}},
    };
    Manager().Configure(Loader::OVERRIDE_DIFFICULTY, asset, true);
    for (int level : {3, 40}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        // Level 3 and beyond use the last entry; picks range over whole buckets.
        Random::Seed(level + 360);
        Names expected = {"M01"};
        for (int bucket : {3, 4, 1}) {
            const Names& names = Chunks::ChunksByDifficulty[bucket];
            // The bound is the full size here, so unlike the scaled loader this one can pick a
            // bucket's last scene.
            expected.push_back(names[Random::Range(0, static_cast<int>(names.size()))]);
        }
        const Random::State after = Random::GetState();

        // An unrelated seed, so the expected names can only come from the loader's own seeding
        // with level + 360.
        Random::Seed(5);
        LogCapture log;
        Manager().GenerateScenario(level, {}, true);
        EXPECT_EQ(Recorded(level), expected);
        EXPECT_EQ(Random::GetState(), after);
        EXPECT_EQ(Manager().GetScenarioSize(level), 0) << "this loader does not count";
        EXPECT_EQ(log.Count(LogLevel::Error, "bucket index 7 is outside 0 to 4; slot skipped"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "bucket index -1 is outside 0 to 4; slot skipped"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    // Below 0 there is nothing to take from the asset: the level builds its starter only.
    LogCapture log;
    Manager().GenerateScenario(-2, {}, true);
    EXPECT_EQ(Recorded(-2), Names{"M01"});
    EXPECT_EQ(log.Count(LogLevel::Error, "level index -2 is below 0"), 1);
}

TEST_F(LoadersTest, DifficultyLoaderWithoutAUsableAssetBuildsTheStarterOnly) {
    auto empty = std::make_shared<ScenarioDifficulty>();
    struct Case {
        host::AssetRef<ScenarioDifficulty> asset;
        int errors;
    };
    // Having no asset is accepted silently, while an asset with an empty list is reported once.
    // Both leave just the starter.
    const Case cases[] = {{nullptr, 0}, {empty, 1}};
    for (const Case& c : cases) {
        Manager().Configure(Loader::OVERRIDE_DIFFICULTY, c.asset, false);
        // 365 is level 5 + 360. The generator is then set to another seed, so ending in this state
        // proves the loader seeded it.
        Random::Seed(365);
        const Random::State seeded = Random::GetState();
        Random::Seed(1);
        LogCapture log;
        Manager().GenerateScenario(5, {}, true);
        EXPECT_EQ(Random::GetState(), seeded) << "seeded all the same, nothing drawn";
        EXPECT_EQ(Recorded(5), Names{"M01"});
        EXPECT_EQ(Manager().GetScenarioSize(5), 0);
        EXPECT_EQ(log.Count(LogLevel::Error, "has no levels"), c.errors);
        Frames(1);
        EXPECT_EQ(ChunksOf(5).size(), 1u);
        Manager().CleanAll({});
        Frames(1);
    }
}

const Names kTen = {"M01",          "M02",          "M03",          "M04",          "M05",
                    "M01-DoorOpen", "M02-DoorOpen", "M03-DoorOpen", "M04-DoorOpen", "M05-DoorOpen"};

TEST_F(LoadersTest, SimpleLevelsCycleOrRepeatTheLast) {
    struct Case {
        int buffer, level, entry, recordedUnder;
    };
    // Levels 0 to 9 use their own entry. Past the table, a buffer of 4 cycles through entries 6 to
    // 9: level 19 gives 6 + (19 - 10) % 4 = 7. A buffer of 20 is cut to the 10 entries, and -1
    // stays on entry 9.
    const Case cases[] = {
        {4, 3, 3, 3},   {4, 9, 9, 9},   {4, 10, 6, 10},  {4, 13, 9, 13},
        {4, 14, 6, 14}, {4, 19, 7, 19}, {10, 25, 5, 25}, {20, 25, 5, 25},
        {1, 15, 9, 15}, {-1, 12, 9, 9}, {-1, 100, 9, 9}, {-1, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "buffer " << c.buffer << " level " << c.level);
        Manager().Configure(Loader::LOAD_SIMPLE, nullptr, true);
        Manager().ConfigureSimpleLevels(kTen, c.buffer);
        Random::Seed(3);
        const Random::State before = Random::GetState();
        LogCapture log;
        Manager().GenerateScenario(c.level, {}, true);
        EXPECT_EQ(Random::GetState(), before);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        const std::string expected = kTen[c.entry];
        // Only the buffer of -1 splits the record: level 12 keeps the starter under 12, while the
        // repeated scene is recorded under its table index, 9.
        if (c.recordedUnder == c.level) {
            EXPECT_EQ(Recorded(c.level), (Names{"M01", expected}));
        } else {
            EXPECT_EQ(Recorded(c.level), Names{"M01"}) << "the starter keeps the level's index";
            EXPECT_EQ(Recorded(c.recordedUnder), Names{expected});
        }
        EXPECT_EQ(Manager().GetScenarioSize(c.level), 0) << "this loader does not count";
        Frames(1);
        EXPECT_EQ(ChunkScenes(), (Names{"M01", expected}));
        EXPECT_EQ(ChunksOf(c.level).size(), 2u) << "chunks register under the level asked for";
        Manager().CleanAll({});
        Frames(1);
        EXPECT_EQ(ChunkScenes(), Names{}) << "a clean finds the names where they were recorded";
    }
}

TEST_F(LoadersTest, SimpleLoaderRefusesAnEmptyTableOrABadBuffer) {
    struct Case {
        bool catalogue;  // the catalogue's own table, which is empty
        Names table;
        int buffer, level;
        const char* error;
    };
    // A buffer below 1 matters only past the end of the table, hence level 12 with ten entries. An
    // empty table is refused at any level, even with a buffer of -1.
    const Case cases[] = {
        {true, {}, 0, 0, "LOAD_SIMPLE has no simple levels; level 0 gets the starter chunk only"},
        {false, {}, -1, 7, "LOAD_SIMPLE has no simple levels; level 7"},
        {false, kTen, 0, 12, "looped-level buffer 0 (it must be 1 or more)"},
        {false, kTen, -2, 12, "looped-level buffer -2 (it must be 1 or more)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Manager().Configure(Loader::LOAD_SIMPLE, nullptr, false);
        // This case has to come first: the manager is kept between cases, and
        // ConfigureSimpleLevels replaces the table it started with.
        if (c.catalogue) {
            EXPECT_TRUE(Manager().SimpleLevels().empty());
        } else {
            Manager().ConfigureSimpleLevels(c.table, c.buffer);
        }
        LogCapture log;
        Manager().GenerateScenario(c.level, {}, true);
        EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        // A single record means that nothing was stored under another level, and also that the
        // previous case was fully cleaned.
        EXPECT_EQ(Manager().LoadedChunkNames().size(), 1u);
        EXPECT_EQ(Recorded(c.level), Names{"M01"});
        CleanEverything();
    }
}

TEST_F(LoadersTest, LoopedLevelRepeatsTheLastEntriesOfTheTable) {
    Manager().ConfigureSimpleLevels(kTen, 4);
    EXPECT_EQ(Manager().LoppedLevelBuffer(), 4);
    // Level 1001 is 991 past the table and 991 % 4 = 3, so it lands on entry 6 + 3 = 9.
    const std::pair<int, int> cases[] = {{10, 6}, {11, 7}, {12, 8}, {13, 9}, {14, 6}, {1001, 9}};
    for (auto [level, entry] : cases)
        EXPECT_EQ(Manager().GetLoopedLevel(level), entry) << level;

    Manager().ConfigureSimpleLevels(kTen, 25);
    EXPECT_EQ(Manager().LoppedLevelBuffer(), 10) << "never more than the table";
    // With the buffer cut to 10 the cycle covers the whole table: (23 - 10) % 10 = 3.
    EXPECT_EQ(Manager().GetLoopedLevel(23), 3);

    // LOAD_SIMPLE accepts -1 as "repeat the last entry", but this method refuses it like 0,
    // returning -1 and logging an error.
    for (int buffer : {0, -1}) {
        Manager().ConfigureSimpleLevels(kTen, buffer);
        LogCapture log;
        EXPECT_EQ(Manager().GetLoopedLevel(12), -1);
        EXPECT_EQ(log.Count(LogLevel::Error, "it must be 1 or more"), 1);
    }
}

}  // namespace
}  // namespace level_streaming_test
