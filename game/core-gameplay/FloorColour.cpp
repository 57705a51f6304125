/*
 * Takes materials from the level palettes in two ways. The component dresses its own MeshRenderer
 * for the current level when first enabled, and logs a missing renderer or floor material.
 * InstallGatePalette instead gives GateColour a function that answers for whichever level it is
 * asked about, and returns nullopt when there is no manager or palette.
 */
#include "game/core-gameplay/FloorColour.h"

#include <optional>

#include "game/core-gameplay/GateColour.h"
#include "game/core-gameplay/ObjectPath.h"
#include "game/framework/palettes/ProjectPaletteManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/render/MeshRenderer.h"

// Exposes no fields to data: the material comes from the palette alone.
void FloorColour::Reflect(host::TypeBuilder<FloorColour>&) {}

void FloorColour::OnEnable() {
    if (m_enabledOnce)
        return;
    // Set before the checks, so a failed attempt is not repeated on later enables.
    m_enabledOnce = true;
    auto* renderer = GetGameObject().GetComponent<host::MeshRenderer>();
    if (!renderer) {
        host::Log::Error("FloorColour of " + QuotedObjectPath(GetGameObject()) +
                             ": the object has no MeshRenderer to colour",
                         this);
        return;
    }
    ProjectPaletteManager* palettes = ProjectPaletteManager::Instance();
    host::AssetRef<ProjectPalette> palette =
        palettes ? palettes->GetPalette(OBGameplay::GameProgressManager::CurrentLevel()) : nullptr;
    if (!palette)
        return;  // the manager logged why
    if (!palette->floorColour) {
        host::Log::Error("FloorColour of " + QuotedObjectPath(GetGameObject()) + ": palette \"" +
                             palette->Path() + "\" has no floorColour material",
                         this);
        return;
    }
    renderer->SetSharedMaterial(palette->floorColour);
}

// The lambda captures nothing and fetches the manager on each call, so it holds no pointer that
// could outlive the manager.
void InstallGatePalette() {
    GateColour::SetPaletteSource([](int32_t level) -> std::optional<GateColour::Colours> {
        ProjectPaletteManager* palettes = ProjectPaletteManager::ExistingInstance();
        if (!palettes)
            return std::nullopt;
        host::AssetRef<ProjectPalette> palette = palettes->GetPalette(level);
        if (!palette)
            return std::nullopt;
        // Either material may be null here; unlike OnEnable, this path does not test them.
        return GateColour::Colours{palette->floorColour, palette->doorColour};
    });
}
