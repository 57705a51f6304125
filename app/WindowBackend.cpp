/*
 * Runs the game in a desktop window: it reads back the stored placement, opens the window, then
 * serves the frame loop with input, time steps and drawing. The timing methods share m_last: the
 * first PollEvents sets it, FrameTime measures from it and moves it on, and Idle resets it after a
 * wait. PollEvents therefore has to run before the first FrameTime.
 */
#include "app/WindowBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/WindowIcon.h"
#include "host/core/Time.h"
#include "host/platform/FileAccess.h"
#include "host/platform/Preferences.h"
#include "host/render/Camera.h"
#include "host/ui/DeviceScreen.h"

namespace gatehop {

std::optional<host::WindowPlacement> WindowBackend::RememberedPlacement(
    const std::filesystem::path& prefsFile) {
    constexpr std::size_t kMaxPrefsBytes = 64u << 20;
    std::string text;
    std::error_code ec;
    if (!host::ReadWholeFile(prefsFile, kMaxPrefsBytes, text, ec))
        return std::nullopt;  // no earlier run, or a file the session will speak of
    const host::Preferences prefs = host::Preferences::FromText(text, prefsFile.string());
    // The size is required: without both entries a stored position or fullscreen flag is ignored
    // too.
    if (!prefs.HasKey(WIDTH_KEY) || !prefs.HasKey(HEIGHT_KEY))
        return std::nullopt;
    host::WindowPlacement p;
    p.width = prefs.GetInt(WIDTH_KEY);
    p.height = prefs.GetInt(HEIGHT_KEY);
    // A size outside 16 to 16384 on either axis discards the whole placement, so a damaged entry
    // cannot ask for an absurd window.
    if (p.width < 16 || p.height < 16 || p.width > 16384 || p.height > 16384)
        return std::nullopt;
    // A position counts only when both halves are stored; x and y are read regardless, and this
    // flag tells whether they mean anything.
    p.hasPosition = prefs.HasKey(X_KEY) && prefs.HasKey(Y_KEY);
    p.x = prefs.GetInt(X_KEY);
    p.y = prefs.GetInt(Y_KEY);
    p.fullscreen = prefs.GetInt(FULLSCREEN_KEY) == 1;
    return p;
}

void WindowBackend::StoreSettings(host::Preferences& prefs) {
    const host::WindowPlacement p = m_window.Placement();
    // Without a real size nothing is written, which keeps the entries of an earlier run.
    if (p.width <= 0 || p.height <= 0)
        return;
    prefs.SetInt(WIDTH_KEY, p.width);
    prefs.SetInt(HEIGHT_KEY, p.height);
    if (p.hasPosition) {
        prefs.SetInt(X_KEY, p.x);
        prefs.SetInt(Y_KEY, p.y);
    }
    prefs.SetInt(FULLSCREEN_KEY, p.fullscreen ? 1 : 0);
}

std::unique_ptr<WindowBackend> WindowBackend::Open(int width, int height, bool fullscreen,
                                                   std::optional<host::Vector2> position,
                                                   std::string* error) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<WindowBackend> backend(new WindowBackend());
    if (!backend->m_window.Open("Gatehop", width, height, fullscreen, position)) {
        if (error)
            *error = backend->m_window.LastError();
        return nullptr;
    }
    constexpr int kIconSize = 64;
    const std::vector<uint32_t> icon = WindowIconPixels(kIconSize);
    backend->m_window.SetIcon(icon.data(), kIconSize);
    // Needs the open window's SDL renderer, so it comes after Open; as a later member than
    // m_window, the drawer is also destroyed first.
    backend->m_drawer = std::make_unique<host::FrameRenderer>(backend->m_window.Renderer());
    backend->m_drawer->Drawer().SetCpuRasteriser(backend->m_window.CpuRasteriser());
    return backend;
}

FrameEvents WindowBackend::PollEvents(host::PointerInput& pointer,
                                      host::PointerListener* listener) {
    if (!m_clockStarted) {
        // The first frame's time starts with the loop, not with the boot before it.
        m_last = Clock::now();
        // Before this m_last holds the clock's epoch, and a frame time taken from it would be
        // meaningless.
        m_clockStarted = true;
    }
    const host::WindowEvents ev = m_window.Poll(pointer, listener);
    // The window may have been resized or turned.
    host::DeviceScreen::SetSize(Width(), Height());
    return {.quit = ev.quit,
            .pauseChanged = ev.pauseChanged,
            .paused = m_window.Paused(),
            .backPresses = ev.backPresses,
            .navKeys = ev.navKeys};
}

void WindowBackend::Idle() {
    m_window.WaitForEvents(100);
    // Drops the time spent waiting, so the next FrameTime does not return it as one long step.
    m_last = Clock::now();
}

float WindowBackend::FrameTime() {
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - m_last).count();
    // Reuses the same reading, so no time is lost between two frames.
    m_last = now;
    return dt;
}

void WindowBackend::Present(const host::Engine& engine) {
    // The game draws into its portrait area; the sides beyond it, if any, show the
    // backdrop's colour.
    SDL_Renderer* renderer = m_window.Renderer();
    const host::Rect area = m_window.PlayArea();
    const SDL_Rect viewport{static_cast<int>(area.x), static_cast<int>(area.y),
                            static_cast<int>(area.width), static_cast<int>(area.height)};
    using Ms = std::chrono::duration<double, std::milli>;
    const auto start = Clock::now();
    // Drawing is now relative to the play area; the null viewport below returns to window
    // coordinates, which the side bars need.
    SDL_RenderSetViewport(renderer, &viewport);
    m_drawer->Render(engine, viewport.w, viewport.h);
    SDL_RenderSetViewport(renderer, nullptr);
    if (viewport.x > 0) {
        const host::Camera* camera = host::Camera::Main();
        const host::Color c = camera ? camera->BackgroundColor() : host::Color{0, 0, 0, 1};
        auto byte = [](float v) {
            return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, byte(c.r), byte(c.g), byte(c.b), 255);
        // In a window 1000 wide with the area at x 300 and 400 wide, right is 700 and both bars
        // are 300 wide.
        const int right = viewport.x + viewport.w;
        const SDL_Rect sides[2] = {{0, 0, viewport.x, m_window.Height()},
                                   {right, 0, m_window.Width() - right, m_window.Height()}};
        SDL_RenderFillRects(renderer, sides, 2);
    }
    // Splits the drawing time from the presenting time; the pacing wait comes after both readings
    // and counts in neither.
    const auto drawn = Clock::now();
    m_window.Present();
    m_presentTimes = {Ms(drawn - start).count(), Ms(Clock::now() - drawn).count()};
    m_window.PaceFrame(host::Time::TargetFrameRate());
}

}  // namespace gatehop
