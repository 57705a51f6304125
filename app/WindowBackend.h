#pragma once
// The backend of a desktop window: events from the window, frame times from
// the wall clock, each frame drawn and presented at the target frame rate.

#include <chrono>
#include <memory>
#include <string>

#include "app/FrameBackend.h"
#include "host/platform/Window.h"
#include "host/render/FrameRenderer.h"

namespace gatehop {

class WindowBackend final : public FrameBackend {
public:
    // Opens a window of `width` x `height` points fitted to the display (0 x 0: a
    // portrait window for the display), fullscreen when asked; null with the cause in
    // `*error` when it cannot.
    static std::unique_ptr<WindowBackend> Open(int width, int height, bool fullscreen,
                                               std::string* error);

    int Width() const override { return m_window.Width(); }
    int Height() const override { return m_window.Height(); }
    bool PlaysAudio() const override { return true; }
    std::FILE* ProgressOutput() const override { return nullptr; }

    FrameEvents PollEvents(host::PointerInput& pointer, host::PointerListener* listener) override;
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
