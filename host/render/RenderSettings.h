#pragma once
// Scene-wide rendering values: the ambient light every lit surface receives.

#include "host/core/Math.h"

namespace host {

namespace RenderSettings {
Color AmbientLight();
void SetAmbientLight(Color colour);
}  // namespace RenderSettings

}  // namespace host
