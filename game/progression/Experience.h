#pragma once
// The level arithmetic of an experience-point system: the current level (a
// row of the authored level table), the XP collected and the targets that
// frame the current level. The experience manager owns one, persists it and
// announces its changes.
//
// Past the table's last row there is nowhere to go: once the last row's
// target is reached no further level-up happens, XP still accumulates, and
// the normalised progress stays at 1.

#include <cstdint>
#include <utility>

#include "game/framework/boot/BaseBehaviour.h"
#include "game/progression/ExpData.h"
#include "host/data/Asset.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class Experience : public OBCore::BaseBehaviour {
public:
    static void Reflect(host::TypeBuilder<Experience>& type);

    int32_t Level() const { return m_level; }
    int32_t CurrentXP() const { return m_currentXP; }
    int32_t MaxLevel() const { return m_maxLevel; }
    // XP that ends the current level (a total in accumulative mode).
    int32_t CurrentXPTarget() const { return m_currentXPTarget; }
    // Whether the current level is the table's last row.
    bool AtLastLevel() const { return m_level >= m_maxLevel - 1; }
    bool Accumulative() const { return m_accumulativeXP; }
    bool IsInitialized() const { return m_initialized; }
    // Progress through the current level, from 0 to 1.
    float CurrentXPNormalized() const;
    // Rows of the level table (0 without one).
    int32_t TableRows() const;

    // Sets the state from a level and an XP amount. A level outside the table
    // is a caller error: logged and clamped to the nearest row.
    void Init(int32_t level, int32_t currentXP);
    // Adds XP; true when that raised the level (at most one level per call;
    // the surplus stays and a later call, even of 0, can raise the next).
    bool GiveXP(int32_t xp);
    // The reward of the current level's row; `level` does not change the result.
    int32_t GetReward(int32_t level) const;

    // The level table, for code that builds the component (tests, tools).
    void SetXPData(host::AssetRef<ExpData> data) { m_xpData = std::move(data); }

protected:
    // Starts at level 0 with no XP unless the manager has set the state already.
    void OnCreate() override;

private:
    const LevelData* Row(int32_t level) const;

    host::AssetRef<ExpData> m_xpData;
    bool m_accumulativeXP = true;
    bool m_initialized = false;
    int32_t m_level = 0;
    int32_t m_currentXP = 0;
    int32_t m_currentXPTarget = 0;
    int32_t m_lastXPTarget = 0;
    int32_t m_maxLevel = 0;
};

}  // namespace OBGameplay
