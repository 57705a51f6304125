#pragma once
// A fresh engine with a physics world and scene manager per test, the host's
// and the jump loop's types registered, the gameplay test data as the assets
// root, and a scripted pointer that presses and releases on chosen frames
// (raising the touch-area input as the touch surface does).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/GameFlow.h"
#include "game/core-gameplay/TouchArea.h"
#include "game/level-streaming/LevelStreamingTypes.h"
#include "host/anim/ColourTarget.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/DataFiles.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/PointerInput.h"
#include "host/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace gameplay_test {

// Presses and releases the primary pointer at the start of chosen frames.
class ScriptedPointer final : public host::EngineHook {
public:
    explicit ScriptedPointer(host::Engine& engine) : m_engine(engine) { engine.AddHook(this); }
    ~ScriptedPointer() override { m_engine.RemoveHook(this); }

    void PressAt(int64_t frame) { m_actions[frame].push_back(true); }
    void ReleaseAt(int64_t frame) { m_actions[frame].push_back(false); }

    void OnFrameStart() override {
        auto it = m_actions.find(m_engine.GetTime().frameCount);
        if (it == m_actions.end())
            return;
        for (bool press : it->second) {
            if (press) {
                m_engine.Pointer().Press({360, 640});
                TouchArea::SendInputEvent(TouchArea::PressType::DOWN);
            } else {
                m_engine.Pointer().Release();
                TouchArea::SendInputEvent(TouchArea::PressType::UP);
            }
        }
    }

private:
    host::Engine& m_engine;
    std::map<int64_t, std::vector<bool>> m_actions;
};

// Something that draws with a colour, as a renderer does.
class Swatch final : public host::Component, public host::ColourTarget {
public:
    host::Color AnimatedColour() const override { return colour; }
    void SetAnimatedColour(const host::Color& c) override { colour = c; }
    host::Color colour = host::Color::White();
};

// Stands in for the game flow: counts game-over calls, answers a level.
class FakeGameFlow final : public GameFlow {
public:
    FakeGameFlow() { GameFlow::SetCurrent(this); }
    ~FakeGameFlow() override { GameFlow::SetCurrent(nullptr); }
    int32_t LevelLoading() const override { return level; }
    void GameOver() override { ++gameOvers; }

    int32_t level = 0;
    int gameOvers = 0;
};

class GameplayTest : public ::testing::Test {
protected:
    GameplayTest() {
        host::RegisterHostTypes();
        OBGameplay::RegisterLevelStreamingTypes();
        RegisterCoreGameplayTypes();
        host::RegisterComponent<Swatch>("Swatch");
        host::SetAssetsRoot(std::string(GATEHOP_TEST_DATA_DIR) + "/gameplay");
    }
    ~GameplayTest() override { host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR); }

    void Frames(int n) { testing_support::RunFrames(engine, n); }
    int64_t Frame() const { return engine.GetTime().frameCount; }
    // Holds the pointer for `heldFrames` frames from the next frame on, then
    // releases it (0: press and release within the next frame).
    void HoldFor(int heldFrames) {
        pointer.PressAt(Frame() + 1);
        pointer.ReleaseAt(Frame() + 1 + heldFrames);
    }
    host::GameObject* Find(host::Scene& scene, const std::string& path) {
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        for (host::GameObject* go : scene.roots) {
            if (go->GetName() != root)
                continue;
            if (slash == std::string::npos)
                return go;
            host::Transform* t = go->GetTransform().Find(path.substr(slash + 1));
            return t ? &t->GetGameObject() : nullptr;
        }
        return nullptr;
    }

    host::Engine engine;
    host::PhysicsWorld& physics = *engine.Physics();
    host::SceneManager& scenes = *engine.Scenes();
    ScriptedPointer pointer{engine};
    FakeGameFlow flow;
};

}  // namespace gameplay_test
