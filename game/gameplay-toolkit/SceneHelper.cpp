/*
 * Puts checks in front of the host's scene manager, which is looked up again through the current
 * engine on each call, so no state is kept here. Loading tests for a manager, a well-formed name
 * and a scene in the build, in that order, and logs the first test that fails.
 */
#include "game/gameplay-toolkit/SceneHelper.h"

#include "host/core/Engine.h"
#include "host/core/Log.h"

namespace OBGameplay {

namespace {
host::SceneManager* Scenes() {
    host::Engine* engine = host::Engine::Current();
    // Null covers both a missing engine and an engine without a scene manager, so callers need a
    // single test.
    return engine ? engine->Scenes() : nullptr;
}
}  // namespace

void SceneHelper::ReloadScene() {
    host::SceneManager* scenes = Scenes();
    const host::Scene* active = scenes ? scenes->GetActiveScene() : nullptr;
    if (!active) {
        host::Log::Error("SceneHelper.ReloadScene: there is no active scene to reload");
        return;
    }
    // Takes the same checks as a load by name; a refusal is logged there, and the result is
    // dropped.
    LoadSceneByName(active->name, host::LoadSceneMode::Single);
}

bool SceneHelper::LoadSceneByName(const std::string& m_name, host::LoadSceneMode mode) {
    host::SceneManager* scenes = Scenes();
    if (!scenes) {
        host::Log::Error("SceneHelper.LoadSceneByName(\"" + m_name +
                         "\"): no scenes can be loaded here; nothing is loaded");
        return false;
    }
    std::string why;
    // Tested before CanLoad so that the message can carry the reason put into `why`.
    if (!host::SceneManager::IsValidSceneName(m_name, &why)) {
        host::Log::Error(
            "SceneHelper.LoadSceneByName(\"" + m_name +
            "\"): refused, a scene is named by a plain word inside the scenes folder (" + why +
            "); nothing is loaded");
        return false;
    }
    if (!scenes->CanLoad(m_name)) {
        host::Log::Error("SceneHelper.LoadSceneByName(\"" + m_name +
                         "\"): refused, no scene of that name is in the build (scenes/" + m_name +
                         ".json); nothing is loaded");
        return false;
    }
    return scenes->LoadScene(m_name, mode);
}

bool SceneHelper::IsSceneValid(const std::string& m_name) {
    host::SceneManager* scenes = Scenes();
    // A name that is not plain is no scene, silently (CanLoad would log it).
    return scenes && host::SceneManager::IsValidSceneName(m_name) && scenes->CanLoad(m_name);
}

bool SceneHelper::UnloadScene(const std::string& m_name) {
    host::SceneManager* scenes = Scenes();
    if (!scenes || !scenes->GetSceneByName(m_name))
        return false;
    return scenes->UnloadScene(m_name);
}

}  // namespace OBGameplay
