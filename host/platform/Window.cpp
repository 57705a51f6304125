#include "host/platform/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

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

bool Window::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("no display: ") + SDL_GetError());
        return false;
    }
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        Log::Warning(std::string("the window could not be opened: ") + SDL_GetError());
        return false;
    }
    m_renderer =
        SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    SDL_GetWindowSize(m_window, &m_width, &m_height);
    return m_renderer != nullptr;
}

Window::~Window() {
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_window)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowEvents Window::Poll(PointerInput& pointer, PointerListener* listener) {
    WindowEvents out;
    SDL_Event e;
    auto toPointer = [&](int x, int y) {
        return Vector2{static_cast<float>(x), static_cast<float>(m_height - y)};
    };
    auto notify = [&](int type, Vector2 p) {
        if (listener && m_width > 0 && m_height > 0) {
            listener->OnPointer(
                type, {p.x / static_cast<float>(m_width), p.y / static_cast<float>(m_height)});
        }
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vector2 p = toPointer(e.button.x, e.button.y);
                    if (!pointer.GetHeld())
                        notify(0, p);
                    pointer.Press(p);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vector2 p = toPointer(e.button.x, e.button.y);
                    if (pointer.GetHeld())
                        notify(1, p);
                    pointer.Release(p);
                }
                break;
            case SDL_MOUSEMOTION: {
                Vector2 p = toPointer(e.motion.x, e.motion.y);
                if (pointer.GetHeld())
                    notify(2, p);
                pointer.Move(p);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11) {
                    m_fullscreen = !m_fullscreen;
                    SDL_SetWindowFullscreen(m_window,
                                            m_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GetWindowSize(m_window, &m_width, &m_height);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                           e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    out.pauseChanged = true;
                    out.paused = true;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    out.pauseChanged = true;
                    out.paused = false;
                }
                break;
            default:
                break;
        }
    }
    return out;
}

void Window::Present(Color c) {
    if (!m_renderer)
        return;
    auto to8 = [](float v) {
        return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    };
    SDL_SetRenderDrawColor(m_renderer, to8(c.r), to8(c.g), to8(c.b), 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);
}

}  // namespace host
