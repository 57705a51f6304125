#pragma once
// Holds the palettes made for the game, in level order, and picks the one
// of a level: levels cycle through the list. One lives in the game's systems
// for the whole run; its list never changes at run time.

#include <cstdint>
#include <utility>
#include <vector>

#include "game/framework/boot/MonoSingleton.h"
#include "game/framework/palettes/SimplePaletteScriptable.h"
#include "host/data/Asset.h"

namespace OBGameplay {

class SimplePaletteManager : public OBCore::MonoSingleton<SimplePaletteManager> {
public:
    static void Reflect(host::TypeBuilder<SimplePaletteManager>& type);

    // The palette at `levelIndex` modulo the number of palettes (a negative
    // index counts back from the end); none (logged once) when the list is empty.
    virtual host::AssetRef<SimplePaletteScriptable> GetPaletteForLevel(int32_t levelIndex);

    const std::vector<host::AssetRef<SimplePaletteScriptable>>& Palettes() const {
        return m_palettes;
    }
    void SetPalettes(std::vector<host::AssetRef<SimplePaletteScriptable>> palettes) {
        m_palettes = std::move(palettes);
    }

protected:
    // Palettes in level order (subclasses describe it in their own Reflect).
    std::vector<host::AssetRef<SimplePaletteScriptable>> m_palettes;

private:
    bool m_reportedEmpty = false;
};

}  // namespace OBGameplay
