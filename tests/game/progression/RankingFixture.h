#pragma once
// A fresh engine per test with the game's types registered and the ranking
// emptied, ranked players made on demand, and a count of RankingChanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameModule.h"
#include "game/progression/ranking/RankedPlayer.h"
#include "game/progression/ranking/Ranking.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "support/TestSupport.h"

namespace ranking_test {

// Registers the types and forgets an earlier run before the engine exists.
struct FreshRun {
    FreshRun() {
        host::RegisterHostTypes();
        game::RegisterGameTypes();
        game::StartNewRun();
    }
};

class RankingTest : public ::testing::Test {
protected:
    RankingTest() {
        m_token = OBGameplay::Ranking::RankingChanged.Subscribe([this] { ++changes; });
    }
    ~RankingTest() override { OBGameplay::Ranking::RankingChanged.Unsubscribe(m_token); }

    // A ranked player on its own object, named and with points; the ranking is marked.
    OBGameplay::RankedPlayer* Player(const std::string& name, int points, bool local = false) {
        host::GameObject* go = engine.CreateGameObject(name);
        auto* player = go->AddComponent<OBGameplay::RankedPlayer>();
        player->Init(name, local);
        player->SetPoints(points);
        return player;
    }
    void Frames(int n = 1) { testing_support::RunFrames(engine, n); }
    // The names in ranking order.
    static std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const OBGameplay::RankedPlayer* p : OBGameplay::Ranking::RankedPlayers())
            names.push_back(p->Name());
        return names;
    }

    FreshRun fresh;
    host::Engine engine;
    int changes = 0;

private:
    host::EventToken m_token;
};

}  // namespace ranking_test
