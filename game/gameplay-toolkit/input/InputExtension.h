#pragma once
// The primary pointer's position in screen widths: both coordinates are
// divided by the screen's width, so a distance reads the same on both axes
// whatever the screen's shape.

#include "host/core/Math.h"

namespace InputExtension {

// (pointer x / screen width, pointer y / screen width) on the running engine.
host::Vector2 unescaledMousePosition();

}  // namespace InputExtension
