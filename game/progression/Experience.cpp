/*
 * Turns awards of XP into levels by walking a table of per-level targets. Init places the state on
 * a row and caches the row count and the two targets around that row; GiveXP and
 * CurrentXPNormalized then work from those cached numbers, so a table has to be set before Init
 * runs. OnCreate falls back to level 0 only when nobody has called Init yet.
 */
#include "game/progression/Experience.h"

#include <algorithm>
#include <string>

#include "game/progression/SaturatingMath.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void Experience::Reflect(host::TypeBuilder<Experience>& type) {
    type.Field("m_xpData", &Experience::m_xpData)
        .Field("m_accumulativeXP", &Experience::m_accumulativeXP);
}

void Experience::OnCreate() {
    if (!m_initialized)
        Init(0, 0);
}

int32_t Experience::TableRows() const {
    return m_xpData ? static_cast<int32_t>(m_xpData->levelData.size()) : 0;
}

const LevelData* Experience::Row(int32_t level) const {
    if (level < 0 || level >= TableRows())
        return nullptr;
    return &m_xpData->levelData[static_cast<std::size_t>(level)];
}

void Experience::Init(int32_t level, int32_t currentXP) {
    const int32_t rows = TableRows();
    // Without rows the XP is still stored, but m_maxLevel becomes 0, which makes GiveXP refuse
    // every award and keeps the progress at 0.
    if (rows == 0) {
        host::Log::Error("Experience on \"" + GetGameObject().GetName() +
                             "\": m_xpData is not set or has no rows; no level can be reached",
                         this);
        level = 0;
    } else if (level < 0 || level >= rows) {
        const int32_t clamped = std::clamp(level, 0, rows - 1);
        host::Log::Error("Experience on \"" + GetGameObject().GetName() + "\": level " +
                             std::to_string(level) + " is outside the level table (0 to " +
                             std::to_string(rows - 1) + "); using " + std::to_string(clamped),
                         this);
        level = clamped;
    }
    m_level = level;
    m_currentXP = currentXP;
    m_maxLevel = rows;
    const LevelData* row = Row(level);
    m_currentXPTarget = row ? row->nextLevelXP : 0;
    // At level 0 this asks for row -1, gets null, and the level's lower bound becomes 0.
    const LevelData* previous = Row(level - 1);
    m_lastXPTarget = previous ? previous->nextLevelXP : 0;
    m_initialized = true;
}

bool Experience::GiveXP(int32_t xp) {
    if (m_level >= m_maxLevel)
        return false;
    // A negative amount lowers the XP but never the level, since the only level change below is
    // upward.
    m_currentXP = SaturatingAdd(m_currentXP, xp);
    if (m_currentXP < m_currentXPTarget)
        return false;
    // The last row has no level after it: the XP stays, the level does not move.
    if (AtLastLevel())
        return false;
    // With targets 100 and 250, 90 XP plus 30 reaches level 1 either way: accumulative mode keeps
    // 120, the other mode keeps the surplus 20.
    if (!m_accumulativeXP)
        m_currentXP = SaturatingSub(m_currentXP, m_currentXPTarget);
    m_level += 1;
    m_lastXPTarget = m_currentXPTarget;
    // Row cannot be null here: the last-level check above leaves at least one row after the old
    // level.
    m_currentXPTarget = Row(m_level)->nextLevelXP;
    return true;
}

float Experience::CurrentXPNormalized() const {
    if (m_maxLevel == 0)
        return 0.0f;  // no table, no progress
    // In 64 bits, so that no difference of two 32-bit values overflows.
    const int64_t base = m_accumulativeXP ? m_lastXPTarget : 0;
    const int64_t numerator = int64_t{m_currentXP} - base;
    const int64_t denominator = int64_t{m_currentXPTarget} - base;
    // Two neighbouring rows with equal or falling targets give an empty span, so the answer is
    // full or empty instead of a division by zero.
    if (denominator <= 0)
        return m_currentXP >= m_currentXPTarget ? 1.0f : 0.0f;
    const float progress = static_cast<float>(numerator) / static_cast<float>(denominator);
    return std::clamp(progress, 0.0f, 1.0f);
}

int32_t Experience::GetReward(int32_t /*level*/) const {
    const LevelData* row = Row(m_level);
    return row ? row->reward : 0;
}

}  // namespace OBGameplay
