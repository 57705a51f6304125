/*
 * Keeps one screen size and an optional safe area for the whole process, both brought into range
 * when they are stored, so readers need no checks of their own.
 */
#include "host/ui/DeviceScreen.h"

#include <algorithm>
#include <optional>

namespace host {
namespace {

constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 1280;

struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    std::optional<Rect> safeArea;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

// Clamps the edges, not the size: on a 720 wide screen, x = -20 with width 100 becomes x = 0 with
// width 80. A negative size counts as zero.
Rect ClipToScreen(Rect r) {
    const float w = static_cast<float>(State().width);
    const float h = static_cast<float>(State().height);
    float x0 = std::clamp(r.x, 0.0f, w), y0 = std::clamp(r.y, 0.0f, h);
    float x1 = std::clamp(r.x + std::max(r.width, 0.0f), 0.0f, w);
    float y1 = std::clamp(r.y + std::max(r.height, 0.0f), 0.0f, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

namespace DeviceScreen {

int Width() {
    return State().width;
}
int Height() {
    return State().height;
}

void SetSize(int width, int height) {
    State().width = std::max(width, 1);
    State().height = std::max(height, 1);
    // Runs after the new size is stored, since the clipping reads it. What is cut off here does
    // not return when the screen grows again.
    if (State().safeArea)
        State().safeArea = ClipToScreen(*State().safeArea);
}

Rect SafeArea() {
    if (State().safeArea)
        return *State().safeArea;
    return {0, 0, static_cast<float>(State().width), static_cast<float>(State().height)};
}

void SetSafeArea(Rect area) {
    State().safeArea = ClipToScreen(area);
}

void ClearSafeArea() {
    State().safeArea.reset();
}

void Reset() {
    State() = ScreenState{};
}

}  // namespace DeviceScreen
}  // namespace host
