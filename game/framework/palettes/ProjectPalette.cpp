/*
 * Maps the palette's four fields to their names in the asset file and checks the gradient in
 * OnLoaded.
 */
#include "game/framework/palettes/ProjectPalette.h"

#include <string>

#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace {

// Beyond this the backdrop stops reading as one colour.
constexpr float kMaxGradient = 0.5f;

}  // namespace

void ProjectPalette::Reflect(host::TypeBuilder<ProjectPalette>& type) {
    type.Field("backgroundColour", &ProjectPalette::backgroundColour)
        .Field("backgroundGradient", &ProjectPalette::backgroundGradient)
        .Field("doorColour", &ProjectPalette::doorColour)
        .Field("floorColour", &ProjectPalette::floorColour);
}

void ProjectPalette::OnLoaded() {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. A bad value is not clamped: 0.6 becomes 0, not 0.5.
    if (!(backgroundGradient >= 0 && backgroundGradient <= kMaxGradient)) {
        host::Log::Error(Path() + ": field \"backgroundGradient\": expected 0 to 0.5, found " +
                         std::to_string(backgroundGradient) + "; 0 used (a plain backdrop)");
        backgroundGradient = 0;
    }
}
