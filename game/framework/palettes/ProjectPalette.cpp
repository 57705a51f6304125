#include "game/framework/palettes/ProjectPalette.h"

#include "host/data/Reflection.h"

void ProjectPalette::Reflect(host::TypeBuilder<ProjectPalette>& type) {
    type.Field("backgroundColour", &ProjectPalette::backgroundColour)
        .Field("doorColour", &ProjectPalette::doorColour)
        .Field("floorColour", &ProjectPalette::floorColour);
}
