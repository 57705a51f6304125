#pragma once
// The palette manager as this game uses it: palettes typed as the game's
// ProjectPalette, read by the backdrop, the floor and the gates.

#include <cstdint>

#include "game/framework/palettes/ProjectPalette.h"
#include "game/framework/palettes/SimplePaletteManager.h"

class ProjectPaletteManager : public OBGameplay::SimplePaletteManager {
public:
    static void Reflect(host::TypeBuilder<ProjectPaletteManager>& type);

    // The manager in the scene, or a new bare one (without palettes) when
    // none is active yet.
    static ProjectPaletteManager* Instance();
    // The live manager if one is registered; never creates one.
    static ProjectPaletteManager* ExistingInstance();

    // The palette of level `index`; none when the list is empty or the
    // entry is not a ProjectPalette (logged).
    host::AssetRef<ProjectPalette> GetPalette(int32_t index);
};
