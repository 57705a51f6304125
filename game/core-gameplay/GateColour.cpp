/*
 * Paints a chunk's floor and door pieces once, at creation, with the materials that the shared
 * static palette source returns for the loading level. The source must therefore be installed
 * before the chunk is created.
 */
#include "game/core-gameplay/GateColour.h"

#include "game/core-gameplay/ColourTargets.h"
#include "game/core-gameplay/GameFlow.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

void GateColour::Reflect(host::TypeBuilder<GateColour>& type) {
    type.Field("m_floors", &GateColour::m_floors).Field("m_gates", &GateColour::m_gates);
}

void GateColour::OnCreate() {
    // Without a game flow the level counts as 0. It is stored before the early return, so
    // LevelIndex() is set even when no palette source exists.
    m_levelIndex = GameFlow::Current() ? GameFlow::Current()->LevelLoading() : 0;
    if (!s_paletteSource)
        return;
    if (std::optional<Colours> colours = s_paletteSource(m_levelIndex))
        ApplyColours(colours->floor, colours->door);
}

void GateColour::ApplyColours(const host::MaterialPtr& floor, const host::MaterialPtr& door) {
    const auto paint = [](const std::vector<host::Ref<host::GameObject>>& pieces,
                          const host::MaterialPtr& material) {
        for (const auto& piece : pieces) {
            // Empty entries in the authored lists are skipped.
            if (piece)
                ApplyMaterial(*piece, material);
        }
    };
    paint(m_floors, floor);
    paint(m_gates, door);
}
