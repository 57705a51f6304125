/*
 * Registers the level table's fields under the names that asset files use, so renaming one breaks
 * existing files.
 */
#include "game/progression/ExpData.h"

#include "host/data/Reflection.h"

namespace OBGameplay {

void LevelData::Reflect(host::TypeBuilder<LevelData>& type) {
    type.Field("nextLevelXP", &LevelData::nextLevelXP).Field("reward", &LevelData::reward);
}

void ExpData::Reflect(host::TypeBuilder<ExpData>& type) {
    type.Field("levelData", &ExpData::levelData);
}

}  // namespace OBGameplay
