// The built-in player in the whole game booted headless: its watcher reports
// the timing the level authored on gates and decoys, it does not jump into a
// gate caught shut, and after a death it goes through the game-over screen
// like a player and passes the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/SceneWatch.h"
#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/GateFake.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/data/JsonRead.h"
#include "host/data/Reflection.h"
#include "host/platform/PointerInput.h"
#include "support/TestSupport.h"

namespace {

class AutoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Random::Seed(5);
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        session = std::make_unique<gatehop::GameSession>(config);
        player = std::make_unique<autoplay::AutoPlayer>(session->GetEngine());
    }
    host::Engine& Engine() { return session->GetEngine(); }
    const GameManager& Game() { return *GameManager::ExistingInstance(); }
    // Frames played by the built-in player; stops early once `done` holds.
    template <class Done>
    bool Play(int frames, Done done) {
        for (int i = 0; i < frames; ++i) {
            const int frame = static_cast<int>(Engine().GetTime().frameCount + 1);
            autoplay::ApplyEvents(
                player->EventsFor(frame), Engine().Pointer(),
                {static_cast<float>(session->Width()), static_cast<float>(session->Height())});
            session->Step(1.0f / 60.0f);
            if (done())
                return true;
        }
        return false;
    }
    // The lowest gate whose doors are not closed (once the first one has opened).
    Gate* FirstOpenGate() {
        std::vector<Gate*> gates = Engine().FindObjectsOfType<Gate>();
        std::sort(gates.begin(), gates.end(), [](Gate* a, Gate* b) {
            return a->GetTransform().Position().y < b->GetTransform().Position().y;
        });
        for (Gate* g : gates)
            if (!g->Closed())
                return g;
        return nullptr;
    }

    // Reads `fields` into `component` as a level file would; false if any is refused.
    template <class C>
    static bool Author(C& component, const nlohmann::json& fields) {
        const host::TypeInfo* type = host::detail::FindRegistered(typeid(C));
        host::JsonDocument doc;
        std::string error;
        return type && host::ParseJson(fields.dump(), doc, error) &&
               host::ReadFields(doc.Root(), *type, type->DataOf(component),
                                {"test", "", type->Name()}, nullptr) == 0;
    }

    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
    std::unique_ptr<autoplay::AutoPlayer> player;
};

TEST_F(AutoPlayerTest, TheWatcherReportsTheTimingAuthoredOnEachGateAndDecoy) {
    for (int i = 0; i < 30; ++i)
        session->Step(1.0f / 60.0f);
    Gate* open = FirstOpenGate();
    ASSERT_NE(open, nullptr);
    // Distinct close times, none the planner's default, in the order the watcher lists them.
    std::vector<float> authored;
    int openIndex = -1;
    for (Gate* g : Engine().FindObjectsOfType<Gate>()) {
        if (g == open)
            openIndex = static_cast<int>(authored.size());
        authored.push_back(0.5f + 0.01f * static_cast<float>(authored.size()));
        ASSERT_TRUE(Author(*g, {{"m_closeTime", authored.back()}, {"m_closeOpen", false}}));
    }
    const size_t gates = authored.size();
    for (GateFake* f : Engine().FindObjectsOfType<GateFake>()) {
        authored.push_back(0.5f + 0.01f * static_cast<float>(authored.size()));
        ASSERT_TRUE(Author(*f, {{"m_closeTime", authored.back()}}));
    }
    ASSERT_GT(authored.size(), gates) << "the first level has decoys";

    // The open gate authored plain, then cycling: only a cycling gate's doors keep a schedule.
    for (const bool cycling : {false, true}) {
        SCOPED_TRACE(cycling ? "cycling" : "plain");
        ASSERT_TRUE(Author(*open, {{"m_closeOpen", cycling}}));
        autoplay::SceneWatch watch(Engine());
        watch.Observe();
        const autoplay::FlightQuery q = watch.BuildQuery(0);
        std::vector<float> reported;
        for (const autoplay::GateTrigger& g : q.gates)
            reported.push_back(g.closeTime);
        EXPECT_EQ(reported, authored);
        int openDoors = 0;
        for (const autoplay::Obstacle& o : q.obstacles) {
            if (o.motion != autoplay::Obstacle::Motion::Door)
                continue;
            EXPECT_EQ(o.door.scheduled, cycling && o.door.gate == openIndex)
                << "door of gate " << o.door.gate;
            openDoors += o.door.gate == openIndex;
        }
        EXPECT_EQ(openDoors, 2);
    }
}

TEST_F(AutoPlayerTest, AGateCaughtShutIsNotJumpedIntoThenAFallIsRetriedAndTheLevelPassed) {
    // The first gate opens within a few frames of the boot and slides open in 0.25 s.
    for (int i = 0; i < 30; ++i)
        session->Step(1.0f / 60.0f);
    Gate* first = FirstOpenGate();
    ASSERT_NE(first, nullptr);
    first->Close(false);  // shut, with its trigger still armed
    Play(240, [] { return false; });
    EXPECT_EQ(player->Jumps(), 0) << "it waits under closed doors";
    EXPECT_EQ(Game().Deaths(), 0);

    // A person jumps into it anyway: a full charge into the closed doors kills.
    Engine().Pointer().Press({360, 600});
    for (int i = 0; i < 60; ++i)
        session->Step(1.0f / 60.0f);
    Engine().Pointer().Release({360, 600});
    for (int i = 0; i < 60 && Game().Deaths() == 0; ++i)
        session->Step(1.0f / 60.0f);
    ASSERT_EQ(Game().Deaths(), 1);

    // The player taps through the game-over screen and plays the rebuilt level.
    ASSERT_TRUE(Play(60 * 60, [&] { return Game().LevelsCompleted() > 0; }))
        << "landings " << Game().Landings() << ", deaths " << Game().Deaths();
    EXPECT_EQ(player->Retries(), 1);
    EXPECT_EQ(Game().Deaths(), 1);
    EXPECT_GE(player->Jumps(), Game().Landings());
}

}  // namespace
