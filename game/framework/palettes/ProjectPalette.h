#pragma once
// This game's palette: the backdrop's background colour (with the strength
// of its vertical gradient) and the materials of the gates' doors and of the
// floors. An asset file:
//
//   {"type": "ProjectPalette", "fields": {"backgroundColour": "#2B3A67",
//     "backgroundGradient": 0.12,
//     "doorColour": "materials/palettes/DuskDoor", "floorColour": "materials/palettes/DuskFloor"}}

#include "game/framework/palettes/SimplePaletteScriptable.h"
#include "host/core/Math.h"
#include "host/render/Material.h"

class ProjectPalette : public OBGameplay::SimplePaletteScriptable {
public:
    static void Reflect(host::TypeBuilder<ProjectPalette>& type);

    host::Color backgroundColour = host::Color::Black();
    // How far the backdrop's top runs towards white and its bottom towards
    // black (host::Camera::BackgroundGradient); 0 for one plain colour.
    float backgroundGradient = 0;
    host::MaterialPtr doorColour;
    host::MaterialPtr floorColour;

protected:
    void OnLoaded() override;
};
