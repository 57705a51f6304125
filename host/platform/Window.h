#pragma once
// The desktop window and its events: the primary pointer (left mouse button),
// close and quit requests, focus changes for app pause, F11 for fullscreen.

#include <memory>
#include <string>

#include "host/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace host {

class PointerInput;

// What a batch of window events asked for.
struct WindowEvents {
    bool quit = false;
    bool pauseChanged = false;
    bool paused = false;
};

// Receives each pointer event as it is fed (for input recording).
class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void OnPointer(int type, Vector2 fraction) = 0;  // 0 down, 1 up, 2 move
};

class Window {
public:
    // Opens a resizable window; false (logged) when there is no display.
    bool Open(const std::string& title, int width, int height);
    ~Window();
    // Feeds pointer events into `pointer` (pixels, origin bottom left).
    WindowEvents Poll(PointerInput& pointer, PointerListener* listener);
    // Clears to `background` and presents.
    void Present(Color background);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    SDL_Renderer* Renderer() const { return m_renderer; }

    // Whether a display is reachable (X11 or Wayland variables, not the dummy driver).
    static bool DisplayAvailable();

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    int m_width = 0, m_height = 0;
    bool m_fullscreen = false;
};

}  // namespace host
