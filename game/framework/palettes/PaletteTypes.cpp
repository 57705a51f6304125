/*
 * Ties the palette classes to the type names used in data files.
 */
#include "game/framework/palettes/PaletteTypes.h"

#include "game/framework/palettes/ProjectPalette.h"
#include "game/framework/palettes/ProjectPaletteManager.h"
#include "game/framework/palettes/SimplePaletteManager.h"
#include "game/framework/palettes/SimplePaletteScriptable.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void SimplePaletteScriptable::Reflect(host::TypeBuilder<SimplePaletteScriptable>&) {}

// The strings are what a file gives as its type, as in "type": "ProjectPalette", so changing one
// leaves existing files naming an unregistered type.
void RegisterPaletteTypes() {
    host::RegisterAsset<SimplePaletteScriptable>("SimplePaletteScriptable");
    host::RegisterAsset<ProjectPalette>("ProjectPalette");
    host::RegisterComponent<SimplePaletteManager>("SimplePaletteManager");
    host::RegisterComponent<ProjectPaletteManager>("ProjectPaletteManager");
}

}  // namespace OBGameplay
