/*
 * Runs an SDL window: it opens the window with a renderer, turns SDL's events into pointer
 * presses, menu keys, back presses and pause changes, and paces the frames. Poll drains the event
 * queue, and positions pass through FromPoints or InArea into a portrait play area whose y grows
 * upwards. The mouse, a finger, the space bar and the controller face buttons share one press;
 * m_finger, m_spaceHeld and m_padButtonsHeld record who holds it, so that one source does not end
 * or drag another's. UpdateSize must follow every change of size, because the conversions rely on
 * the sizes it stores. Open comes before the rest, and the destructor undoes as much of it as
 * succeeded.
 */
#include "host/platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "host/core/Log.h"
#include "host/platform/PointerInput.h"

namespace host {

namespace {

// The menu key of a keyboard key: arrows move, Tab goes on (back with Shift).
std::optional<NavKey> MenuKey(SDL_Keycode key, Uint16 mod) {
    switch (key) {
        case SDLK_UP:
            return NavKey::Up;
        case SDLK_DOWN:
            return NavKey::Down;
        case SDLK_LEFT:
            return NavKey::Left;
        case SDLK_RIGHT:
            return NavKey::Right;
        case SDLK_TAB:
            return (mod & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next;
        default:
            return std::nullopt;
    }
}

// The menu key of a controller's pad button.
std::optional<NavKey> PadMenuKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return NavKey::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return NavKey::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return NavKey::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return NavKey::Right;
        default:
            return std::nullopt;
    }
}

// The four face buttons act as one: Poll makes them a press at the centre during play and a Submit
// in a menu.
bool IsFaceButton(Uint8 button) {
    return button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_B ||
           button == SDL_CONTROLLER_BUTTON_X || button == SDL_CONTROLLER_BUTTON_Y;
}

// Start and Back both count as a back press, as Escape does on the keyboard.
bool IsBackButton(Uint8 button) {
    return button == SDL_CONTROLLER_BUTTON_START || button == SDL_CONTROLLER_BUTTON_BACK;
}

}  // namespace

// Judges from the environment alone, without a call into SDL. The dummy and offscreen drivers show
// nothing, so they answer false even when a display is set. A variable that is set but empty
// counts as unset.
bool Window::DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The size in points for a new window, never larger than the usable area. With no size asked and
// 1920x1080 usable, the height is 90% of 1080, 972, and the width 972 * 9 / 16 = 546.75, giving
// 546x972. An asked 1080x1920 on the same display is scaled by 0.5625 to 607x1080.
Vector2 Window::FitToDisplay(int width, int height, int usableWidth, int usableHeight) {
    // An asked size may take the whole usable area; the default leaves a margin so that
    // the title bar and edges stay on screen.
    const bool asked = width > 0 && height > 0;
    const float share = asked ? 1.0f : 0.9f;
    const float maxW = std::max(1.0f, share * static_cast<float>(usableWidth));
    const float maxH = std::max(1.0f, share * static_cast<float>(usableHeight));
    float w = static_cast<float>(width), h = static_cast<float>(height);
    if (!asked) {
        h = maxH;
        w = h * 9.0f / 16.0f;
    }
    // Both sides share one factor, so the proportions hold; the 1.0 in the list means that a
    // window is only ever shrunk.
    const float scale = std::min({1.0f, maxW / w, maxH / h});
    // A hair over before rounding down: the side that decided the scale keeps its full size.
    return {std::max(1.0f, std::floor(w * scale + 1e-3f)),
            std::max(1.0f, std::floor(h * scale + 1e-3f))};
}

// The centred 9:16 strip at full height that the game plays in. A 1920x1080 surface gives a width
// of 608 (607.5 rounded) starting at x = 656. A surface narrower than 9:16 is used at its whole
// width, and the width stays at least 1 even when the surface has none.
Rect Window::PortraitArea(int width, int height) {
    const int portrait = static_cast<int>(std::lround(static_cast<double>(height) * 9.0 / 16.0));
    const int w = std::max(1, std::min(width, portrait));
    return {static_cast<float>((width - w) / 2), 0.0f, static_cast<float>(w),
            static_cast<float>(height)};
}

namespace {
// Whether a window at `at` of `size` points lies wholly in one display's usable area.
bool OnADisplay(Vector2 at, Vector2 size) {
    // On failure this is negative, so the loop does not run and the answer is false, which makes
    // Open centre the window.
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(i, &b) != 0)
            continue;
        if (at.x >= static_cast<float>(b.x) && at.y >= static_cast<float>(b.y) &&
            at.x + size.x <= static_cast<float>(b.x + b.w) &&
            at.y + size.y <= static_cast<float>(b.y + b.h)) {
            return true;
        }
    }
    return false;
}
// The GL_RENDERER string of `renderer`'s context, empty when it draws without GL.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Comparing six characters accepts "opengl" as well as the "opengles" names. The context check
    // matters because glGetString answers for the context that is current on this thread and has
    // nothing to ask without one.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time through SDL, so this code needs neither a GL header nor a direct link
    // to GL.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}
}  // namespace

// Looks for the names of known CPU rasterisers anywhere in the string, ignoring case. An empty
// string, which GlRendererName gives for a renderer without GL, matches none of them.
bool Window::IsSoftwareGl(const std::string& glRenderer) {
    std::string lower(glRenderer);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(cpu) != std::string::npos)
            return true;
    }
    return false;
}

// Brings up video, window, renderer and controllers in that order, each needing the video system
// before it. On false, m_error tells why, and whatever was already opened stays in the members for
// the destructor to free.
bool Window::Open(const std::string& title, int width, int height, bool fullscreen,
                  std::optional<Vector2> position) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m_error = std::string("the video system could not start: ") + SDL_GetError();
        return false;
    }
    // Set only after the subsystem started, so the destructor's quit pairs with a successful init
    // even when a later step here fails.
    m_videoStarted = true;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        // No display size known: as asked, or 540x960.
        usable.w = width > 0 && height > 0 ? width : 600;
        // With nothing asked, 90% of 600x1067 allows 540 by about 960, and 9:16 inside that gives
        // 540x960. With a size asked, the usable area equals it, so FitToDisplay returns it
        // unscaled.
        usable.h = width > 0 && height > 0 ? height : 1067;
    }
    const Vector2 size = FitToDisplay(width, height, usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_fullscreen = fullscreen;
    // A wished position counts only if the whole window fits on a display there; otherwise, as
    // when that display is gone, the window is centred instead of opening out of reach.
    const bool placed = position && OnADisplay(*position, size);
    m_window = SDL_CreateWindow(title.c_str(),
                                placed ? static_cast<int>(position->x) : SDL_WINDOWPOS_CENTERED,
                                placed ? static_cast<int>(position->y) : SDL_WINDOWPOS_CENTERED,
                                static_cast<int>(size.x), static_cast<int>(size.y), flags);
    if (!m_window) {
        m_error = std::string("the window could not be opened: ") + SDL_GetError();
        return false;
    }
    m_renderer =
        SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (m_renderer) {
        const std::string gl = GlRendererName(m_renderer);
        m_cpuRasteriser = IsSoftwareGl(gl);
        if (m_cpuRasteriser)
            Log::Info("the GL driver (" + gl + ") draws on the CPU");
    }
    // Second choice when no accelerated renderer can be made; only if this fails too does Open
    // give up.
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        m_error = std::string("no renderer could draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    // Vsync was only a request, so what the renderer really got is read back here.
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Info(std::string("window renderer: ") + info.name + (m_vsync ? " with vsync" : ""));
    }
    // Needs the renderer to exist, since the size in pixels comes from it.
    UpdateSize();
    // Stored before RememberWindowed, which does nothing in fullscreen: a run started in
    // fullscreen still has a windowed size for Placement to return.
    m_windowed.width = static_cast<int>(size.x);
    m_windowed.height = static_cast<int>(size.y);
    if (!fullscreen)
        RememberWindowed();
    // Controllers are welcome, not needed: without the subsystem the keyboard still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m_controllersStarted = true;
    } else {
        Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    }
    return true;
}

// Frees in the reverse order of Open: controllers before their subsystem, the renderer before its
// window, the window before video. The checks let it run after an Open that stopped half way.
Window::~Window() {
    for (SDL_GameController* c : m_controllers)
        SDL_GameControllerClose(c);
    if (m_controllersStarted)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Keeps two sizes: points, in which mouse events arrive, and pixels, in which the renderer draws.
// On a high-density display 540x960 points may be 1080x1920 pixels. Without an output size from
// the renderer, the two are taken as equal.
void Window::UpdateSize() {
    SDL_GetWindowSize(m_window, &m_pointsWidth, &m_pointsHeight);
    if (!m_renderer || SDL_GetRendererOutputSize(m_renderer, &m_width, &m_height) != 0) {
        m_width = m_pointsWidth;
        m_height = m_pointsHeight;
    }
    m_area = PortraitArea(m_width, m_height);
}

void Window::RememberWindowed() {
    // A maximised window is no size to come back to; fullscreen keeps the size from before.
    if (!m_window || m_fullscreen ||
        (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) {
        return;
    }
    SDL_GetWindowSize(m_window, &m_windowed.width, &m_windowed.height);
    SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
    m_windowed.hasPosition = true;
}

// Joins the last ordinary window size and position with the present fullscreen state, so that a
// window closed in fullscreen still reports what to go back to.
WindowPlacement Window::Placement() const {
    WindowPlacement p = m_windowed;
    p.fullscreen = m_fullscreen;
    return p;
}

// Scales a mouse position from points to pixels and flips y, which SDL counts from the top. With
// 540x960 points on 1080x1920 pixels, (100, 200) becomes (200, 1520). A zero size in points uses a
// scale of 1 instead of dividing by zero.
Vector2 Window::FromPoints(int x, int y) const {
    float sx = m_pointsWidth > 0 ? static_cast<float>(m_width) / m_pointsWidth : 1.0f;
    float sy = m_pointsHeight > 0 ? static_cast<float>(m_height) / m_pointsHeight : 1.0f;
    return InArea(
        {static_cast<float>(x) * sx, static_cast<float>(m_height) - static_cast<float>(y) * sy});
}

// Shifts x to the play area's left edge and clamps it. For an area at x = 656 that is 608 wide, a
// surface x of 100 gives 0 and 1900 gives 607; y passes unchanged because the area has the full
// height.
Vector2 Window::InArea(Vector2 surface) const {
    // A press on the sides beside the play area counts at its nearest edge: the whole
    // window plays.
    const float right = std::max(0.0f, m_area.width - 1.0f);
    return {std::clamp(surface.x - m_area.x, 0.0f, right), surface.y};
}

// Where a press from the space bar or a controller lands, since neither has a position of its own.
// It is relative to the play area, like the results of InArea.
Vector2 Window::Centre() const {
    return {m_area.width * 0.5f, m_area.height * 0.5f};
}

void Window::OpenController(int deviceIndex) {
    // Already-connected controllers are announced at start, so each arrives here once.
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning(std::string("a game controller could not be opened: ") + SDL_GetError());
        return;
    }
    for (SDL_GameController* open : m_controllers) {
        if (open == c) {
            SDL_GameControllerClose(c);  // a second reference to one already open
            return;
        }
    }
    // The list holds one reference for each controller, given back by CloseController or the
    // destructor.
    m_controllers.push_back(c);
    // The name may be null, which must not reach std::string.
    const char* name = SDL_GameControllerName(c);
    Log::Info(std::string("game controller connected: ") + (name ? name : "(unnamed)"));
}

// Finds the controller by instance id, which is what a removal event carries; the device index
// given to OpenController is a different number.
void Window::CloseController(int32_t instanceId, PointerInput& pointer) {
    for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it) {
        SDL_Joystick* joystick = SDL_GameControllerGetJoystick(*it);
        if (joystick && SDL_JoystickInstanceID(joystick) == instanceId) {
            SDL_GameControllerClose(*it);
            m_controllers.erase(it);
            if (m_padButtonsHeld > 0) {
                // The controller went with its button down: the press ends without a jump.
                m_padButtonsHeld = 0;
                // The press is dropped only when nothing else keeps it up: with the space bar
                // still down it goes on until that key is released.
                if (!m_spaceHeld && m_finger < 0)
                    pointer.Cancel();
            }
            return;
        }
    }
}

// Cancels instead of releasing, so no jump follows. With the marks cleared, the later key-up or
// button-up finds nothing held and does nothing.
void Window::ReleaseHeldKeys(PointerInput& pointer) {
    if (m_spaceHeld || m_padButtonsHeld > 0)
        pointer.Cancel();
    m_spaceHeld = false;
    m_padButtonsHeld = 0;
}

// Only the change into menu mode drops a held press, so it may be called with the same value every
// frame. Coming out of a menu with the space bar still down starts no press either, since Poll
// ignores its repeats.
void Window::SetMenuMode(bool on, PointerInput& pointer) {
    if (on && !m_menuMode)
        ReleaseHeldKeys(pointer);
    m_menuMode = on;
}

// Several events can tell of one change, as when minimising also takes the focus; the early return
// makes a repeat harmless and keeps pauseChanged for real changes. If the state changes twice
// within one Poll, out.paused holds the last value.
void Window::SetPaused(bool paused, WindowEvents& out, PointerInput& pointer) {
    if (paused == m_paused)
        return;
    if (paused) {
        // The release would come (if at all) on return, as a jump nobody aimed.
        pointer.Cancel();
        m_spaceHeld = false;
        m_padButtonsHeld = 0;
        m_finger = -1;
    }
    m_paused = paused;
    out.pauseChanged = true;
    out.paused = paused;
}

// Handles all events waiting in the queue and returns what they add up to. The pointer gets
// positions in pixels of the play area; the listener, which may be null, gets them as fractions of
// it, with type 0 for a press, 1 for a release and 2 for a move.
WindowEvents Window::Poll(PointerInput& pointer, PointerListener* listener) {
    WindowEvents out;
    out.paused = m_paused;
    auto notify = [&](int type, Vector2 p) {
        // The size check keeps the division below from dividing by zero.
        if (listener && m_area.width > 0 && m_area.height > 0)
            listener->OnPointer(type, {p.x / m_area.width, p.y / m_area.height});
    };
    auto press = [&](Vector2 p) {
        // GetHeld has to be asked before the pointer is told, because it shows the state before
        // this event: a press is announced only when none was held, a release or move only when
        // one was.
        if (!pointer.GetHeld())
            notify(0, p);
        pointer.Press(p);
    };
    auto release = [&](Vector2 p) {
        if (pointer.GetHeld())
            notify(1, p);
        pointer.Release(p);
    };
    auto move = [&](Vector2 p) {
        if (pointer.GetHeld())
            notify(2, p);
        pointer.Move(p);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                out.quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as fingers; their mouse copies are skipped.
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    press(FromPoints(e.button.x, e.button.y));
                } else {
                    release(FromPoints(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // While the space bar, a controller button or a finger holds the press, mouse
                // motion is ignored; otherwise it would drag that press to the cursor.
                if (e.motion.which != SDL_TOUCH_MOUSEID && !m_spaceHeld && m_padButtonsHeld == 0 &&
                    m_finger < 0) {
                    move(FromPoints(e.motion.x, e.motion.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // SDL gives finger positions as fractions of the window with y downwards, so they
                // are flipped and scaled to pixels: y = 0.25 on a height of 1920 becomes 1440.
                Vector2 p = InArea({e.tfinger.x * static_cast<float>(m_width),
                                    (1.0f - e.tfinger.y) * static_cast<float>(m_height)});
                // The first finger owns the press until it lifts, and -1 stands for no finger.
                // Further fingers match neither branch, so they cannot move or end it.
                if (e.type == SDL_FINGERDOWN && m_finger < 0 && !pointer.GetHeld()) {
                    m_finger = e.tfinger.fingerId;
                    press(p);
                } else if (e.tfinger.fingerId == m_finger) {
                    if (e.type == SDL_FINGERUP) {
                        m_finger = -1;
                        release(p);
                    } else {
                        move(p);
                    }
                }
                break;
            }
            case SDL_KEYDOWN: {
                const SDL_Keycode key = e.key.keysym.sym;
                // False for the repeats of a key held down. Only the MenuKey branch below accepts
                // repeats, so a held arrow keeps moving through a menu while Space, Enter, Escape
                // and F11 act once.
                const bool first = !e.key.repeat;
                if (key == SDLK_F11 && first) {
                    // Flipped before SDL is called, so that the size events which follow already
                    // find m_fullscreen set and RememberWindowed does not store the fullscreen
                    // size.
                    m_fullscreen = !m_fullscreen;
                    SDL_SetWindowFullscreen(m_window,
                                            m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                } else if (key == SDLK_ESCAPE && first) {
                    ++out.backPresses;
                } else if (key == SDLK_SPACE && first && m_menuMode) {
                    out.navKeys.push_back(NavKey::Submit);
                } else if (key == SDLK_SPACE && first && !m_spaceHeld) {
                    // Held with a face button, the press goes on until both are up.
                    if (m_padButtonsHeld > 0) {
                        m_spaceHeld = true;
                    } else if (!pointer.GetHeld()) {
                        m_spaceHeld = true;
                        press(Centre());
                    }
                } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && first) {
                    out.navKeys.push_back(NavKey::Submit);
                } else if (auto nav = MenuKey(key, e.key.keysym.mod)) {
                    out.navKeys.push_back(*nav);
                }
                break;
            }
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_SPACE && m_spaceHeld) {
                    m_spaceHeld = false;
                    // If a face button is still down, the press lives on and the last button up
                    // releases it.
                    if (m_padButtonsHeld == 0)
                        release(Centre());
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For this event `which` is a device index; for the removal below it is an
                // instance id.
                OpenController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                CloseController(e.cdevice.which, pointer);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // Controller buttons send no repeats, so each push of the pad moves one step;
                // letting it go matches none of the branches.
                if (auto nav = PadMenuKey(e.cbutton.button);
                    nav && e.type == SDL_CONTROLLERBUTTONDOWN) {
                    out.navKeys.push_back(*nav);
                } else if (IsBackButton(e.cbutton.button) && e.type == SDL_CONTROLLERBUTTONDOWN) {
                    ++out.backPresses;
                } else if (IsFaceButton(e.cbutton.button)) {
                    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                    if (m_menuMode) {
                        if (down)
                            out.navKeys.push_back(NavKey::Submit);
                    } else if (down) {
                        // Like the space bar: the first button down presses, the last up
                        // releases; a press of the mouse or a finger is left alone.
                        if (m_padButtonsHeld > 0 || m_spaceHeld) {
                            // Joins a running press without a new one. A down presses with the
                            // count at 1, B down makes it 2, A up leaves 1, and B up reaches 0 and
                            // releases.
                            ++m_padButtonsHeld;
                        } else if (!pointer.GetHeld()) {
                            ++m_padButtonsHeld;
                            press(Centre());
                        }
                    } else if (m_padButtonsHeld > 0 && --m_padButtonsHeld == 0 && !m_spaceHeld) {
                        // A controller pulled out lets its buttons go first: no jump from it.
                        SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cbutton.which);
                        if (c && !SDL_GameControllerGetAttached(c)) {
                            pointer.Cancel();
                        } else {
                            release(Centre());
                        }
                    }
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Refreshes the pixel size and play area before later events in the queue
                        // are converted with them.
                        UpdateSize();
                        RememberWindowed();
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        RememberWindowed();
                        break;
                    // Losing the focus pauses too, since key releases may then go to another
                    // window and leave a press hanging.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        SetPaused(true, out, pointer);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetPaused(false, out, pointer);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true, out, pointer);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false, out, pointer);
                break;
            default:
                break;
        }
    }
    return out;
}

// Takes size * size pixels of 32-bit ARGB, with rows of size * 4 bytes and no gaps. The surface
// borrows the memory instead of copying it, so the caller's pixels need to last only until this
// returns.
void Window::SetIcon(const uint32_t* pixels, int size) {
    if (!m_window || !pixels || size <= 0)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) {
        Log::Warning(std::string("the window icon could not be set: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(m_window, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
}

// With vsync this may block until the display's next refresh.
void Window::Present() {
    if (m_renderer)
        SDL_RenderPresent(m_renderer);
}

// Sleeps away what is left of the frame's time: at 60 fps the budget is about 16.7 ms, so after 10
// ms of work it sleeps about 6.7 ms. Zero or less means no limit.
void Window::PaceFrame(int fps) {
    using Clock = std::chrono::steady_clock;
    if (fps > 0) {
        auto budget =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto spent = Clock::now() - m_lastFrame;
        if (spent < budget)
            std::this_thread::sleep_for(budget - spent);
    }
    // Taken after the sleep and even without a limit, so the next call measures from here. A frame
    // that ran late is not made up for by shorter ones.
    m_lastFrame = Clock::now();
}

void Window::WaitForEvents(int milliseconds) {
    // With a null event SDL leaves what arrived in the queue, so the next Poll still gets it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

}  // namespace host
