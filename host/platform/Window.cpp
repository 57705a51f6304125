#include "host/platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/core/Log.h"
#include "host/platform/PointerInput.h"

namespace host {

bool Window::DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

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
    const float scale = std::min({1.0f, maxW / w, maxH / h});
    // A hair over before rounding down: the side that decided the scale keeps its full size.
    return {std::max(1.0f, std::floor(w * scale + 1e-3f)),
            std::max(1.0f, std::floor(h * scale + 1e-3f))};
}

bool Window::Open(const std::string& title, int width, int height, bool fullscreen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m_error = std::string("the video system could not start: ") + SDL_GetError();
        return false;
    }
    m_videoStarted = true;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        // No display size known: as asked, or 540x960.
        usable.w = width > 0 && height > 0 ? width : 600;
        usable.h = width > 0 && height > 0 ? height : 1067;
    }
    const Vector2 size = FitToDisplay(width, height, usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_fullscreen = fullscreen;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                static_cast<int>(size.x), static_cast<int>(size.y), flags);
    if (!m_window) {
        m_error = std::string("the window could not be opened: ") + SDL_GetError();
        return false;
    }
    m_renderer =
        SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        m_error = std::string("no renderer could draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) {
        m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Info(std::string("window renderer: ") + info.name + (m_vsync ? " with vsync" : ""));
    }
    UpdateSize();
    return true;
}

Window::~Window() {
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateSize() {
    SDL_GetWindowSize(m_window, &m_pointsWidth, &m_pointsHeight);
    if (!m_renderer || SDL_GetRendererOutputSize(m_renderer, &m_width, &m_height) != 0) {
        m_width = m_pointsWidth;
        m_height = m_pointsHeight;
    }
}

Vector2 Window::FromPoints(int x, int y) const {
    float sx = m_pointsWidth > 0 ? static_cast<float>(m_width) / m_pointsWidth : 1.0f;
    float sy = m_pointsHeight > 0 ? static_cast<float>(m_height) / m_pointsHeight : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(m_height) - static_cast<float>(y) * sy};
}

Vector2 Window::Centre() const {
    return {static_cast<float>(m_width) * 0.5f, static_cast<float>(m_height) * 0.5f};
}

void Window::SetPaused(bool paused, WindowEvents& out, PointerInput& pointer) {
    if (paused == m_paused)
        return;
    if (paused) {
        // The release would come (if at all) on return, as a jump nobody aimed.
        pointer.Cancel();
        m_spaceHeld = false;
        m_finger = -1;
    }
    m_paused = paused;
    out.pauseChanged = true;
    out.paused = paused;
}

WindowEvents Window::Poll(PointerInput& pointer, PointerListener* listener) {
    WindowEvents out;
    out.paused = m_paused;
    auto notify = [&](int type, Vector2 p) {
        if (listener && m_width > 0 && m_height > 0) {
            listener->OnPointer(
                type, {p.x / static_cast<float>(m_width), p.y / static_cast<float>(m_height)});
        }
    };
    auto press = [&](Vector2 p) {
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
                if (e.motion.which != SDL_TOUCH_MOUSEID && !m_spaceHeld && m_finger < 0) {
                    move(FromPoints(e.motion.x, e.motion.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                Vector2 p{e.tfinger.x * static_cast<float>(m_width),
                          (1.0f - e.tfinger.y) * static_cast<float>(m_height)};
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
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    m_fullscreen = !m_fullscreen;
                    SDL_SetWindowFullscreen(m_window,
                                            m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                } else if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) {
                    ++out.backPresses;
                } else if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat && !pointer.GetHeld()) {
                    m_spaceHeld = true;
                    press(Centre());
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_SPACE && m_spaceHeld) {
                    m_spaceHeld = false;
                    release(Centre());
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSize();
                        break;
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

void Window::Present() {
    if (m_renderer)
        SDL_RenderPresent(m_renderer);
}

void Window::PaceFrame(int fps) {
    using Clock = std::chrono::steady_clock;
    if (fps > 0) {
        auto budget =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto spent = Clock::now() - m_lastFrame;
        if (spent < budget)
            std::this_thread::sleep_for(budget - spent);
    }
    m_lastFrame = Clock::now();
}

void Window::WaitForEvents(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

}  // namespace host
