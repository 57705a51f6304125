#pragma once
// The whole game booted headless from the shipped boot scene, played through
// the host's pointer at 60 frames per second, with helpers that read the
// game's own state (gates, animal, screens, saved progress). A test fails on
// any error the game logs that it did not name with `errors.Expect`.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "e2e/SessionSteps.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/framework/ui/ScreenManager.h"
#include "game/level-streaming/ScenarioManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/platform/PointerInput.h"
#include "support/TestSupport.h"

namespace jump_loop {

class JumpLoopTest : public ::testing::Test {
protected:
    // Held frames of a full charge (the speed is full after about 0.84 s).
    static constexpr int kFullCharge = 60;

    void Boot(std::optional<int> startLevel = std::nullopt) {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        config.startLevel = startLevel;
        session = std::make_unique<gatehop::GameSession>(config);
        GameplayEvents::LandedEvent.Subscribe(this, &JumpLoopTest::OnLanded);
        GameplayEvents::LevelComplete.Subscribe(this, &JumpLoopTest::OnLevelComplete);
        GameplayEvents::OpenGate.Subscribe(this, &JumpLoopTest::OnOpenGate);
        subscribed = true;
        // Both levels are built and the first gate is ordered open within a few frames.
        ASSERT_TRUE(RunUntil([&] { return gatesOpened > 0; }, 30))
            << "no gate opened after the boot";
    }
    void TearDown() override {
        Shutdown();
        errors.Check();
    }
    // Ends the session without the quit handling, as a killed process would.
    void Shutdown() {
        if (subscribed) {
            GameplayEvents::LandedEvent.Unsubscribe(this, &JumpLoopTest::OnLanded);
            GameplayEvents::LevelComplete.Unsubscribe(this, &JumpLoopTest::OnLevelComplete);
            GameplayEvents::OpenGate.Unsubscribe(this, &JumpLoopTest::OnOpenGate);
            subscribed = false;
        }
        session.reset();
    }

    host::Engine& Engine() { return session->GetEngine(); }
    GameManager& Game() { return *GameManager::ExistingInstance(); }
    OBGameplay::ScenarioManager& Streamer() { return *OBGameplay::ScenarioManager::Instance(); }
    Character* Animal() { return Game().CurrentCharacter(); }
    float AnimalY() { return Animal()->GetTransform().Position().y; }

    void Frames(int n) { e2e::StepFrames(*session, n); }
    // Runs frames until `done` holds (checked after each frame); false after `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit) {
        return e2e::StepUntil(*session, done, limit);
    }

    // The pointer in the middle of the screen, as a finger would.
    host::Vector2 Centre() const { return e2e::kScreenCentre; }
    void Press() { Engine().Pointer().Press(Centre()); }
    void Release() { Engine().Pointer().Release(Centre()); }
    // Presses, holds for `frames` frames and releases.
    void Jump(int frames) {
        Press();
        Frames(frames);
        Release();
        Frames(1);
    }
    // A press and a release within one frame.
    void Tap() {
        Press();
        Release();
        Frames(1);
    }

    // Every gate of the streamed levels, lowest first.
    std::vector<Gate*> Gates() {
        std::vector<Gate*> gates = Engine().FindObjectsOfType<Gate>();
        std::sort(gates.begin(), gates.end(), [](Gate* a, Gate* b) {
            return a->GetTransform().Position().y < b->GetTransform().Position().y;
        });
        return gates;
    }
    std::vector<Gate*> GatesOfLevel(int level) {
        std::vector<Gate*> gates;
        for (const auto& chunk : Streamer().GetChunksForLevel(level))
            if (chunk.Get())
                if (Gate* g = chunk->GetGameObject().GetComponentInChildren<Gate>(true))
                    gates.push_back(g);
        return gates;
    }
    Gate* FirstOpenGate() {
        for (Gate* g : Gates())
            if (!g->Closed())
                return g;
        return nullptr;
    }
    std::string TopScreen() {
        const auto* screens = OBUserInterface::ScreenManager::ExistingInstance();
        if (!screens || screens->GetScreenStackPaths().empty())
            return "";
        return screens->GetScreenStackPaths().back();
    }

    // Held frames that lift the animal by `rise` plus a margin: v = sqrt(110 h),
    // 15 units/s on the first held frame, 22.67 units/s more per held second.
    static int HoldFor(float rise) {
        const float v = std::sqrt(110.0f * (rise + 0.8f));
        return std::max(1, static_cast<int>(std::ceil((v - 15.0f) / 22.666666f * 60.0f)) + 1);
    }
    // Jumps from where the animal stands to the next gate above it and waits
    // for the landing; false when it did not land there.
    bool ClimbToNextGate() {
        const int before = landings;
        Gate* next = nullptr;
        for (Gate* g : Gates())
            if (g->GetTransform().Position().y > AnimalY() + 0.1f && !g->Closed()) {
                next = g;
                break;
            }
        if (!next)
            return false;
        const float rise = next->GetTransform().Position().y + 0.2f + 0.5f - AnimalY();
        Jump(HoldFor(rise));
        return RunUntil([&] { return landings > before || Animal()->IsKilled(); }, 180) &&
               landings == before + 1;
    }

    // Lets the built-in player play through the pointer until `done` holds
    // (checked after each frame); false after `limit` frames. The finger is
    // lifted at the end, so the test goes on from a released pointer.
    bool AutoPlayUntil(const std::function<bool()>& done, int limit) {
        autoplay::AutoPlayer player(Engine());
        const host::Vector2 screen{static_cast<float>(session->Width()),
                                   static_cast<float>(session->Height())};
        bool reached = false;
        for (int i = 0; i < limit && !reached; ++i) {
            const int frame = static_cast<int>(Engine().GetTime().frameCount + 1);
            autoplay::ApplyEvents(player.EventsFor(frame), Engine().Pointer(), screen);
            session->Step(e2e::kFrameTime);
            reached = done();
        }
        if (Engine().Pointer().GetHeld())
            Release();
        return reached;
    }

    void OnLanded(Gate* gate) {
        ++landings;
        landedOn.push_back(gate);
    }
    void OnOpenGate(int32_t) { ++gatesOpened; }
    void OnLevelComplete() {
        ++levelCompletes;
        if (onLevelComplete)
            onLevelComplete();
    }

    e2e::ErrorWatch errors;  // first, so that it outlives the session
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
    bool subscribed = false;
    int landings = 0;
    int levelCompletes = 0;
    int gatesOpened = 0;
    std::vector<Gate*> landedOn;
    std::function<void()> onLevelComplete;
};

}  // namespace jump_loop
