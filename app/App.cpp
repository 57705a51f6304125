#include "app/App.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/GameSession.h"
#include "app/LevelCheck.h"
#include "app/Options.h"
#include "app/PlayProgress.h"
#include "app/Report.h"
#include "game/autoplay/AutoPlayer.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/platform/DataDirLock.h"
#include "host/platform/InputScript.h"
#include "host/platform/PointerInput.h"
#include "host/platform/Preferences.h"
#include "host/platform/Window.h"
#include "host/render/FrameRenderer.h"
#include "host/render/Screenshot.h"
#include "host/ui/DeviceScreen.h"

namespace gatehop {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) {
    g_stopSignal = 1;
}

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// Records the pointer events a run feeds, in the replay file's format.
class InputRecorder : public host::PointerListener {
public:
    explicit InputRecorder(const host::Engine& engine) : m_engine(engine) {}
    void OnPointer(int type, host::Vector2 f) override {
        host::InputEvent e;
        e.frame = static_cast<int>(m_engine.GetTime().frameCount + 1);  // the frame they belong to
        e.type = type == 0   ? host::InputEvent::Type::Down
                 : type == 1 ? host::InputEvent::Type::Up
                             : host::InputEvent::Type::Move;
        e.x = std::clamp(f.x, 0.0f, 1.0f);
        e.y = std::clamp(f.y, 0.0f, 1.0f);
        e.hasPosition = true;
        m_script.Add(e);
    }
    // Copies the replayed events of a frame, so a replay can be recorded again.
    void CopyFrame(const host::InputScript& script, int frame) {
        for (const auto& e : script.Events()) {
            if (e.frame == frame)
                m_script.Add(e);
        }
    }
    void Add(const host::InputEvent& e) { m_script.Add(e); }
    const host::InputScript& Script() const { return m_script; }

private:
    const host::Engine& m_engine;
    host::InputScript m_script;
};

// Writes the screenshot asked for on the command line; false (logged) when it cannot.
bool WriteScreenshot(const host::Engine& engine, int width, int height, const std::string& file) {
    std::string error;
    if (host::SaveScreenshot(engine, width, height, file, &error))
        return true;
    host::Log::Error("the screenshot could not be written: " + error);
    return false;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "gatehop: %s\nRun 'gatehop --help' for the options.\n", message.c_str());
    return 2;
}

}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.error.empty())
        return Fail(parsed.error);
    const Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (opt.checkLevels)
        return RunLevelCheck(opt);

    std::optional<host::InputScript> replay;
    if (!opt.inputFile.empty()) {
        std::string error;
        replay = host::InputScript::LoadFile(opt.inputFile, &error);
        if (!replay)
            return Fail(error);
    }
    if (opt.seed)
        host::Random::Seed(*opt.seed);

    // One copy per data folder: each saves its whole store, so a second copy would erase the
    // first one's progress. Held until the process ends, after the session's last save.
    const std::filesystem::path dataDir = opt.dataDir.empty() ? host::Preferences::DefaultDataDir()
                                                              : std::filesystem::path(opt.dataDir);
    host::DataDirLock dataDirLock;
    std::string lockMessage;
    const host::DataDirLock::Result locked = dataDirLock.Acquire(dataDir, &lockMessage);
    if (locked == host::DataDirLock::Result::InUse) {
        std::fprintf(stderr, "gatehop: %s\n", lockMessage.c_str());
        return 1;
    }
    if (locked == host::DataDirLock::Result::Failed)
        host::Log::Warning(lockMessage + "; running without the one-copy lock");

    bool headless = opt.headless;
    host::Window window;
    if (!headless) {
        if (!host::Window::DisplayAvailable()) {
            std::fprintf(stderr, "gatehop: no display found, running headless\n");
            headless = true;
        } else if (!window.Open("Gatehop", std::min(opt.width, 540), std::min(opt.height, 960))) {
            std::fprintf(stderr,
                         "gatehop: %s\nRun 'gatehop --headless' to play without a window.\n",
                         window.LastError().c_str());
            return 1;
        }
    }

    SessionConfig config;
    config.dataDir = dataDir;
    config.bootScene = opt.scene;
    config.startLevel = opt.startLevel;
    config.audioDevice = !headless;
    config.width = headless ? opt.width : window.Width();
    config.height = headless ? opt.height : window.Height();
    host::DeviceScreen::SetSize(config.width, config.height);
    GameSession session(config);
    if (!opt.recordAudioFile.empty())
        session.Audio().StartRecording(opt.recordAudioFile);
    host::Engine& engine = session.GetEngine();
    InputRecorder recorder(engine);
    std::optional<autoplay::AutoPlayer> player;
    if (opt.autoplay)
        player.emplace(engine);
    PlayProgress progress(session, opt.autoplay && headless ? stdout : nullptr, opt.screenshotDir);
    std::optional<host::FrameRenderer> drawer;
    if (!headless)
        drawer.emplace(window.Renderer());
    bool screenshotTaken = false, screenshotFailed = false;

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    FrameTimes times;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!g_stopSignal && !engine.QuitRequested() &&
           (opt.frames < 0 || engine.GetTime().frameCount < opt.frames)) {
        const int frame = static_cast<int>(engine.GetTime().frameCount + 1);
        float dt = kHeadlessFrameTime;
        host::Vector2 screen{static_cast<float>(config.width), static_cast<float>(config.height)};
        if (!headless) {
            host::WindowEvents ev = window.Poll(engine.Pointer(), &recorder);
            if (ev.quit)
                break;
            if (ev.pauseChanged) {
                engine.SendAppPause(ev.paused);
                session.Audio().SetPaused(ev.paused);  // the output holds while the app is away
            }
            if (window.Paused()) {
                // Frame steps stop while the app is away.
                window.WaitForEvents(100);
                last = Clock::now();
                continue;
            }
            screen = {static_cast<float>(window.Width()), static_cast<float>(window.Height())};
            host::DeviceScreen::SetSize(window.Width(), window.Height());
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (replay) {
            replay->Apply(frame, engine.Pointer(), screen);
            recorder.CopyFrame(*replay, frame);
        }
        if (player) {
            const auto events = player->EventsFor(frame);
            autoplay::ApplyEvents(events, engine.Pointer(), screen);
            for (const auto& e : events)
                recorder.Add(e);
        }
        auto start = Clock::now();
        session.Step(dt);
        times.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        progress.AfterFrame();
        if (!opt.screenshotFile.empty() && frame == opt.screenshotFrame) {
            screenshotTaken = true;
            if (!WriteScreenshot(engine, static_cast<int>(screen.x), static_cast<int>(screen.y),
                                 opt.screenshotFile)) {
                screenshotFailed = true;
            }
        }
        if (!headless) {
            drawer->Render(engine, window.Width(), window.Height());
            window.Present();
            window.PaceFrame(host::Time::TargetFrameRate());
        }
    }
    if (!opt.screenshotFile.empty() && !screenshotTaken) {
        if (opt.screenshotFrame > 0) {
            host::Log::Warning("the run ended before frame " + std::to_string(opt.screenshotFrame) +
                               "; the screenshot shows the last frame");
        }
        int w = headless ? config.width : window.Width();
        int h = headless ? config.height : window.Height();
        if (!WriteScreenshot(engine, w, h, opt.screenshotFile))
            screenshotFailed = true;
    }

    session.Quit();
    int code = screenshotFailed || !progress.Finish() ? 1 : 0;
    if (!opt.recordAudioFile.empty() && !session.Audio().StopRecording())
        code = 1;
    if (!opt.recordInputFile.empty()) {
        std::string error;
        if (!recorder.Script().SaveFile(opt.recordInputFile, &error)) {
            host::Log::Error(error);
            code = 1;
        }
    }
    if (!opt.reportFile.empty()) {
        std::string error;
        if (!WriteReport(opt.reportFile, BuildReport(session, times), &error)) {
            host::Log::Error("the report could not be written: " + error);
            code = 1;
        }
    }
    if (headless) {
        std::printf("gatehop: ran %lld frames headless\n",
                    static_cast<long long>(engine.GetTime().frameCount));
    }
    return code;
}

}  // namespace gatehop
