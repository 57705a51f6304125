#pragma once
// Arithmetic on level indices. A level index is 32-bit and has no bounds by design (a tester
// may start anywhere, a saved value may be anything), so every step from one index to
// another saturates at the ends of the range instead of overflowing, and the number a
// screen shows (the index plus one) is computed in 64 bits.
//
// Used by the game progress, the game flow and the screens that name a level.

#include <cstdint>
#include <limits>
#include <string>

namespace OBGameplay {

// `level` moved by `offset`, held within the 32-bit range.
constexpr std::int32_t LevelIndexOffset(std::int32_t level, std::int32_t offset) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Two 32-bit values: their sum always fits in 64 bits.
    const std::int64_t moved = static_cast<std::int64_t>(level) + offset;
    return static_cast<std::int32_t>(moved < kMin ? kMin : (moved > kMax ? kMax : moved));
}

// The index after `level`; the last index stays itself.
constexpr std::int32_t NextLevelIndex(std::int32_t level) {
    return LevelIndexOffset(level, 1);
}

// The level's number as the player reads it: the index plus one.
constexpr std::int64_t LevelNumberShown(std::int32_t level) {
    return static_cast<std::int64_t>(level) + 1;
}

// LevelNumberShown as text.
inline std::string LevelNumberText(std::int32_t level) {
    return std::to_string(LevelNumberShown(level));
}

}  // namespace OBGameplay
