/*
 * Builds the engine from the session settings, boots the first scene and passes frames on to the
 * engine. State held outside the engine comes first: types, run state, the effects switch and the
 * requested start level are in place before the scene loads. The destructor does not call Quit;
 * the caller does so after the last frame.
 */
#include "app/GameSession.h"

#include "game/GameModule.h"
#include "game/core-gameplay/GameplayEffects.h"
#include "game/progression/GameProgressManager.h"
#include "host/audio/AudioSystem.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/Preferences.h"
#include "host/scene/SceneManager.h"

namespace gatehop {

namespace {
host::EngineConfig EngineConfigFor(const SessionConfig& config) {
    host::EngineConfig engine;
    const std::filesystem::path dir =
        config.dataDir.empty() ? host::Preferences::DefaultDataDir() : config.dataDir;
    engine.prefsFile = dir / "prefs.json";
    engine.audio = host::AudioConfig{
        config.audioDevice ? host::AudioOutput::Device : host::AudioOutput::Offline,
        config.audioKeepSeconds, config.audioMetering};
    return engine;
}
}  // namespace

GameSession::GameSession(const SessionConfig& config) : m_config(config) {
    host::RegisterHostTypes();
    game::RegisterGameTypes();
    game::StartNewRun();
    GameplayEffects::SetShown(config.effects);
    OBGameplay::GameProgressManager::RequestStartLevel(config.startLevel);
    m_engine = std::make_unique<host::Engine>(EngineConfigFor(config));
    // A failed load is only logged and the constructor still completes; AppRun detects it by the
    // empty list of loaded scenes.
    if (!Scenes().LoadSceneNow(config.bootScene)) {
        host::Log::Error("the first scene '" + config.bootScene + "' could not be loaded");
    }
}

GameSession::~GameSession() = default;

std::vector<std::string> GameSession::LoadedSceneNames() const {
    return m_engine->Scenes()->LoadedSceneNames();
}

void GameSession::Step(float dt) {
    m_engine->RunFrame(dt);
}

void GameSession::Quit() {
    // Comes before the flush so that preferences changed by quit handlers are written too.
    m_engine->SendAppQuit();
    m_engine->Prefs().Flush();
}

}  // namespace gatehop
