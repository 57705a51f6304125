#include "app/WindowBackend.h"

#include "host/core/Time.h"
#include "host/ui/DeviceScreen.h"

namespace gatehop {

std::unique_ptr<WindowBackend> WindowBackend::Open(int width, int height, bool fullscreen,
                                                   std::string* error) {
    std::unique_ptr<WindowBackend> backend(new WindowBackend());
    if (!backend->m_window.Open("Gatehop", width, height, fullscreen)) {
        if (error)
            *error = backend->m_window.LastError();
        return nullptr;
    }
    backend->m_drawer = std::make_unique<host::FrameRenderer>(backend->m_window.Renderer());
    return backend;
}

FrameEvents WindowBackend::PollEvents(host::PointerInput& pointer,
                                      host::PointerListener* listener) {
    if (!m_clockStarted) {
        // The first frame's time starts with the loop, not with the boot before it.
        m_last = Clock::now();
        m_clockStarted = true;
    }
    const host::WindowEvents ev = m_window.Poll(pointer, listener);
    // The window may have been resized or turned.
    host::DeviceScreen::SetSize(m_window.Width(), m_window.Height());
    return {.quit = ev.quit,
            .pauseChanged = ev.pauseChanged,
            .paused = m_window.Paused(),
            .backPresses = ev.backPresses};
}

void WindowBackend::Idle() {
    m_window.WaitForEvents(100);
    m_last = Clock::now();
}

float WindowBackend::FrameTime() {
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - m_last).count();
    m_last = now;
    return dt;
}

void WindowBackend::Present(const host::Engine& engine) {
    using Ms = std::chrono::duration<double, std::milli>;
    const auto start = Clock::now();
    m_drawer->Render(engine, m_window.Width(), m_window.Height());
    const auto drawn = Clock::now();
    m_window.Present();
    m_presentTimes = {Ms(drawn - start).count(), Ms(Clock::now() - drawn).count()};
    m_window.PaceFrame(host::Time::TargetFrameRate());
}

}  // namespace gatehop
