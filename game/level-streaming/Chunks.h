#pragma once
// The fixed chunk catalogue from which the scenario manager composes levels:
// the chunk scene names grouped into five difficulty buckets, the fixed bodies
// of the first three levels, the number of difficulty slots per level, the
// rate at which difficulty rises, the seed offset and the placement offsets.
// Every value is set once, before first use, and never changed.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace OBGameplay {

struct Chunks {
    Chunks() = delete;

    // Added to the next free position at the start of each level.
    static constexpr host::Vector3 SCENARIO_START_OFFSET{0, 0, 0};
    // Added to the next free position after each chunk's end point.
    static constexpr host::Vector3 CHUNK_BETWEEN_OFFSET{0, 0, 0};
    // Added after CHUNK_BETWEEN_OFFSET.
    static constexpr host::Vector3 CHUNK_START_OFFSET{0, 0, 0};
    // Added to the level index to seed the shared random generator.
    static constexpr int32_t RandomSeedFudge = 360;
    // First scene of every level.
    static constexpr std::string_view StarterChunk = "M01";
    // Last scene of every level; empty, so none is loaded.
    static constexpr std::string_view FinalChunk = "";
    // Scene between two body scenes; empty, so none is loaded.
    static constexpr std::string_view InBetweenChunk = "";
    // Scene names per difficulty bucket (index = ScenarioDifficulty::Difficulty); order matters.
    static const std::array<std::vector<std::string>, 5> ChunksByDifficulty;
    // Difficulty slots of level i; levels from 9 on use the last entry.
    static constexpr std::array<int32_t, 10> ScenarioSizes = {3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    // The base difficulty of a level is its index divided by this, rounded down.
    static constexpr int32_t IncreaseDifficultEveryXLevels = 3;
    // Fixed bodies of levels 0, 1 and 2 (the starter scene comes before each).
    static const std::array<std::vector<std::string>, 3> LevelOverride;
    // One scene per level for the simple loader; none in this game.
    static const std::vector<std::string> SimpleLevels;
};

}  // namespace OBGameplay
