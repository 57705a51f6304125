#pragma once
// One run of the game: the registered types and an engine built from the
// session's config (preferences file, audio output, scenes, physics), booted
// into the first scene. Used by the executable and
// by end-to-end tests, which drive it frame by frame.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/audio/AudioSystem.h"
#include "host/core/Engine.h"
#include "host/scene/SceneManager.h"

namespace gatehop {

struct SessionConfig {
    std::filesystem::path dataDir;  // folder of prefs.json; empty: the user's data folder
    std::string bootScene = "Boot";
    int width = 720, height = 1280;
    std::optional<int> startLevel;  // overrides the saved level at boot
    bool audioDevice = false;       // play on the sound card; otherwise mix offline (headless)
    double audioKeepSeconds = 0;    // offline: seconds of output kept for reading (tests)
    bool effects = true;            // particle effects shown
    bool audioMetering = false;     // measure mixed levels (tests that read them); a recording does
};

class GameSession {
public:
    explicit GameSession(const SessionConfig& config);
    ~GameSession();

    host::Engine& GetEngine() { return *m_engine; }
    const host::Engine& GetEngine() const { return *m_engine; }
    host::SceneManager& Scenes() { return *m_engine->Scenes(); }
    host::AudioSystem& Audio() { return *m_engine->Audio(); }
    std::vector<std::string> LoadedSceneNames() const;
    int Width() const { return m_config.width; }
    int Height() const { return m_config.height; }

    // One frame of `dt` seconds.
    void Step(float dt);
    // The quit call to every component, then the preferences reach the disk.
    void Quit();

private:
    SessionConfig m_config;
    std::unique_ptr<host::Engine> m_engine;
};

}  // namespace gatehop
