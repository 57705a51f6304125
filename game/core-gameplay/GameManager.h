#pragma once
// Runs the game level by level: brings up the start screen, has the streamer
// build the current level and the one after it, creates the animal, turns
// every landing into a gate count and opens the next gate, completes levels
// while keeping one level streamed ahead, swaps the animal for the next of
// the roster every third level, shows the game-over screen after a death and
// rebuilds everything on a restart.
//
// Beyond that flow it saves progress explicitly after every completed level
// (so a crash loses nothing) and unloads the level two behind the current
// one, so memory and frame cost stay flat however long a run lasts.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core-gameplay/GameFlow.h"
#include "game/framework/boot/MonoSingleton.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class GameObject;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace host

class Character;
class Gate;

class GameManager : public OBCore::MonoSingleton<GameManager>, public GameFlow {
public:
    // The preference entry that stores the roster index.
    static constexpr const char* CHARACTER_KEY = "Character";
    // The largest gate number: where the search for a level's first gate starts.
    static constexpr int32_t NO_GATE = 2147483647;

    static void Reflect(host::TypeBuilder<GameManager>& type);
    ~GameManager() override;

    void Init() override;

    // Landings counted in the level being played.
    int32_t CurrentGate() const { return m_currentGateFromLevel; }
    // Gates of the level being played.
    int32_t GateCount() const { return m_gateCount; }
    int32_t LevelLoading() const override { return m_levelLoading; }

    // Restarts the current level: animals and streamed levels go, then the
    // level is built again as at boot.
    void Reset();
    // Completion of the level being played (called by the landing handler).
    void LevelComplete();
    // Counts a gate and opens the next one.
    void NextGate();
    // Shows the game-over screen 0.5 s later.
    void GameOver() override;

    // Counters for the run report.
    int32_t Landings() const { return m_landings; }
    int32_t Deaths() const { return m_deaths; }
    int32_t LevelsCompleted() const { return m_levelsCompleted; }
    int32_t CurrentGateGlobal() const { return m_currentGateGlobal; }
    int32_t RosterIndex() const { return m_currentCharacterCount; }
    int32_t RosterSize() const { return static_cast<int32_t>(m_characters.size()); }
    Character* CurrentCharacter() const { return m_characterCurrent.Get(); }
    Character* NextCharacter() const { return m_characterNext.Get(); }

protected:
    void OnDestroy() override;

private:
    void InitialLevelLoad();
    void OnCurrentLevelBuilt(int32_t level);  // callback A
    void OnNextLevelBuilt();                  // callback B
    void OnLevelAheadBuilt();                 // callback C
    int32_t GateSetup(int32_t levelIndex);
    void PrepareNextCharacter();
    void TrySwapCharacter();
    Character* CreateCharacter(int32_t rosterIndex);
    int32_t RosterSlot(int32_t index) const;

    void OnGateCreated(int32_t gateNumber);
    void OnLanded(Gate* gate);

    host::Routine GameOverRoutine();
    // Reads the roster's animal templates, one a frame, after start-up.
    host::Routine ReadRoster();
    host::Routine SettleRoutine();
    host::Routine UnloadRoutine();

    // Configuration.
    host::Ref<host::GameObject> m_canvas;
    std::vector<std::string> m_characters;  // animal template paths, in roster order
    host::Ref<host::Transform> m_characterContainer;

    // Run state.
    int32_t m_currentGateGlobal = 0;
    int32_t m_currentGateFromLevel = 0;
    int32_t m_gateCount = 0;
    int32_t m_gateCountNext = 0;
    int32_t m_levelLoading = 0;
    std::vector<host::Ref<Character>> m_instantiateCharacters;
    host::Ref<Character> m_characterCurrent;
    host::Ref<Character> m_characterNext;
    // Animals swapped out, with the level they left play on: they go with
    // that level when it is unloaded, so long runs stay flat.
    struct RetiredCharacter {
        host::Ref<Character> character;
        int32_t level = 0;
    };
    std::vector<RetiredCharacter> m_retiredCharacters;
    int32_t m_currentCharacterCount = 0;
    host::SubscriptionList m_subscriptions;  // reset in OnDestroy

    int32_t m_landings = 0;
    int32_t m_deaths = 0;
    int32_t m_levelsCompleted = 0;
};
