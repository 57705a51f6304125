// The jump loop end to end on the shipped scenes, played through the pointer:
// jumps that land, hops that fall back, deaths under a closed gate and the
// game-over screen, restarts, level completion with its save and streaming,
// the animal swap, and the level window staying bounded.
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "JumpLoopFixture.h"
#include "host/platform/Preferences.h"

namespace jump_loop {
namespace {

using Names = std::vector<std::string>;

TEST_F(JumpLoopTest, AFullChargePassesTheFirstGateClosesItAndLandsOnIt) {
    Boot();
    Gate* first = FirstOpenGate();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, GatesOfLevel(0).front()) << "the first gate of level 0 opens at boot";
    EXPECT_EQ(TopScreen(), "Prefabs/Screens/StartScreen");

    Jump(kFullCharge);
    EXPECT_EQ(TopScreen(), "Prefabs/Screens/GameScreen") << "the press left the start screen";
    ASSERT_TRUE(RunUntil([&] { return landings > 0; }, 120));
    Frames(60);
    EXPECT_EQ(landings, 1) << "one landing, however long it stands";
    EXPECT_EQ(landedOn.front(), first);
    EXPECT_TRUE(first->Closed());
    EXPECT_EQ(Game().CurrentGate(), 1);
    EXPECT_FALSE(Animal()->IsKilled());
    EXPECT_NEAR(AnimalY(), first->GetTransform().Position().y + 0.7f, 0.1f) << "on the doors";
    EXPECT_FALSE(GatesOfLevel(0)[1]->Closed()) << "the next gate opened";
}

TEST_F(JumpLoopTest, ATapHopsAndFallsBackWithoutALandingAndTheNextPressStillJumps) {
    Boot();
    const float startY = AnimalY();
    Tap();
    EXPECT_TRUE(Animal()->IsJumping()) << "a quick tap is a small hop, not a frozen animal";
    Frames(90);
    EXPECT_EQ(landings, 0);
    EXPECT_NEAR(AnimalY(), startY, 0.05f) << "back where it started";
    EXPECT_FALSE(Animal()->IsJumping());

    Jump(kFullCharge);
    ASSERT_TRUE(RunUntil([&] { return landings > 0; }, 120)) << "the hop left it able to jump";
    EXPECT_EQ(Game().CurrentGate(), 1);
}

TEST_F(JumpLoopTest, JumpingIntoAClosedGateKillsAndTheGameOverScreenFollowsHalfASecondLater) {
    Boot();
    Gate* first = FirstOpenGate();
    ASSERT_NE(first, nullptr);
    first->Close(false);  // caught shut, as a cycling gate can be
    Jump(kFullCharge);
    ASSERT_TRUE(RunUntil([&] { return Animal()->IsKilled(); }, 60)) << "hit its head";
    EXPECT_EQ(landings, 0);
    EXPECT_EQ(Game().Deaths(), 1);
    Frames(25);  // under 0.5 s after the death
    EXPECT_NE(TopScreen(), "Prefabs/Screens/GameOverScreen");
    Frames(10);
    EXPECT_EQ(TopScreen(), "Prefabs/Screens/GameOverScreen");
    EXPECT_EQ(OBGameplay::GameProgressManager::CurrentLevel(), 0) << "a death advances nothing";
}

TEST_F(JumpLoopTest, ATapOnTheGameOverScreenRestartsOnceWithTheSameLevelAndNewGates) {
    Boot();
    ASSERT_TRUE(ClimbToNextGate());
    std::set<int32_t> before;
    for (Gate* g : Gates())
        before.insert(g->GateNumber());
    FirstOpenGate()->Close(false);
    Jump(kFullCharge);
    ASSERT_TRUE(RunUntil([&] { return TopScreen() == "Prefabs/Screens/GameOverScreen"; }, 120));

    int restarts = 0;
    struct Counter {
        int* n;
        void OnRestart() { ++*n; }
    } counter{&restarts};
    GameplayEvents::RestartedGame.Subscribe(&counter, &Counter::OnRestart);
    Tap();
    Tap();  // an impatient second tap during the transition
    ASSERT_TRUE(RunUntil([&] { return TopScreen() == "Prefabs/Screens/StartScreen"; }, 120));
    ASSERT_TRUE(RunUntil([&] { return FirstOpenGate() != nullptr; }, 30));
    Frames(30);
    GameplayEvents::RestartedGame.Unsubscribe(&counter, &Counter::OnRestart);
    EXPECT_EQ(restarts, 1);

    EXPECT_EQ(OBGameplay::GameProgressManager::CurrentLevel(), 0);
    EXPECT_EQ(Game().CurrentGate(), 0);
    EXPECT_EQ(Streamer().LoadedChunkNames().at(0), (Names{"M01", "M04", "M02", "M03"}));
    const std::vector<Gate*> gates = Gates();
    ASSERT_FALSE(gates.empty());
    for (Gate* g : gates)
        EXPECT_GT(g->GateNumber(), *before.rbegin()) << "numbers keep rising";
    EXPECT_EQ(FirstOpenGate(), GatesOfLevel(0).front());
    EXPECT_EQ(FirstOpenGate()->GateNumber(), Game().CurrentGateGlobal());
    ASSERT_NE(Animal(), nullptr);
    EXPECT_FALSE(Animal()->IsKilled()) << "a fresh animal";
    EXPECT_EQ(Engine().FindObjectsOfType<Character>().size(), 1u) << "the dead one is gone";
}

TEST_F(JumpLoopTest, CompletingLevelZeroSavesLevelOneAndStreamsLevelTwoFirst) {
    Boot();
    bool streamedAhead = false;
    onLevelComplete = [&] {
        streamedAhead =
            Streamer().LoadedChunkNames().count(2) == 1 && !Streamer().GetChunksForLevel(2).empty();
    };
    const int gates = Game().GateCount();
    ASSERT_EQ(gates, 4);
    for (int k = 0; k < gates; ++k) {
        ASSERT_TRUE(ClimbToNextGate()) << "gate " << k;
        if (k + 1 < gates) {
            EXPECT_EQ(Game().CurrentGate(), k + 1);
        }
    }
    EXPECT_EQ(Game().CurrentGate(), 0) << "back to 0 on the end-of-level gate";
    EXPECT_EQ(OBGameplay::GameProgressManager::CurrentLevel(), 1);
    ASSERT_TRUE(RunUntil([&] { return levelCompletes > 0; }, 10));
    EXPECT_TRUE(streamedAhead) << "level 2 was built before LevelComplete";
    EXPECT_EQ(Game().GateCount(), 5);

    // Saved at once, not only at the next pause: once the write started at the
    // completion is done, the file on disk has it.
    EXPECT_TRUE(Engine().Prefs().WaitForBackgroundFlush());
    host::Preferences fromDisk(dir.Path() / "prefs.json");
    EXPECT_TRUE(fromDisk.HasKey("BUCKET_GAMEPLAYSUBMODULE"));
    Shutdown();
    Boot();
    EXPECT_EQ(OBGameplay::GameProgressManager::CurrentLevel(), 1) << "nothing lost";
}

TEST_F(JumpLoopTest, TheAnimalIsSwappedWhenLevelThreeBeginsAndTheIndexIsStored) {
    Boot(2);
    ASSERT_NE(Game().NextCharacter(), nullptr) << "level 3, streamed ahead, has a waiting animal";
    Character* first = Animal();
    Character* waiting = Game().NextCharacter();
    // The flow counts whatever lands; level 2's gates are climbed elsewhere.
    for (Gate* gate : GatesOfLevel(2)) {
        GameplayEvents::SendLandedEvent(gate);
        Frames(1);
    }
    EXPECT_EQ(OBGameplay::GameProgressManager::CurrentLevel(), 3);
    EXPECT_EQ(Animal(), waiting);
    EXPECT_NE(Animal(), first);
    const int stored = Engine().Prefs().GetInt(GameManager::CHARACTER_KEY, -1);
    EXPECT_EQ(stored, Game().RosterIndex());
    EXPECT_EQ(stored, 1 % Game().RosterSize());
}

// The swap hands the new animal the end-of-level gate it stands on, so a
// short hop that falls back onto that gate is no landing: nothing is counted,
// the level under it stays, and it stays on its gate.
TEST_F(JumpLoopTest, AfterTheSwapAShortHopBackOntoTheEndGateCountsNothing) {
    Boot(2);
    Character* first = Animal();
    Character* waiting = Game().NextCharacter();
    ASSERT_NE(waiting, nullptr) << "level 3, streamed ahead, has a waiting animal";
    Gate* endGate = GatesOfLevel(2).back();
    ASSERT_TRUE(endGate->IsEndOfLevel());

    // Level 2 played to its end with real jumps.
    ASSERT_TRUE(AutoPlayUntil([&] { return Game().LevelsCompleted() > 0; }, 60 * 90))
        << "landings " << Game().Landings() << ", deaths " << Game().Deaths();
    ASSERT_EQ(Game().Deaths(), 0);
    EXPECT_EQ(first->LastLandedGate(), endGate);
    ASSERT_EQ(Animal(), waiting) << "swapped";
    ASSERT_TRUE(RunUntil([&] { return !waiting->IsPuppet(); }, 120)) << "the take-over ends";
    Frames(30);
    EXPECT_EQ(Animal()->LastLandedGate(), endGate) << "the old animal's last counted gate";
    const float standY = AnimalY();
    EXPECT_NEAR(standY, endGate->GetTransform().Position().y + 0.7f, 0.1f)
        << "on the doors of level 2's end-of-level gate";
    const int landingsBefore = landings;
    const int completesBefore = levelCompletes;
    ASSERT_EQ(OBGameplay::GameProgressManager::CurrentLevel(), 3);

    Jump(3);
    ASSERT_TRUE(Animal()->IsJumping());
    ASSERT_TRUE(RunUntil([&] { return !Animal()->IsJumping(); }, 120)) << "the hop ends";
    Frames(60);  // past the unload that a counted level would start
    EXPECT_EQ(landings, landingsBefore) << "falling back onto its own gate is no landing";
    EXPECT_EQ(Game().LevelsCompleted(), 1);
    EXPECT_EQ(levelCompletes, completesBefore);
    EXPECT_EQ(OBGameplay::GameProgressManager::CurrentLevel(), 3) << "level 3 was not counted";
    EXPECT_EQ(Game().CurrentGate(), 0);
    EXPECT_FALSE(Animal()->IsKilled());
    EXPECT_NEAR(AnimalY(), standY, 0.05f) << "still on its gate";
    EXPECT_EQ(Streamer().LoadedChunkNames().count(2), 1u) << "the level under it stays";
}

// A run started far in, through several levels: each completes and streams
// like level 0, and passed levels are unloaded so the window stays bounded.
TEST_F(JumpLoopTest, FromLevel29LevelsCompleteAndAtMostFourLevelsStayLoaded) {
    Boot(29);
    size_t mostLevels = 0;
    for (int level = 29; level < 32; ++level) {
        SCOPED_TRACE(level);
        const int gates = Game().GateCount();
        ASSERT_GT(gates, 0);
        // Landings without jumps: the flow counts whatever lands; the levels'
        // content is proven passable elsewhere.
        for (Gate* gate : GatesOfLevel(level)) {
            GameplayEvents::SendLandedEvent(gate);
            Frames(2);
            mostLevels = std::max(mostLevels, Streamer().LoadedChunkNames().size());
        }
        EXPECT_EQ(OBGameplay::GameProgressManager::CurrentLevel(), level + 1);
        Frames(40);  // the unload of the level two behind
        mostLevels = std::max(mostLevels, Streamer().LoadedChunkNames().size());
        EXPECT_EQ(Game().GateCount(), static_cast<int>(GatesOfLevel(level + 1).size()));
    }
    EXPECT_LE(mostLevels, 4u);
    EXPECT_EQ(levelCompletes, 3);
    EXPECT_EQ(Streamer().LoadedChunkNames().count(29), 0u) << "passed levels were unloaded";
}

}  // namespace
}  // namespace jump_loop

namespace jump_loop {
namespace {

// The roster across levels and restarts: which levels get a waiting animal,
// and stored indices, including one past the end of the roster.
struct RosterCase {
    int startLevel;
    int storedIndex;
    bool waiting;     // an animal waits at the start of the level streamed ahead
    int playingSlot;  // roster slot of the animal in play (template name order)
    int storedAfter;  // "Character" after completing the start level
};

class RosterTest : public JumpLoopTest, public ::testing::WithParamInterface<RosterCase> {};

TEST_P(RosterTest, SwapsOnlyIntoLevelsThatAreMultiplesOfThree) {
    const RosterCase& c = GetParam();
    {
        host::Preferences prefs(dir.Path() / "prefs.json");
        prefs.SetInt(GameManager::CHARACTER_KEY, c.storedIndex);
        ASSERT_TRUE(prefs.Flush());
    }
    Boot(c.startLevel);
    ASSERT_EQ(Game().RosterSize(), 4) << "the shipped roster";
    EXPECT_EQ(Game().NextCharacter() != nullptr, c.waiting);
    EXPECT_EQ(Streamer().LoadedChunkNames().count(c.startLevel + 1), 1u);
    ASSERT_NE(Animal(), nullptr);
    const std::vector<std::string> names{"Bunny", "Frog", "Chick", "Penguin"};
    EXPECT_EQ(Animal()->GetGameObject().GetName(), names[c.playingSlot] + "(Clone)");

    for (Gate* gate : GatesOfLevel(c.startLevel)) {
        GameplayEvents::SendLandedEvent(gate);
        Frames(1);
    }
    Frames(2);
    EXPECT_EQ(Engine().Prefs().GetInt(GameManager::CHARACTER_KEY, -1), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, RosterTest,
    ::testing::Values(RosterCase{4, 0, false, 0, 0},  // level 5 ahead: nothing waits, no swap
                      RosterCase{5, 1, true, 1, 2},   // level 6 ahead gets a waiting animal
                      RosterCase{2, 3, true, 3, 0},   // the last slot wraps to the first
                      RosterCase{5, 7, true, 3, 0}),  // an index past the roster wraps too
    [](const auto& info) {
        return "Level" + std::to_string(info.param.startLevel) + "Index" +
               std::to_string(info.param.storedIndex);
    });

}  // namespace
}  // namespace jump_loop
