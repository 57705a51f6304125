/*
 * Binds the asset's and its record's members to field names; these strings are the keys that asset
 * files use.
 */
#include "game/level-streaming/ScenarioDifficulty.h"

#include "host/data/Reflection.h"

namespace OBGameplay {

void ScenarioDifficulty::LevelDifficulty::Reflect(host::TypeBuilder<LevelDifficulty>& type) {
    type.Field("m_chunkDifficulties", &LevelDifficulty::m_chunkDifficulties);
}

void ScenarioDifficulty::Reflect(host::TypeBuilder<ScenarioDifficulty>& type) {
    type.Field("Levels", &ScenarioDifficulty::Levels);
}

}  // namespace OBGameplay
