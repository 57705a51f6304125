#pragma once
// The experience level table that the authors fill in: one row per level,
// indexed by level number from 0, with the XP needed to leave the level and
// the reward number reported on arrival there. Read by Experience.
// File form: {"type": "ExpData", "fields": {"levelData": [
//   {"nextLevelXP": 100, "reward": 0}, {"nextLevelXP": 250, "reward": 5}]}}

#include <cstdint>
#include <vector>

#include "host/data/Asset.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

struct LevelData {
    // XP needed to leave this level: a running total in accumulative mode,
    // otherwise the amount for this level alone.
    int32_t nextLevelXP = 0;
    // Reported when the player arrives at this level; the game interprets it.
    int32_t reward = 0;

    static void Reflect(host::TypeBuilder<LevelData>& type);
};

class ExpData : public host::Asset {
public:
    std::vector<LevelData> levelData;

    static void Reflect(host::TypeBuilder<ExpData>& type);
};

}  // namespace OBGameplay
