/*
 * Picks a level's palette by wrapping its index around the list, and reports an empty list once
 * per manager.
 */
#include "game/framework/palettes/SimplePaletteManager.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void SimplePaletteManager::Reflect(host::TypeBuilder<SimplePaletteManager>& type) {
    type.Field("m_palettes", &SimplePaletteManager::m_palettes);
}

host::AssetRef<SimplePaletteScriptable> SimplePaletteManager::GetPaletteForLevel(
    int32_t levelIndex) {
    // Signed on purpose: with an unsigned size, a negative index would turn into a huge number
    // before the remainder is taken.
    const auto n = static_cast<int64_t>(m_palettes.size());
    if (n == 0) {
        if (!m_reportedEmpty)
            host::Log::Error("SimplePaletteManager on \"" + GetGameObject().GetName() +
                                 "\": field \"m_palettes\" is empty; levels keep their "
                                 "authored colours",
                             this);
        m_reportedEmpty = true;
        return nullptr;
    }
    // Widened so that the most negative index still wraps correctly.
    const int64_t slot = ((static_cast<int64_t>(levelIndex) % n) + n) % n;
    // With three palettes, index 7 gives slot 1, and index -1 gives (-1 + 3) % 3 = 2, the last.
    return m_palettes[static_cast<size_t>(slot)];
}

}  // namespace OBGameplay
