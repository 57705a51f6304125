#pragma once
// The desktop window and its events. Sizes are in pixels of the drawing
// surface (high-DPI aware: on a scaled display they exceed the window's
// size in points). A surface wider than 9:16 keeps the game in a centred
// portrait play area (PlayArea), and pointer positions are given inside it.
// The primary pointer comes from the left mouse button, the
// first finger of a touch screen, or the space bar (press, hold and release
// in the middle of the screen, so the game can be played from a keyboard).
// Any face button of a game controller (plugged in before or during the run)
// acts as the space bar. While a menu is open (SetMenuMode) the arrows, Tab,
// Enter, Space, the controller's pad and face buttons are menu keys instead.
// F11 toggles fullscreen; Escape, and the controller's start and back buttons,
// are the back key. Minimising, hiding or
// leaving the window pauses the app and drops a press in progress without a
// release (so no jump fires on return); coming back resumes it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Math.h"
#include "host/platform/NavKey.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;

namespace host {

class PointerInput;

// Where the window is on the desktop, in points: what the preferences keep
// between runs. The size and position are the window's when not fullscreen.
struct WindowPlacement {
    int width = 0, height = 0;
    int x = 0, y = 0;
    bool hasPosition = false;
    bool fullscreen = false;
};

// What a batch of window events asked for.
struct WindowEvents {
    bool quit = false;
    bool pauseChanged = false;
    bool paused = false;
    int backPresses = 0;          // Escape key presses (not repeats)
    std::vector<NavKey> navKeys;  // menu keys in the order pressed (repeats included)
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
    // A remembered `position` (points, top left) is used when the whole window lies on
    // a display there; otherwise the window is centred.
    bool Open(const std::string& title, int width, int height, bool fullscreen = false,
              std::optional<Vector2> position = std::nullopt);
    const std::string& LastError() const { return m_error; }

    // Feeds pointer events into `pointer` (pixels, origin bottom left).
    WindowEvents Poll(PointerInput& pointer, PointerListener* listener);
    // While on, the keys and controller buttons that press the pointer are menu keys;
    // turning it on ends their press in progress without a release.
    void SetMenuMode(bool on, PointerInput& pointer);
    // Game controllers open now.
    int ControllerCount() const { return static_cast<int>(m_controllers.size()); }
    // Sets the window's icon from `size` x `size` pixels, rows from the top, 0xAARRGGBB.
    void SetIcon(const uint32_t* pixels, int size);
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
    // The portrait play area of the surface, in pixels from its top left: the game is laid
    // out and drawn in it, and pointer positions are given inside it.
    Rect PlayArea() const { return m_area; }
    // The size, position and fullscreen switch to remember.
    WindowPlacement Placement() const;
    bool Paused() const { return m_paused; }
    bool Fullscreen() const { return m_fullscreen; }
    bool VsyncActive() const { return m_vsync; }
    // Whether the renderer's GL driver rasterises on the CPU (see IsSoftwareGl).
    bool CpuRasteriser() const { return m_cpuRasteriser; }
    SDL_Renderer* Renderer() const { return m_renderer; }

    // Whether a GL_RENDERER string names a driver that rasterises on the CPU (Mesa's
    // llvmpipe, softpipe, swrast), as on a virtual display or a machine without a GPU.
    static bool IsSoftwareGl(const std::string& glRenderer);
    // Whether a display is reachable (X11 or Wayland variables, not the dummy driver).
    static bool DisplayAvailable();
    // The window size in points for `width` x `height` on a usable display area of
    // `usableWidth` x `usableHeight` (see Open).
    static Vector2 FitToDisplay(int width, int height, int usableWidth, int usableHeight);
    // The play area of a surface of `width` x `height`: all of it when it is no wider than
    // 9:16, otherwise a centred 9:16 column of its full height (the sides show the
    // backdrop), so a landscape window keeps the portrait layout.
    static Rect PortraitArea(int width, int height);

private:
    void UpdateSize();
    void RememberWindowed();
    void OpenController(int deviceIndex);
    void CloseController(int32_t instanceId, PointerInput& pointer);
    void ReleaseHeldKeys(PointerInput& pointer);
    void SetPaused(bool paused, WindowEvents& out, PointerInput& pointer);
    Vector2 FromPoints(int x, int y) const;  // window points to pointer pixels
    Vector2 InArea(Vector2 surface) const;   // surface pixels to play-area pixels
    Vector2 Centre() const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    bool m_videoStarted = false;
    std::string m_error;
    int m_width = 0, m_height = 0;              // pixels
    int m_pointsWidth = 0, m_pointsHeight = 0;  // window points
    Rect m_area;                                // the play area, pixels
    WindowPlacement m_windowed;                 // the last size and position out of fullscreen
    bool m_fullscreen = false;
    bool m_vsync = false;
    bool m_cpuRasteriser = false;
    bool m_paused = false;
    bool m_menuMode = false;
    bool m_spaceHeld = false;
    int m_padButtonsHeld = 0;  // face buttons down that press the pointer
    bool m_controllersStarted = false;
    std::vector<_SDL_GameController*> m_controllers;
    int64_t m_finger = -1;  // the touch finger acting as the pointer, -1: none
    std::chrono::steady_clock::time_point m_lastFrame = std::chrono::steady_clock::now();
};

}  // namespace host
