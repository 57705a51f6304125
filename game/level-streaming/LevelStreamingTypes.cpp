/*
 * Ties the level-streaming types to the text names under which data files refer to them. Each enum
 * is registered ahead of the types whose fields hold it, and the per-level record ahead of the
 * asset that lists it.
 */
#include "game/level-streaming/LevelStreamingTypes.h"

#include "game/level-streaming/Chunk.h"
#include "game/level-streaming/ScenarioDifficulty.h"
#include "game/level-streaming/ScenarioManager.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void RegisterLevelStreamingTypes() {
    using Difficulty = ScenarioDifficulty::Difficulty;
    // Asset files spell difficulties with these strings, so a renamed string no longer matches
    // existing files. The values behind them also index the chunk buckets.
    host::RegisterEnum<Difficulty>(
        "ScenarioDifficulty.Difficulty",
        {
            {"DIFFICULTY_EASY", Difficulty::DIFFICULTY_EASY},
            {"DIFFICULTY_EASY_MEDIUM", Difficulty::DIFFICULTY_EASY_MEDIUM},
            {"DIFFICULTY_MEDIUM", Difficulty::DIFFICULTY_MEDIUM},
            {"DIFFICULTY_MEDIUM_HARD", Difficulty::DIFFICULTY_MEDIUM_HARD},
            {"DIFFICULTY_HARD", Difficulty::DIFFICULTY_HARD},
        });
    host::RegisterRecord<ScenarioDifficulty::LevelDifficulty>("ScenarioDifficulty.LevelDifficulty");
    host::RegisterAsset<ScenarioDifficulty>("ScenarioDifficulty");

    using Loader = ScenarioManager::Loader;
    // These names are the choices for the manager's m_loader field, which selects how a level's
    // body is composed.
    host::RegisterEnum<Loader>("ScenarioManager.Loader",
                               {
                                   {"OVERRIDE_DIFFICULTY", Loader::OVERRIDE_DIFFICULTY},
                                   {"LOAD_SIMPLE", Loader::LOAD_SIMPLE},
                                   {"SCALE_DIFFICULTY", Loader::SCALE_DIFFICULTY},
                               });
    host::RegisterComponent<Chunk>("Chunk");
    host::RegisterComponent<ScenarioManager>("ScenarioManager");
}

}  // namespace OBGameplay
