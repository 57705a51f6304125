/*
 * Narrows the base manager's results to this game's types by checked casts, leaving the choice of
 * palette and the wrapping of the index to the base class.
 */
#include "game/framework/palettes/ProjectPaletteManager.h"

#include <string>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"

void ProjectPaletteManager::Reflect(host::TypeBuilder<ProjectPaletteManager>& type) {
    type.Field("m_palettes", &ProjectPaletteManager::m_palettes);
}

ProjectPaletteManager* ProjectPaletteManager::Instance() {
    return SimplePaletteManager::GetTypedInstance<ProjectPaletteManager>();
}

ProjectPaletteManager* ProjectPaletteManager::ExistingInstance() {
    // Null also when the live manager is a plain SimplePaletteManager.
    return dynamic_cast<ProjectPaletteManager*>(SimplePaletteManager::ExistingInstance());
}

host::AssetRef<ProjectPalette> ProjectPaletteManager::GetPalette(int32_t index) {
    host::AssetRef<OBGameplay::SimplePaletteScriptable> palette = GetPaletteForLevel(index);
    auto typed = std::dynamic_pointer_cast<ProjectPalette>(palette);
    // Only an entry of the wrong type is logged here; for an empty list the base class has already
    // reported the error.
    if (palette && !typed)
        host::Log::Error("ProjectPaletteManager on \"" + GetGameObject().GetName() +
                             "\": palette \"" + palette->Path() + "\" of level " +
                             std::to_string(index) + " is not a ProjectPalette",
                         this);
    return typed;
}
