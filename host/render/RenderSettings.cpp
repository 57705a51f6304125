/*
 * Holds one ambient colour for the whole process, read and replaced by value.
 */
#include "host/render/RenderSettings.h"

namespace host {

namespace {
Color g_ambient{0.4f, 0.4f, 0.4f, 1};
}  // namespace

Color RenderSettings::AmbientLight() {
    return g_ambient;
}
void RenderSettings::SetAmbientLight(Color colour) {
    g_ambient = colour;
}

}  // namespace host
