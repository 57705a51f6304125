#pragma once
// An authored asset that prescribes, level by level, the difficulty bucket of
// every body chunk; read by the scenario manager's OVERRIDE_DIFFICULTY loader.
// File form: {"type": "ScenarioDifficulty", "fields": {"Levels": [
//   {"m_chunkDifficulties": ["DIFFICULTY_EASY", "DIFFICULTY_HARD"]}, ...]}}

#include <cstdint>
#include <vector>

#include "host/data/Asset.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class ScenarioDifficulty : public host::Asset {
public:
    // A difficulty, which is also the bucket index into Chunks::ChunksByDifficulty.
    enum class Difficulty : int32_t {
        DIFFICULTY_EASY = 0,
        DIFFICULTY_EASY_MEDIUM = 1,
        DIFFICULTY_MEDIUM = 2,
        DIFFICULTY_MEDIUM_HARD = 3,
        DIFFICULTY_HARD = 4,
    };

    // The difficulties of one level's body chunks, in placement order.
    struct LevelDifficulty {
        std::vector<Difficulty> m_chunkDifficulties;

        // Describes the record's fields to the reflection registry.
        static void Reflect(host::TypeBuilder<LevelDifficulty>& type);
    };

    // One entry per level index; a later level uses the last entry, an index below 0 the first.
    std::vector<LevelDifficulty> Levels;

    // Describes the asset's fields to the reflection registry.
    static void Reflect(host::TypeBuilder<ScenarioDifficulty>& type);
};

}  // namespace OBGameplay
