#pragma once
// This game's palette: the backdrop's background colour and the materials
// of the gates' doors and of the floors. An asset file:
//
//   {"type": "ProjectPalette", "fields": {"backgroundColour": "#2B3A67",
//     "doorColour": "materials/palettes/DuskDoor", "floorColour": "materials/palettes/DuskFloor"}}

#include "game/framework/palettes/SimplePaletteScriptable.h"
#include "host/core/Math.h"
#include "host/render/Material.h"

class ProjectPalette : public OBGameplay::SimplePaletteScriptable {
public:
    static void Reflect(host::TypeBuilder<ProjectPalette>& type);

    host::Color backgroundColour = host::Color::Black();
    host::MaterialPtr doorColour;
    host::MaterialPtr floorColour;
};
