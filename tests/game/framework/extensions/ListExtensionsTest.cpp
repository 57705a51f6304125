// The framework's list helpers: the shuffle moves every element and draws
// one value per step from the shared generator; the random pick reads the
// generator's integer range and draws nothing for an empty list.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "game/framework/extensions/ListExtensions.h"
#include "host/core/Random.h"

namespace {

namespace ListExtensions = OBCore::Extensions::ListExtensions;

// Each value equals its index, so a test can tell that an element has moved by comparing it with
// its position. For n = 3 the list is 0, 1, 2.
std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(ListExtensionsTest, ShuffleMovesEveryElementAndKeepsThemAll) {
    // Lengths start at 2 because a single element has nowhere to move.
    for (int n = 2; n <= 12; ++n) {
        for (int seed = 1; seed <= 40; ++seed) {
            host::Random::Seed(seed);
            std::vector<int> list = Iota(n);
            ListExtensions::Shuffle(list);
            for (int i = 0; i < n; ++i)
                EXPECT_NE(list[static_cast<size_t>(i)], i) << "n " << n << ", seed " << seed;
            // Sorting a copy must restore 0 to n - 1, which catches an element that was lost or
            // duplicated.
            std::vector<int> sorted = list;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, Iota(n)) << "n " << n << ", seed " << seed;
        }
    }
}

// Only one order of two elements moves both of them, so the result cannot depend on the seed.
TEST(ListExtensionsTest, TwoElementsAlwaysComeOutSwapped) {
    for (int seed = 1; seed <= 200; ++seed) {
        host::Random::Seed(seed);
        std::vector<std::string> list{"first", "second"};
        ListExtensions::Shuffle(list);
        EXPECT_EQ(list, (std::vector<std::string>{"second", "first"})) << "seed " << seed;
    }
}

TEST(ListExtensionsTest, ShuffleDrawsOneValuePerStep) {
    struct Case {
        int count;
        int draws;
    };
    // A list of n elements takes n - 1 draws, 4 for 5 elements, and lists of 0 or 1 take none.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 4}, Case{30, 29}}) {
        host::Random::Seed(99);
        std::vector<int> list = Iota(c.count);
        ListExtensions::Shuffle(list);
        const host::Random::State after = host::Random::GetState();
        // Replaying from the same seed with the expected number of raw draws must end in the same
        // generator state; one draw more or less would leave it elsewhere.
        host::Random::Seed(99);
        for (int i = 0; i < c.draws; ++i)
            host::Random::NextUInt();
        EXPECT_EQ(after, host::Random::GetState()) << c.count << " elements";
        if (c.count < 2) {
            EXPECT_EQ(list, Iota(c.count)) << "a list of " << c.count << " stays as it is";
        }
    }
}

TEST(ListExtensionsTest, TheSameSeedGivesTheSameOrder) {
    auto shuffled = [](int seed) {
        host::Random::Seed(seed);
        std::vector<int> list = Iota(20);
        ListExtensions::Shuffle(list);
        return list;
    };
    EXPECT_EQ(shuffled(5), shuffled(5));
    // Guards against a shuffle that ignores the generator, which would pass the check above.
    EXPECT_NE(shuffled(5), shuffled(6));
}

TEST(ListExtensionsTest, GetRandomPicksAtTheGeneratorsIndex) {
    const std::vector<int> list{10, 11, 12, 13, 14, 15, 16};
    for (int seed = 1; seed <= 20; ++seed) {
        host::Random::Seed(seed);
        // The list has seven elements, so the upper bound 7 must be exclusive for the index to
        // stay within 0 to 6. This draw advances the generator, hence the second seeding before
        // GetRandom.
        const int expected = list[static_cast<size_t>(host::Random::Range(0, 7))];
        host::Random::Seed(seed);
        EXPECT_EQ(ListExtensions::GetRandom(list), expected) << "seed " << seed;
    }
}

TEST(ListExtensionsTest, GetRandomOfAnEmptyListIsNoneAndDrawsNothing) {
    host::Random::Seed(3);
    const host::Random::State before = host::Random::GetState();
    EXPECT_EQ(ListExtensions::GetRandom(std::vector<int>{}), std::nullopt);
    // An unchanged state means that picking from an empty list does not shift later random
    // results.
    EXPECT_EQ(host::Random::GetState(), before);
}

}  // namespace
