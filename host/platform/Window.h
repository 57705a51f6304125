#pragma once
// The desktop window and its events. Sizes are in pixels of the drawing
// surface (high-DPI aware: on a scaled display they exceed the window's
// size in points). The primary pointer comes from the left mouse button, the
// first finger of a touch screen, or the space bar (press, hold and release
// in the middle of the screen, so the game can be played from a keyboard).
// F11 toggles fullscreen; Escape is the back key. Minimising, hiding or
// leaving the window pauses the app and drops a press in progress without a
// release (so no jump fires on return); coming back resumes it.

#include <chrono>
#include <cstdint>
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
    int backPresses = 0;  // Escape key presses (not repeats)
};

// Receives each pointer event as it is fed (for input recording).
class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void OnPointer(int type, Vector2 fraction) = 0;  // 0 down, 1 up, 2 move
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a resizable window of `width` x `height` points with an
    // accelerated renderer (vsync where available; software otherwise). An
    // asked size is kept when it fits the display's usable area, else scaled
    // down, keeping its shape, to fit it; 0 x 0 picks a portrait 9:16 window
    // of 90% of the usable height. False when it cannot, with the cause in LastError().
    bool Open(const std::string& title, int width, int height, bool fullscreen = false);
    const std::string& LastError() const { return m_error; }

    // Feeds pointer events into `pointer` (pixels, origin bottom left).
    WindowEvents Poll(PointerInput& pointer, PointerListener* listener);
    // Shows what was drawn into Renderer() since the last call.
    void Present();
    // Sleeps what is left of a frame at `fps` since the previous call (vsync
    // may already have waited); no wait for fps <= 0.
    void PaceFrame(int fps);
    // Sleeps until an event arrives or `milliseconds` pass (while paused).
    void WaitForEvents(int milliseconds);

    // Drawing surface size in pixels.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Paused() const { return m_paused; }
    bool Fullscreen() const { return m_fullscreen; }
    bool VsyncActive() const { return m_vsync; }
    SDL_Renderer* Renderer() const { return m_renderer; }

    // Whether a display is reachable (X11 or Wayland variables, not the dummy driver).
    static bool DisplayAvailable();
    // The window size in points for `width` x `height` on a usable display area of
    // `usableWidth` x `usableHeight` (see Open).
    static Vector2 FitToDisplay(int width, int height, int usableWidth, int usableHeight);

private:
    void UpdateSize();
    void SetPaused(bool paused, WindowEvents& out, PointerInput& pointer);
    Vector2 FromPoints(int x, int y) const;  // window points to pointer pixels
    Vector2 Centre() const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    bool m_videoStarted = false;
    std::string m_error;
    int m_width = 0, m_height = 0;              // pixels
    int m_pointsWidth = 0, m_pointsHeight = 0;  // window points
    bool m_fullscreen = false;
    bool m_vsync = false;
    bool m_paused = false;
    bool m_spaceHeld = false;
    int64_t m_finger = -1;  // the touch finger acting as the pointer, -1: none
    std::chrono::steady_clock::time_point m_lastFrame = std::chrono::steady_clock::now();
};

}  // namespace host
