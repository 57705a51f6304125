#pragma once
// The device's screen as the UI sees it: its size in pixels and its safe
// area (the part not covered by notches, rounded corners or system bars). A
// platform value: the app sets it from the window or the headless size, tests
// set it directly. Pixels, origin at the bottom left, like the pointer.

#include "host/core/Math.h"

namespace host {

namespace DeviceScreen {

// Screen width and height in pixels (default 720 x 1280, the headless size).
int Width();
int Height();
// Sets the screen size (each at least 1). A safe area set before is kept,
// clipped to the new screen; without one the safe area is the whole screen.
void SetSize(int width, int height);

// The safe area in pixels; the whole screen unless one was set.
Rect SafeArea();
// Sets the safe area (clipped to the screen).
void SetSafeArea(Rect area);
// Goes back to a safe area that covers the whole screen.
void ClearSafeArea();

// Restores the defaults: 720 x 1280, no safe area (tests start from here).
void Reset();

}  // namespace DeviceScreen
}  // namespace host
