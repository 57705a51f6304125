#pragma once
// The backend of a desktop window: events from the window, frame times from
// the wall clock, each frame drawn and presented at the target frame rate.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/FrameBackend.h"
#include "host/platform/Window.h"
#include "host/render/FrameRenderer.h"

namespace gatehop {

class WindowBackend final : public FrameBackend {
public:
    // The preference keys of the window's placement (points; fullscreen 1 or 0).
    static constexpr const char* WIDTH_KEY = "window_width";
    static constexpr const char* HEIGHT_KEY = "window_height";
    static constexpr const char* X_KEY = "window_x";
    static constexpr const char* Y_KEY = "window_y";
    static constexpr const char* FULLSCREEN_KEY = "window_fullscreen";

    // The placement the last window run left in `prefsFile`; none when the file or its
    // window entries are missing or unreadable (the file is only read).
    static std::optional<host::WindowPlacement> RememberedPlacement(
        const std::filesystem::path& prefsFile);

    // Opens a window of `width` x `height` points fitted to the display (0 x 0: a
    // portrait window for the display), fullscreen when asked, at `position` when given
    // and on a display; null with the cause in `*error` when it cannot.
    static std::unique_ptr<WindowBackend> Open(int width, int height, bool fullscreen,
                                               std::optional<host::Vector2> position,
                                               std::string* error);

    // The portrait play area: the game's screen inside the window.
    int Width() const override { return static_cast<int>(m_window.PlayArea().width); }
    int Height() const override { return static_cast<int>(m_window.PlayArea().height); }
    void StoreSettings(host::Preferences& prefs) override;
    bool PlaysAudio() const override { return true; }
    std::FILE* ProgressOutput() const override { return nullptr; }

    FrameEvents PollEvents(host::PointerInput& pointer, host::PointerListener* listener) override;
    void SetMenuMode(bool open, host::PointerInput& pointer) override {
        m_window.SetMenuMode(open, pointer);
    }
    void Idle() override;
    float FrameTime() override;
    void Present(const host::Engine& engine) override;
    PresentTimes LastPresentTimes() const override { return m_presentTimes; }
    void EndRun(const host::Engine&) override {}

private:
    WindowBackend() = default;

    using Clock = std::chrono::steady_clock;
    host::Window m_window;
    std::unique_ptr<host::FrameRenderer> m_drawer;
    Clock::time_point m_last;
    bool m_clockStarted = false;
    PresentTimes m_presentTimes;
};

}  // namespace gatehop
