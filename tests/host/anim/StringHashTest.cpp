// The name hash is stored in data and compared across runs: its values are pinned.

#include <gtest/gtest.h>

#include "host/anim/Animator.h"
#include "host/anim/StringHash.h"

namespace {

struct PinnedHash {
    const char* text;
    int32_t hash;
};

class StringHashTest : public ::testing::TestWithParam<PinnedHash> {};

TEST_P(StringHashTest, MatchesPinnedValue) {
    EXPECT_EQ(host::StringToHash(GetParam().text), GetParam().hash);
    EXPECT_EQ(host::Animator::StringToHash(GetParam().text), GetParam().hash);
}

// "a" and "foobar" are the published 32-bit FNV-1a test vectors
// (0xe40c292c, 0xbf9cf968) read as signed values.
INSTANTIATE_TEST_SUITE_P(Values, StringHashTest,
                         ::testing::Values(PinnedHash{"", -2128831035}, PinnedHash{"a", -468965076},
                                           PinnedHash{"foobar", -1080231576},
                                           PinnedHash{"Intro", -738655663},
                                           PinnedHash{"Outro", 861550152},
                                           PinnedHash{"SlideOn", 207567839}));

TEST(StringHash, IsUsableAtCompileTimeAndCaseSensitive) {
    static_assert(host::StringToHash("Outro") == 861550152);
    EXPECT_NE(host::StringToHash("outro"), host::StringToHash("Outro"));
}

}  // namespace
