#include "app/GameSession.h"

#include "game/GameModule.h"
#include "game/progression/GameProgressManager.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/Preferences.h"
#include "host/scene/SceneManager.h"

namespace gatehop {

GameSession::GameSession(const SessionConfig& config) : m_config(config) {
    host::RegisterHostTypes();
    game::RegisterGameTypes();
    game::StartNewRun();
    OBGameplay::GameProgressManager::RequestStartLevel(config.startLevel);
    m_engine = std::make_unique<host::Engine>();
    std::filesystem::path dir =
        config.dataDir.empty() ? host::Preferences::DefaultDataDir() : config.dataDir;
    m_engine->SetPreferences(std::make_unique<host::Preferences>(dir / "prefs.json"));
    m_audio = std::make_unique<host::AudioSystem>(
        *m_engine, host::AudioConfig{
                       config.audioDevice ? host::AudioOutput::Device : host::AudioOutput::Offline,
                       config.audioKeepSeconds});
    m_scenes = std::make_unique<host::SceneManager>(*m_engine);
    m_physics = std::make_unique<host::PhysicsWorld>(*m_engine);
    if (!m_scenes->LoadSceneNow(config.bootScene)) {
        host::Log::Error("the first scene '" + config.bootScene + "' could not be loaded");
    }
}

GameSession::~GameSession() {
    // The scene manager unhooks itself first; then the engine destroys every
    // object with its callbacks.
    m_scenes.reset();
    // The world releases its bodies before the engine destroys their owners.
    m_physics.reset();
    m_audio.reset();
    m_engine.reset();
}

std::vector<std::string> GameSession::LoadedSceneNames() const {
    return m_scenes->LoadedSceneNames();
}

void GameSession::Step(float dt) {
    m_engine->RunFrame(dt);
}

void GameSession::Quit() {
    m_engine->SendAppQuit();
    m_engine->Prefs().Flush();
}

}  // namespace gatehop
