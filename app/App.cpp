#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/AssetsLocation.h"
#include "app/FrameBackend.h"
#include "app/FrameTimeLog.h"
#include "app/GameSession.h"
#include "app/HeadlessBackend.h"
#include "app/LevelCheck.h"
#include "app/Options.h"
#include "app/OutputCheck.h"
#include "app/PlayProgress.h"
#include "app/Report.h"
#include "app/WindowBackend.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/framework/ui/MenuNavigation.h"
#include "game/framework/ui/PopUpPause.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/data/DataFiles.h"
#include "host/platform/DataDirLock.h"
#include "host/platform/InputScript.h"
#include "host/platform/Preferences.h"
#include "host/platform/Window.h"
#include "host/render/Screenshot.h"
#include "host/ui/DeviceScreen.h"

namespace gatehop {

namespace {

constexpr int kExitFailed = 1;    // the run could not do what was asked
constexpr int kExitBadUsage = 2;  // the command line cannot be run

volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) {
    g_stopSignal = 1;
}

// A terminal hang-up, a quit key or a kill request ends the run as closing the window does:
// the quit handling runs, so nothing is lost.
void CatchStopSignals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(sig, OnStopSignal);
}

int FailUsage(const std::string& message) {
    std::fprintf(stderr, "gatehop: %s\nRun 'gatehop --help' for the options.\n", message.c_str());
    return kExitBadUsage;
}

int FailRun(const std::string& message) {
    std::fprintf(stderr, "gatehop: %s\n", message.c_str());
    return kExitFailed;
}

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

// A window when asked for and possible, otherwise headless; null (with `*error`) when a
// display exists but the window cannot open.
// The window takes the placement the last window run left in the data folder, unless the
// command line says otherwise.
std::unique_ptr<FrameBackend> ChooseBackend(const Options& opt,
                                            const std::filesystem::path& dataDir,
                                            std::string* error) {
    if (!opt.headless) {
        if (host::Window::DisplayAvailable()) {
            const std::optional<host::WindowPlacement> last =
                WindowBackend::RememberedPlacement(dataDir / "prefs.json");
            int width = 0, height = 0;
            std::optional<host::Vector2> position;
            if (opt.sizeGiven) {
                width = opt.width;
                height = opt.height;
            } else if (last) {
                width = last->width;
                height = last->height;
                if (last->hasPosition)
                    position =
                        host::Vector2{static_cast<float>(last->x), static_cast<float>(last->y)};
            }
            const bool fullscreen =
                opt.windowModeGiven ? opt.fullscreen : (last && last->fullscreen);
            return WindowBackend::Open(width, height, fullscreen, position, error);
        }
        std::fprintf(stderr, "gatehop: no display found, running headless\n");
    }
    return std::make_unique<HeadlessBackend>(opt.width, opt.height);
}

// The session's settings for a run on `backend`. The device screen is set first: the
// boot scene's canvases read it as they are made.
SessionConfig BootConfig(const Options& opt, const FrameBackend& backend) {
    SessionConfig config;
    config.dataDir = opt.dataDir;
    config.bootScene = opt.scene;
    config.startLevel = opt.startLevel;
    config.effects = !opt.noEffects;
    config.audioDevice = backend.PlaysAudio();
    config.width = backend.Width();
    config.height = backend.Height();
    host::DeviceScreen::SetSize(config.width, config.height);
    return config;
}

host::InputEvent AppEvent(int frame, host::InputEvent::Type type) {
    host::InputEvent e;
    e.frame = frame;
    e.type = type;
    return e;
}

// One run of the game over a backend: the session, what feeds its pointer (a replay or the
// built-in player), what records it, and the outputs written when it ends.
class AppRun {
public:
    AppRun(const Options& opt, FrameBackend& backend, std::optional<host::InputScript> replay)
        : m_opt(opt),
          m_backend(backend),
          m_session(BootConfig(opt, backend)),
          m_recorder(m_session.GetEngine()),
          m_replay(std::move(replay)),
          m_progress(m_session, backend.ProgressOutput(), opt.screenshotDir) {
        if (opt.autoplay)
            m_player.emplace(m_session.GetEngine());
    }

    // Whether the first scene loaded; a run without it has nothing to play.
    bool Booted() const { return !m_session.LoadedSceneNames().empty(); }

    // Steps frames until the frame count, a quit request, a stop signal or the window ends it.
    void Play() {
        if (!m_opt.recordAudioFile.empty())
            m_session.Audio().StartRecording(m_opt.recordAudioFile);
        OpenFrameTimes();
        host::Engine& engine = m_session.GetEngine();
        while (!ShouldStop()) {
            m_backend.SetMenuMode(OBUserInterface::MenuNavigation::Active(), engine.Pointer());
            const FrameEvents ev = m_backend.PollEvents(engine.Pointer(), &m_recorder);
            if (ev.quit)
                break;
            const int frame = static_cast<int>(engine.GetTime().frameCount + 1);
            if (ev.pauseChanged) {
                engine.SendAppPause(ev.paused);
                m_session.Audio().SetPaused(ev.paused);  // the output holds while the app is away
                if (ev.paused) {
                    OBUserInterface::PopUpPause::HandleAppAway();
                    m_recorder.Add(AppEvent(frame, host::InputEvent::Type::Away));
                }
            }
            if (ev.paused) {
                m_backend.Idle();  // frame steps stop while the app is away
                continue;
            }
            for (int i = 0; i < ev.backPresses; ++i) {
                OBUserInterface::PopUpPause::HandleBackKey();
                m_recorder.Add(AppEvent(frame, host::InputEvent::Type::Back));
            }
            for (host::NavKey key : ev.navKeys) {
                OBUserInterface::MenuNavigation::Handle(key);
                host::InputEvent e = AppEvent(frame, host::InputEvent::Type::Key);
                e.key = key;
                m_recorder.Add(e);
            }
            const float dt = m_backend.FrameTime();
            FeedPointer(frame);
            OBUserInterface::MenuNavigation::Refresh();
            const int64_t loadsBefore = m_sceneLoads;
            const auto start = std::chrono::steady_clock::now();
            m_session.Step(dt);
            const double gameMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            m_times.Add(gameMs);
            m_progress.AfterFrame();
            if (frame == m_opt.screenshotFrame)
                TakeScreenshot();
            m_backend.Present(engine);
            if (m_frameTimes.IsOpen()) {
                const PresentTimes shown = m_backend.LastPresentTimes();
                m_frameTimes.Add(engine.GetTime().frameCount, gameMs, shown.renderMs,
                                 shown.presentMs, m_sceneLoads != loadsBefore);
            }
        }
    }

    // The quit handling, then the outputs; the exit code.
    int Finish() {
        if (!m_opt.screenshotFile.empty() && !m_screenshotTaken) {
            if (m_opt.screenshotFrame > 0) {
                host::Log::Warning("the run ended before frame " +
                                   std::to_string(m_opt.screenshotFrame) +
                                   "; the screenshot shows the last frame");
            }
            TakeScreenshot();
        }
        m_backend.StoreSettings(m_session.GetEngine().Prefs());
        m_session.Quit();
        bool failed = m_outputFailed;
        failed |= !m_progress.Finish();
        if (!m_opt.recordAudioFile.empty())
            failed |= !m_session.Audio().StopRecording();
        failed |= !WriteRecordedInput();
        failed |= !FinishFrameTimes();
        failed |= !WriteRunReport();
        failed |= !SavesReachedDisk();
        m_backend.EndRun(m_session.GetEngine());
        return failed ? kExitFailed : 0;
    }

private:
    bool ShouldStop() const {
        const host::Engine& engine = m_session.GetEngine();
        return g_stopSignal || engine.QuitRequested() ||
               (m_opt.frames >= 0 && engine.GetTime().frameCount >= m_opt.frames);
    }

    void FeedPointer(int frame) {
        host::Engine& engine = m_session.GetEngine();
        const host::Vector2 screen{static_cast<float>(m_backend.Width()),
                                   static_cast<float>(m_backend.Height())};
        if (m_replay) {
            const host::ScriptedAppEvents app = m_replay->Apply(frame, engine.Pointer(), screen);
            m_recorder.CopyFrame(*m_replay, frame);
            for (int i = 0; i < app.aways; ++i) {
                // Away and back before this frame, as a window losing focus for a while.
                engine.SendAppPause(true);
                OBUserInterface::PopUpPause::HandleAppAway();
                engine.SendAppPause(false);
            }
            for (int i = 0; i < app.backPresses; ++i)
                OBUserInterface::PopUpPause::HandleBackKey();
            for (host::NavKey key : app.keys)
                OBUserInterface::MenuNavigation::Handle(key);
        }
        if (m_player) {
            const auto events = m_player->EventsFor(frame);
            autoplay::ApplyEvents(events, engine.Pointer(), screen);
            for (const auto& e : events)
                m_recorder.Add(e);
        }
    }

    void TakeScreenshot() {
        if (m_opt.screenshotFile.empty())
            return;
        m_screenshotTaken = true;
        if (!WriteScreenshot(m_session.GetEngine(), m_backend.Width(), m_backend.Height(),
                             m_opt.screenshotFile)) {
            m_outputFailed = true;
        }
    }

    bool WriteRecordedInput() {
        if (m_opt.recordInputFile.empty())
            return true;
        std::string error;
        if (m_recorder.Script().SaveFile(m_opt.recordInputFile, &error))
            return true;
        host::Log::Error(error);
        return false;
    }

    // The frame-time record counts the scene loads of each frame.
    void OpenFrameTimes() {
        if (m_opt.frameTimesFile.empty())
            return;
        std::string error;
        if (!m_frameTimes.Open(m_opt.frameTimesFile, &error)) {
            host::Log::Error("the frame times could not be written: " + error);
            m_outputFailed = true;
            return;
        }
        m_loadListener = m_session.Scenes().AddSceneLoadedListener(
            [this](host::Scene&, host::LoadSceneMode) { ++m_sceneLoads; });
    }

    bool FinishFrameTimes() {
        if (m_loadListener.IsValid())
            m_session.Scenes().RemoveSceneLoadedListener(m_loadListener);
        m_loadListener = {};
        std::string error;
        if (m_frameTimes.Close(&error))
            return true;
        host::Log::Error("the frame times could not be written: " + error);
        return false;
    }

    bool WriteRunReport() {
        if (m_opt.reportFile.empty())
            return true;
        std::string error;
        if (WriteReport(m_opt.reportFile, BuildReport(m_session, m_times), &error))
            return true;
        host::Log::Error("the report could not be written: " + error);
        return false;
    }

    // False, with a message, when the run tried to save and not one save reached the disk.
    bool SavesReachedDisk() {
        const host::Preferences& prefs = m_session.GetEngine().Prefs();
        if (prefs.FailedFlushCount() == 0 || prefs.SucceededFlushCount() > 0)
            return true;
        const std::string why = prefs.SaveBlockedReason().empty()
                                    ? "every write failed, see above"
                                    : "the file could not be read and is kept as it was";
        FailRun("no save reached " + prefs.File().string() + " (" + why + "); " +
                "the progress of this run is lost");
        return false;
    }

    const Options& m_opt;
    FrameBackend& m_backend;
    GameSession m_session;
    InputRecorder m_recorder;
    std::optional<host::InputScript> m_replay;
    std::optional<autoplay::AutoPlayer> m_player;
    PlayProgress m_progress;
    FrameTimes m_times;
    FrameTimeLog m_frameTimes;
    host::EventToken m_loadListener;
    int64_t m_sceneLoads = 0;
    bool m_screenshotTaken = false;
    bool m_outputFailed = false;
};

// Points the host at the assets found for this run; false (with where it looked, on
// stderr) when there are none.
bool UseAssets(const AssetsSearch& search) {
    if (!search.found) {
        std::string message = "no game assets found; looked in:";
        for (const std::string& place : search.looked)
            message += "\n  " + place;
        message +=
            "\nInstall the game, or name its assets folder with --assets-dir DIR or "
            "GATEHOP_ASSETS_DIR.";
        FailRun(message);
        return false;
    }
    host::SetAssetsRoot(search.found->root);
    host::AudioClip::SetGeneratedDirectory(search.found->audio);
    return true;
}

}  // namespace

int RunApp(int argc, char** argv) {
    const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty())
        return FailUsage(parsed.error);
    const Options& opt = parsed.options;
    if (opt.version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    const AssetsSearch assets =
        FindAssets(opt.assetsDir, std::getenv("GATEHOP_ASSETS_DIR"), ExecutablePath(argv[0]));
    if (opt.help) {
        const std::string dataDir =
            opt.dataDir.empty() ? host::Preferences::DefaultDataDir().string() : opt.dataDir;
        std::fputs(UsageText().c_str(), stdout);
        std::fputs(FoldersText(dataDir, assets.found ? assets.found->root.string() : "(none found)")
                       .c_str(),
                   stdout);
        return 0;
    }
    if (!UseAssets(assets))
        return kExitFailed;
    if (opt.checkLevels)
        return RunLevelCheck(opt);

    std::string error;
    std::optional<host::InputScript> replay;
    if (!opt.inputFile.empty()) {
        replay = host::InputScript::LoadFile(opt.inputFile, &error);
        if (!replay)
            return FailUsage(error);
    }
    if (const std::string bad = CheckOutputs(opt); !bad.empty())
        return FailUsage(bad);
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

    const std::unique_ptr<FrameBackend> backend = ChooseBackend(opt, dataDir, &error);
    if (!backend)
        return FailRun(error + "\nRun 'gatehop --headless' to play without a window.");
    AppRun run(opt, *backend, std::move(replay));
    if (!run.Booted())
        return FailRun("the first scene '" + opt.scene + "' could not be loaded (see above)");
    CatchStopSignals();
    run.Play();
    return run.Finish();
}

}  // namespace gatehop
