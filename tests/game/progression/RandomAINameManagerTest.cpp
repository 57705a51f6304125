// The opponent names: the authored lists as shipped, the shared cursor and
// its wrap-around, and the shuffle with and without reseeding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RankingFixture.h"
#include "game/progression/ranking/RandomAINameManager.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/data/DataFiles.h"
#include "support/TestSupport.h"

namespace {

using Names = std::vector<std::string>;

// The lists and the cursor are static, so they are reset before and after each test to keep its
// calls from moving another test's starting point. The fresh member is constructed before the
// constructor body runs, so the new run has begun when the reset happens.
class RandomAINameManagerTest : public ::testing::Test {
protected:
    RandomAINameManagerTest() { RandomAINameManager::ResetForNewRun(); }
    ~RandomAINameManagerTest() override { RandomAINameManager::ResetForNewRun(); }
    // Copies the half-open range from, to: Slice(list, 62, 83) holds 21 names, entries 62 to 82.
    // Neighbouring slices can therefore share a bound without overlapping.
    static Names Slice(const Names& list, size_t from, size_t to) {
        return Names(list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(to));
    }
    ranking_test::FreshRun fresh;
};

TEST_F(RandomAINameManagerTest, TheFullListHoldsItsNamesInOrder) {
    const Names& list = RandomAINameManager::NameList();
    // An ASSERT because the entries below are indexed without a check, up to 254.
    ASSERT_EQ(list.size(), 255u);
    struct Entry {
        size_t index;
        const char* name;
    };
    // Many rows sit in pairs on both sides of a change of script, such as 61 and 62 or 81 and 82,
    // so a name lost or added earlier in the list shifts them and is noticed. Entry 68 keeps its
    // trailing space, and 206 and 207 hold the same name twice.
    const Entry entries[] = {
        {0, "Aiden"},
        {61, "Zach"},
        {62, "\u5f20\u4f1f"},
        {68, "\u674e\u519b "},
        {81, "\u5218\u6770"},
        {82, "\u306f\u308b\u3068"},
        {92, "\u3044\u3064\u304d"},
        {93, "\ubbfc\uc900"},
        {102, "\ub3d9\ud604"},
        {103, "Baller"},
        {126, "Wiz"},
        {127, "Abigail"},
        {187, "Zoe"},
        {188, "\u738b\u82b3"},
        {206, "\u738b\u79c0\u5170"},
        {207, "\u738b\u79c0\u5170"},
        {208, "\u306f\u306a"},
        {219, "\uc11c\uc5f0"},
        {228, "\uc724\uc11c"},
        {229, "Blaze"},
        {252, "Venus"},
        {253, "Manuel"},
        {254, "Haruto"},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(list[e.index], e.name) << "entry " << e.index;
    // Duplicates belong to the list; removing them would change its length and every later index.
    EXPECT_EQ(std::count(list.begin(), list.end(), "Jordan"), 2);
    EXPECT_EQ(std::count(list.begin(), list.end(), "\u3072\u306a\u305f"), 2);
}

TEST_F(RandomAINameManagerTest, TheRestrictedListIsLatinNamesThenAHundredHandles) {
    const Names& list = RandomAINameManager::NameList();
    const Names& restricted = RandomAINameManager::NameListRestricted();
    ASSERT_EQ(restricted.size(), 270u);
    EXPECT_EQ(Slice(restricted, 0, 62), Slice(list, 0, 62));
    // The short names start at 106 here, so the full list's entries 103 to 105 are left out. The
    // four shared parts have 62, 21, 61 and 26 names, 170 together, and the hundred handles bring
    // the total to 270.
    EXPECT_EQ(Slice(restricted, 62, 83), Slice(list, 106, 127));
    EXPECT_EQ(Slice(restricted, 83, 144), Slice(list, 127, 188));
    EXPECT_EQ(Slice(restricted, 144, 170), Slice(list, 229, 255));
    const Names handles = Slice(restricted, 170, 270);
    for (const char* h : {"Potato", "Banana", "WinterDragon", "1995", "&*\u00a3$^"})
        EXPECT_EQ(std::count(handles.begin(), handles.end(), h), 1) << h;
    // Two handles end in a comma that is part of the name. The empty check comes first because
    // back() on an empty string is undefined.
    EXPECT_EQ(std::count_if(handles.begin(), handles.end(),
                            [](const std::string& h) { return !h.empty() && h.back() == ','; }),
              2);
}

TEST_F(RandomAINameManagerTest, NamesComeInTurnAndWrapAround) {
    const Names list = RandomAINameManager::NameList();
    // Despite its name, the call draws nothing at random: it returns the entry at the cursor and
    // moves on by one. The 255th call already puts the cursor back to 0, so it does not rest at
    // 255.
    for (size_t call = 0; call < 255; ++call)
        ASSERT_EQ(RandomAINameManager::GetRandomName(), list[call]) << "call " << call + 1;
    EXPECT_EQ(RandomAINameManager::CurrentIndex(), 0);
    EXPECT_EQ(RandomAINameManager::GetRandomName(), list[0]) << "the 256th call";
}

TEST_F(RandomAINameManagerTest, BothListsShareTheCursor) {
    const Names list = RandomAINameManager::NameList();
    const Names restricted = RandomAINameManager::NameListRestricted();
    struct Call {
        bool restricted;
        const std::string& expected;
        int cursorAfter;
    };
    // Past the full list's end the cursor stays valid for both lists.
    for (int i = 0; i < 258; ++i)
        RandomAINameManager::GetRandomNameRestricted();
    ASSERT_EQ(RandomAINameManager::CurrentIndex(), 258);
    // The rows run in order, each from the cursor the one above left. At 259 the full list has no
    // such entry, so the read takes 259 % 255 = 4. The step afterwards does not continue from 4:
    // 260 is past the end of that list, so the cursor goes to 0 and not to 5.
    const Call calls[] = {
        {true, restricted[258], 259},
        {false, list[259 % 255], 0},
        {true, restricted[0], 1},
        {false, list[1], 2},
    };
    for (const Call& c : calls) {
        const std::string name = c.restricted ? RandomAINameManager::GetRandomNameRestricted()
                                              : RandomAINameManager::GetRandomName();
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(RandomAINameManager::CurrentIndex(), c.cursorAfter);
    }
}

TEST_F(RandomAINameManagerTest, ShufflingWithASeedGivesTheSameOrderInEveryRun) {
    // Resetting first makes each shuffle start from the authored order; without it the second
    // would shuffle an already shuffled list. The returned pair holds copies, so later resets
    // cannot change the results.
    auto firstShuffle = [](int priorSeed) {
        RandomAINameManager::ResetForNewRun();
        host::Random::Seed(priorSeed);
        RandomAINameManager::ShuffleList(7);
        return std::pair{RandomAINameManager::NameList(),
                         RandomAINameManager::NameListRestricted()};
    };
    const auto a = firstShuffle(1);
    const host::Random::State afterA = host::Random::GetState();
    const auto b = firstShuffle(12345);
    EXPECT_EQ(a, b);
    // Equal states mean that both runs seeded the generator with 7 and then drew equally often,
    // whatever seed was set before. Code that draws after a seeded shuffle therefore continues
    // from this state.
    EXPECT_EQ(host::Random::GetState(), afterA) << "the shared generator is reseeded for everyone";
    RandomAINameManager::ResetForNewRun();
    EXPECT_NE(a.first, RandomAINameManager::NameList()) << "the shuffle changed the order";
    // Sorting both copies compares the names with their counts and ignores the order.
    Names sorted = a.first, original = RandomAINameManager::NameList();
    std::sort(sorted.begin(), sorted.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(sorted, original) << "every name is kept, duplicates too";
}

TEST_F(RandomAINameManagerTest, ShufflingWithoutASeedUsesTheGeneratorAsItStands) {
    auto shuffleAfter = [](int priorSeed, int newSeed) {
        RandomAINameManager::ResetForNewRun();
        host::Random::Seed(priorSeed);
        RandomAINameManager::ShuffleList(newSeed);
        return RandomAINameManager::NameList();
    };
    // Zero and negative arguments are not used as seeds. The order then depends on the generator's
    // earlier state: the same prior seed repeats it and a different one changes it.
    for (int newSeed : {0, -5}) {
        EXPECT_EQ(shuffleAfter(3, newSeed), shuffleAfter(3, newSeed)) << newSeed;
        EXPECT_NE(shuffleAfter(3, newSeed), shuffleAfter(4, newSeed)) << newSeed;
    }
}

TEST_F(RandomAINameManagerTest, ShufflingKeepsTheCursor) {
    for (int i = 0; i < 5; ++i)
        RandomAINameManager::GetRandomName();
    RandomAINameManager::ShuffleList(9);
    EXPECT_EQ(RandomAINameManager::CurrentIndex(), 5);
    // The cursor keeps its position but now points into the new order, so a name already handed
    // out can come again.
    EXPECT_EQ(RandomAINameManager::GetRandomName(), RandomAINameManager::NameList()[5]);
}

TEST_F(RandomAINameManagerTest, MissingListsGiveEmptyNamesAndOneError) {
    testing_support::TempDir empty;
    // The redirect has to come before the first use of the names, while the constructor's reset
    // still leaves them to be loaded.
    host::SetAssetsRoot(empty.Path());
    {
        host::LogCapture log;
        EXPECT_EQ(RandomAINameManager::GetRandomName(), "");
        EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), "");
        RandomAINameManager::ShuffleList(0);
        EXPECT_EQ(RandomAINameManager::GetRandomName(), "");
        // With no names to step through the cursor stays at 0.
        EXPECT_EQ(RandomAINameManager::CurrentIndex(), 0);
        EXPECT_TRUE(log.Contains("names/RandomAINames"));
        // Four calls met the empty lists, yet the error appears once.
        EXPECT_EQ(log.Count(host::LogLevel::Error, "holds no names"), 1);
    }
    // The assets root is shared by the whole process, so later tests would find no names without
    // this. The checks above are EXPECTs, which carry on after a failure, so this line is still
    // reached.
    host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
}

}  // namespace
