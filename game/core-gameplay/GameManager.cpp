#include "game/core-gameplay/GameManager.h"

#include <algorithm>

#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameScreenManager.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/ui/ScreenManager.h"
#include "game/level-streaming/ScenarioManager.h"
#include "game/progression/GameProgressManager.h"
#include "game/progression/LevelIndex.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"
#include "host/platform/Preferences.h"
#include "host/scene/SceneManager.h"

using OBGameplay::GameProgressManager;
using OBGameplay::ScenarioManager;
using Screen = GameScreenManager::ScreenID;

namespace {

// How far above the start of a level the waiting animal stands.
constexpr host::Vector3 kNextCharacterOffset{0.0f, 0.4f, 0.0f};
// The pause before the game-over screen, the waiting animal's settle and the unload.
constexpr float kGameOverDelay = 0.5f;
constexpr float kSettleDelay = 0.5f;
constexpr float kUnloadDelay = 0.5f;
// The animal is swapped when a level whose index is a multiple of this begins.
constexpr int32_t kLevelsPerCharacter = 3;

ScenarioManager* Streamer() {
    ScenarioManager* streamer = ScenarioManager::Instance();
    if (!streamer)
        host::Log::Error("GameManager: there is no scenario manager");
    return streamer;
}

}  // namespace

void GameManager::Reflect(host::TypeBuilder<GameManager>& type) {
    type.Field("m_canvas", &GameManager::m_canvas)
        .Field("m_characters", &GameManager::m_characters)
        .Field("m_characterContainer", &GameManager::m_characterContainer)
        .Method("Reset", &GameManager::Reset)
        .Method("NextGate", &GameManager::NextGate);
}

GameManager::~GameManager() {
    if (GameFlow::Current() == this)
        GameFlow::SetCurrent(nullptr);
}

void GameManager::Init() {
    GameFlow::SetCurrent(this);
    if (auto* screens = OBUserInterface::ScreenManager::Instance())
        screens->SetRootCanvas(m_canvas.Get());
    GameScreenManager::PushScreen(Screen::START_SCREEN, false);
    m_subscriptions.Add(GameplayEvents::GateCreated, this, &GameManager::OnGateCreated);
    m_subscriptions.Add(GameplayEvents::LandedEvent, this, &GameManager::OnLanded);
    if (m_characters.empty())
        host::Log::Error("GameManager: the roster is empty; no animal can be created", this);
    // The first animal is created in a streamer callback, a frame later, with this value.
    m_currentCharacterCount = GetGameObject().GetEngine().Prefs().GetInt(CHARACTER_KEY, 0);
    // Its template is read now, the others over the next frames (ReadRoster), so play
    // never waits for a file and start-up reads only the one it shows.
    if (const int32_t firstSlot = RosterSlot(m_currentCharacterCount); firstSlot >= 0)
        host::Resources::Load(m_characters[static_cast<size_t>(firstSlot)]);
    GameScreenManager::PreloadScreens();
    InitialLevelLoad();
    StartRoutine(ReadRoster());
}

host::Routine GameManager::ReadRoster() {
    for (size_t i = 0; i < m_characters.size(); ++i) {
        // One a frame, in frames that create no scene: those have work enough.
        do {
            co_await host::next_frame();
        } while (GetGameObject().GetEngine().Scenes() &&
                 GetGameObject().GetEngine().Scenes()->PendingLoadCount() > 0);
        if (i < m_characters.size())
            host::Resources::Load(m_characters[i]);  // cached: the first animal's is found
    }
}

void GameManager::OnDestroy() {
    // Lives as long as the game; the hub must never call a destroyed manager.
    m_subscriptions.Reset();
    if (GameFlow::Current() == this)
        GameFlow::SetCurrent(nullptr);
    MonoSingleton::OnDestroy();
}

// ---------------------------------------------------------------- levels

void GameManager::InitialLevelLoad() {
    m_currentGateGlobal = NO_GATE;
    const int32_t level = GameProgressManager::CurrentLevel();
    m_levelLoading = level;
    if (ScenarioManager* streamer = Streamer())
        streamer->GenerateScenario(
            level, [this, level] { OnCurrentLevelBuilt(level); }, true);
}

void GameManager::OnCurrentLevelBuilt(int32_t level) {
    m_gateCount = GateSetup(level);
    m_levelLoading = OBGameplay::NextLevelIndex(level);
    if (ScenarioManager* streamer = Streamer())
        streamer->GenerateScenario(
            m_levelLoading, [this] { OnNextLevelBuilt(); }, false);
    if (Character* animal = CreateCharacter(m_currentCharacterCount)) {
        m_characterCurrent = animal;
        m_instantiateCharacters.emplace_back(animal);
    }
}

void GameManager::OnNextLevelBuilt() {
    PrepareNextCharacter();
    m_gateCountNext = GateSetup(m_levelLoading);
    GameplayEvents::SendOpenGateEvent(m_currentGateGlobal);
}

int32_t GameManager::GateSetup(int32_t levelIndex) {
    ScenarioManager* streamer = Streamer();
    if (!streamer)
        return 0;
    const auto& chunks = streamer->GetChunksForLevel(levelIndex);
    if (!chunks.empty()) {
        OBGameplay::Chunk* last = chunks.back().Get();
        Gate* gate = last ? last->GetGameObject().GetComponentInChildren<Gate>(true) : nullptr;
        if (gate)
            gate->SetAsEndOfLevelGate();
        else
            host::Log::Error("GameManager: the last chunk of level " + std::to_string(levelIndex) +
                             " has no gate");
    }
    return static_cast<int32_t>(chunks.size());
}

void GameManager::NextGate() {
    m_currentGateFromLevel += 1;
    m_currentGateGlobal += 1;
    GameplayEvents::SendOpenGateEvent(m_currentGateGlobal);
}

void GameManager::OnGateCreated(int32_t gateNumber) {
    m_currentGateGlobal = std::min(m_currentGateGlobal, gateNumber);
}

void GameManager::OnLanded(Gate* gate) {
    ++m_landings;
    NextGate();
    if (gate && gate->IsEndOfLevel()) {
        m_currentGateFromLevel = 0;
        LevelComplete();
    }
}

void GameManager::LevelComplete() {
    TrySwapCharacter();
    if (GameProgressManager* progress = GameProgressManager::Instance())
        progress->CompleteStage(1, -1);
    ++m_levelsCompleted;
    // Progress reaches the disk now rather than at the next pause, so a crash
    // or a kill in play loses nothing.
    Obran::Save();
    m_levelLoading = OBGameplay::NextLevelIndex(GameProgressManager::CurrentLevel());
    m_gateCount = m_gateCountNext;
    if (ScenarioManager* streamer = Streamer())
        streamer->GenerateScenario(
            m_levelLoading, [this] { OnLevelAheadBuilt(); }, false);
    StartRoutine(UnloadRoutine());
}

void GameManager::OnLevelAheadBuilt() {
    PrepareNextCharacter();
    m_gateCountNext = GateSetup(m_levelLoading);
    // The finished level is announced only once its save is on disk. The write began on the
    // worker a frame ago, so it has usually finished and this costs the frame nothing.
    host::Engine::Current()->Prefs().WaitForBackgroundFlush();
    GameplayEvents::SendLevelCompleteEvent();
}

host::Routine GameManager::UnloadRoutine() {
    co_await host::wait_seconds(kUnloadDelay);
    // The level two behind the one being played is out of sight below.
    const int32_t passed = OBGameplay::LevelIndexOffset(GameProgressManager::CurrentLevel(), -2);
    if (passed < 0)
        co_return;
    if (ScenarioManager* streamer = Streamer())
        streamer->CleanScenario(passed, {});
    // Animals that left play on a level now unloaded go with it.
    std::erase_if(m_retiredCharacters, [passed](const RetiredCharacter& retired) {
        if (retired.level > passed)
            return false;
        if (Character* c = retired.character.Get())
            host::Destroy(&c->GetGameObject());
        return true;
    });
    std::erase_if(m_instantiateCharacters, [](const host::Ref<Character>& c) { return !c.Get(); });
}

// ---------------------------------------------------------------- animals

int32_t GameManager::RosterSlot(int32_t index) const {
    const auto n = static_cast<int32_t>(m_characters.size());
    if (n == 0)
        return -1;
    // A stored index past the roster (a shorter roster than when it was
    // saved) wraps instead of reading past the end.
    return ((index % n) + n) % n;
}

Character* GameManager::CreateCharacter(int32_t rosterIndex) {
    const int32_t slot = RosterSlot(rosterIndex);
    if (slot < 0)
        return nullptr;
    const std::string& path = m_characters[static_cast<size_t>(slot)];
    const host::GameObject* templ = host::Resources::Load(path);
    const Character* original = templ ? templ->GetComponent<Character>() : nullptr;
    if (!original) {
        host::Log::Error("GameManager: roster entry " + std::to_string(slot) + " (\"" + path +
                             "\") is not an animal template",
                         this);
        return nullptr;
    }
    return host::Instantiate(*original, m_characterContainer.Get(), false);
}

void GameManager::PrepareNextCharacter() {
    if (m_levelLoading % kLevelsPerCharacter != 0)
        return;
    Character* next = CreateCharacter(m_currentCharacterCount + 1);
    if (!next)
        return;
    m_characterNext = next;
    next->GetTransform().SetPosition(ScenarioManager::CurrentChunkPosition() +
                                     kNextCharacterOffset);
    next->Puppet();
    m_instantiateCharacters.emplace_back(next);
    StartRoutine(SettleRoutine());
}

host::Routine GameManager::SettleRoutine() {
    co_await host::wait_seconds(kSettleDelay);
    if (Character* next = m_characterNext.Get())
        next->Puppet();
}

void GameManager::TrySwapCharacter() {
    if (m_levelLoading % kLevelsPerCharacter != 0)
        return;
    Character* next = m_characterNext.Get();
    if (!next)
        return;  // nothing waits (it was lost with a restart): keep the animal
    if (Character* current = m_characterCurrent.Get()) {
        // The new animal stands on the gate the old one last landed on: it
        // takes that gate over, so falling back onto it is no new landing.
        next->CopyInfo(*current);
        current->GoAside();
        m_retiredCharacters.push_back({current, GameProgressManager::CurrentLevel()});
    }
    next->GoCenter();
    m_characterCurrent = next;
    m_characterNext.Reset();
    m_currentCharacterCount += 1;
    if (m_currentCharacterCount >= static_cast<int32_t>(m_characters.size()))
        m_currentCharacterCount = 0;
    GetGameObject().GetEngine().Prefs().SetInt(CHARACTER_KEY, m_currentCharacterCount);
}

// ---------------------------------------------------------------- death and restart

void GameManager::GameOver() {
    ++m_deaths;
    StartRoutine(GameOverRoutine());
}

host::Routine GameManager::GameOverRoutine() {
    co_await host::wait_seconds(kGameOverDelay);
    GameScreenManager::ReplaceScreen(Screen::GAME_OVER, false);
}

void GameManager::Reset() {
    m_currentGateFromLevel = 0;
    for (const auto& animal : m_instantiateCharacters) {
        if (Character* c = animal.Get())
            host::Destroy(&c->GetGameObject());
    }
    m_instantiateCharacters.clear();
    m_retiredCharacters.clear();
    if (ScenarioManager* streamer = Streamer())
        streamer->CleanAll([this] { InitialLevelLoad(); });
    GameplayEvents::SendRestartGameEvent();
    GameScreenManager::ReplaceScreen(Screen::START_SCREEN, false);
}
