#pragma once
// Fixtures of the meta-game manager tests: a bare engine whose preferences
// live in a temporary folder (for the managers that keep their values in the
// engine's preferences), the economy showcase booted with the whole
// framework (for the bank's save store and the record sound), and helpers
// that build objects from scene text and restart a run on the same folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/GameSession.h"
#include "game/GameModule.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"
#include "host/data/SceneFile.h"
#include "host/platform/Preferences.h"
#include "support/TestSupport.h"

namespace economy_test {

// Builds the objects of `sceneText` (a scene file's text) in a new scene of
// `engine`; the roots, in file order.
inline std::vector<host::GameObject*> Build(host::Engine& engine, std::string_view sceneText,
                                            const std::string& label = "test.json") {
    std::unique_ptr<host::FilePrototype> file = host::SceneFiles::Read(label, sceneText);
    if (!file)
        return {};
    return host::SceneFiles::Instantiate(*file, *engine.CreateScene(label));
}

// The object at `path` below `root` ("Panel/Label"), or none.
inline host::GameObject* Child(host::GameObject& root, const std::string& path) {
    host::Transform* t = root.GetTransform().Find(path);
    return t ? &t->GetGameObject() : nullptr;
}

// A bare engine with the game's types and its preferences in prefs.json of
// a temporary folder. Restart() flushes them and begins a new run on the
// same file, as a second boot of the app would.
class BareEngineTest : public ::testing::Test {
protected:
    BareEngineTest() {
        host::RegisterHostTypes();
        game::RegisterGameTypes();
        OBCore::SingletonRegistry::ResetForNewRun();
        Start();
    }
    ~BareEngineTest() override {
        engine.reset();
        OBCore::SingletonRegistry::ResetForNewRun();
    }

    void Start() {
        engine = std::make_unique<host::Engine>(
            host::EngineConfig{}.WithoutPhysics().WithPrefsFile(dir.Path() / "prefs.json"));
    }
    void Restart() {
        engine->SendAppQuit();
        engine->Prefs().Flush();
        engine.reset();
        OBCore::SingletonRegistry::ResetForNewRun();
        Start();
    }
    host::Preferences& Prefs() { return engine->Prefs(); }
    void Frames(int n) { testing_support::RunFrames(*engine, n); }

    testing_support::TempDir dir;
    std::unique_ptr<host::Engine> engine;
};

// The economy showcase scene booted with the whole framework: save store,
// audio, screens, and the managers as the scene places them.
class ShowcaseTest : public ::testing::Test {
protected:
    ShowcaseTest() { Boot(); }

    void Boot() {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        config.bootScene = "Showcase-Economy";
        session = std::make_unique<gatehop::GameSession>(config);
        Frames(1);
    }
    // Quits (the boot saves every bucket) and boots again on the same folder.
    void Reboot() {
        session->Quit();
        session.reset();
        Boot();
    }
    host::Engine& Engine() { return session->GetEngine(); }
    void Frames(int n) { testing_support::RunFrames(Engine(), n); }

    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
};

}  // namespace economy_test
