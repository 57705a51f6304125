#pragma once
// The platform side of the executable's frame loop, behind one small
// contract so that the loop reads the same whether a window or nothing is
// there: the backend reports the screen, takes the platform's events, times
// each frame and shows it. WindowBackend plays in a desktop window;
// HeadlessBackend runs unattended at a fixed frame time (tests, bots, demos).

#include <cstdio>
#include <vector>

#include "host/platform/NavKey.h"

namespace host {
class Engine;
class PointerInput;
class PointerListener;
class Preferences;
}  // namespace host

namespace gatehop {

// Where the last Present spent its time (milliseconds of work, waits left out).
struct PresentTimes {
    double renderMs = 0;   // drawing the frame
    double presentMs = 0;  // handing it to the screen
};

// What the platform reported since the last frame.
struct FrameEvents {
    bool quit = false;                  // the player closed the window: the run ends
    bool pauseChanged = false;          // the app went away or came back
    bool paused = false;                // the app is away: no frame is stepped
    int backPresses = 0;                // the back key (Escape) was pressed so often
    std::vector<host::NavKey> navKeys;  // menu keys (arrows, Tab, Enter, a controller's)
};

class FrameBackend {
public:
    virtual ~FrameBackend() = default;

    // The screen in pixels, as of the last PollEvents.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Whether the game plays on the sound card (otherwise it mixes offline).
    virtual bool PlaysAudio() const = 0;
    // Where the lines of an unattended run go (a line per level); null: none.
    virtual std::FILE* ProgressOutput() const = 0;

    // Takes the platform's events since the last frame; pointer events go to `pointer`
    // and to `listener` (when not null).
    virtual FrameEvents PollEvents(host::PointerInput& pointer,
                                   host::PointerListener* listener) = 0;
    // Tells the platform whether a menu is open, so its keys and controller buttons
    // move through the menu instead of pressing the pointer (nothing to do headless).
    virtual void SetMenuMode(bool /*open*/, host::PointerInput& /*pointer*/) {}
    // Called instead of a frame while the app is away: waits a little for events, so an
    // idle app does not spin, and leaves the time away out of the next frame.
    virtual void Idle() = 0;
    // The seconds the frame about to be stepped stands for.
    virtual float FrameTime() = 0;
    // Shows the stepped frame and keeps to the target frame rate.
    virtual void Present(const host::Engine& engine) = 0;
    // Writes what the platform keeps between runs (a window's placement) into the
    // preferences, just before the quit handling saves them.
    virtual void StoreSettings(host::Preferences& /*prefs*/) {}
    // The times of the last Present (none for a backend that draws nothing).
    virtual PresentTimes LastPresentTimes() const { return {}; }
    // The end of the run, after the quit handling.
    virtual void EndRun(const host::Engine& engine) = 0;
};

}  // namespace gatehop
