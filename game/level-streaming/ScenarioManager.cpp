#include "game/level-streaming/ScenarioManager.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "game/level-streaming/Chunks.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Scene.h"
#include "host/data/Reflection.h"
#include "host/scene/SceneManager.h"

namespace OBGameplay {

namespace {

constexpr int32_t kBucketCount = static_cast<int32_t>(Chunks::ChunksByDifficulty.size());

// The seed of a level: its index plus the fudge, wrapping instead of overflowing.
int32_t SeedOf(int32_t scenarioIndex) {
    return static_cast<int32_t>(static_cast<uint32_t>(scenarioIndex) +
                                static_cast<uint32_t>(Chunks::RandomSeedFudge));
}

int32_t CountOf(const std::vector<std::string>& names) {
    return static_cast<int32_t>(names.size());
}

}  // namespace

void ScenarioManager::Reflect(host::TypeBuilder<ScenarioManager>& type) {
    type.Field("m_loader", &ScenarioManager::m_loader)
        .Field("m_difficultyOverride", &ScenarioManager::m_difficultyOverride)
        .Field("m_assureEveryChunk", &ScenarioManager::m_assureEveryChunk)
        .Field("m_loopedLevelbuffer", &ScenarioManager::m_loopedLevelbuffer);
}

void ScenarioManager::GenerateScenario(int32_t scenarioIndex, Callback scenarioLoaded,
                                       bool resetPosition) {
    m_loadingScenario = scenarioIndex;
    m_levelSizes[scenarioIndex] = 0;
    if (resetPosition) {
        m_lastPosition = host::Vector3::Zero();
        m_firsPosition = host::Vector3::Zero();
    } else {
        m_firsPosition = m_lastPosition;
    }
    m_lastPosition += Chunks::SCENARIO_START_OFFSET;
    LoadChunk(Chunks::StarterChunk, scenarioIndex);

    if (scenarioIndex < 0) {
        host::Log::Error("level index " + std::to_string(scenarioIndex) +
                             " is below 0; only the starter chunk is built",
                         this);
    } else if (m_loader == Loader::LOAD_SIMPLE) {
        LoadSimpleBody(scenarioIndex);
    } else if (scenarioIndex < static_cast<int32_t>(Chunks::LevelOverride.size())) {
        LoadOverrideBody(scenarioIndex);
    } else if (m_loader == Loader::SCALE_DIFFICULTY) {
        LoadScaledBody(scenarioIndex);
    } else if (m_loader == Loader::OVERRIDE_DIFFICULTY) {
        LoadDifficultyBody(scenarioIndex);
    }

    LoadChunk(Chunks::FinalChunk, scenarioIndex);
    // The next level is asked for in the frame that creates this one; what of it is known
    // now is read now. The last level index has no next level.
    if (scenarioIndex < std::numeric_limits<int32_t>::max())
        ReadAhead(scenarioIndex + 1);
    StartRoutine(AfterLoad(std::move(scenarioLoaded)));
}

void ScenarioManager::LoadSimpleBody(int32_t& scenarioIndex) {
    const std::vector<std::string>& simple = SimpleLevels();
    const int32_t length = CountOf(simple);
    if (length == 0) {
        // Indexing the empty table would be out of range.
        host::Log::Error("LOAD_SIMPLE has no simple levels; level " +
                             std::to_string(scenarioIndex) + " gets the starter chunk only",
                         this);
        return;
    }
    int32_t entry = scenarioIndex;
    if (scenarioIndex >= length) {
        if (m_loopedLevelbuffer == -1) {
            // The last simple level repeats; its names are recorded under its own index.
            scenarioIndex = length - 1;
            entry = length - 1;
        } else {
            entry = GetLoopedLevel(scenarioIndex);
            if (entry < 0)
                return;  // logged by GetLoopedLevel
        }
    }
    LoadChunk(simple[entry], scenarioIndex);
    LoadChunk(Chunks::InBetweenChunk, scenarioIndex);
}

void ScenarioManager::LoadOverrideBody(int32_t scenarioIndex) {
    const std::vector<std::string>& body = Chunks::LevelOverride[scenarioIndex];
    for (size_t i = 0; i < body.size(); ++i) {
        if (i > 0)
            LoadChunk(Chunks::InBetweenChunk, scenarioIndex);
        LoadChunk(body[i], scenarioIndex);
        m_levelSizes[scenarioIndex] += 1;
    }
}

void ScenarioManager::LoadScaledBody(int32_t scenarioIndex) {
    GenerateDifficultyArray(scenarioIndex);  // draws before the seeding, on purpose
    host::Random::Seed(SeedOf(scenarioIndex));
    const int32_t slots = static_cast<int32_t>(m_difficultyArray.size());
    const int32_t guarantee = m_assureEveryChunk ? host::Random::Range(0, slots) : -1;
    for (int32_t i = 0; i < slots; ++i) {
        if (i == guarantee) {
            LoadChunk(Chunks::InBetweenChunk, scenarioIndex);
            LoadChunk(AllLevelsGuarantee(), scenarioIndex);
            m_levelSizes[scenarioIndex] += 1;
        }
        // The highest bucket not above the slot's value; slots are never below 0.
        const int32_t bucket = std::min(m_difficultyArray[i], kBucketCount - 1);
        const std::vector<std::string>& names = Chunks::ChunksByDifficulty[bucket];
        // Any entry but the last (a bucket of one yields that one).
        const int32_t pick = host::Random::Range(0, CountOf(names) - 1);
        if (i > 0)
            LoadChunk(Chunks::InBetweenChunk, scenarioIndex);
        LoadChunk(names[pick], scenarioIndex);
        m_levelSizes[scenarioIndex] += 1;
    }
}

void ScenarioManager::LoadDifficultyBody(int32_t scenarioIndex) {
    host::Random::Seed(SeedOf(scenarioIndex));
    if (!m_difficultyOverride)
        return;  // no asset: the level has no body
    const std::vector<ScenarioDifficulty::LevelDifficulty>& levels = m_difficultyOverride->Levels;
    if (levels.empty()) {
        host::Log::Error("difficulty asset \"" + m_difficultyOverride->Path() +
                             "\" has no levels; level " + std::to_string(scenarioIndex) +
                             " gets the starter chunk only",
                         this);
        return;
    }
    const int32_t entry = std::clamp(scenarioIndex, 0, static_cast<int32_t>(levels.size()) - 1);
    for (ScenarioDifficulty::Difficulty difficulty : levels[entry].m_chunkDifficulties) {
        const int32_t bucket = static_cast<int32_t>(difficulty);
        if (bucket < 0 || bucket >= kBucketCount) {
            host::Log::Error("difficulty asset \"" + m_difficultyOverride->Path() + "\", level " +
                                 std::to_string(entry) + ": bucket index " +
                                 std::to_string(bucket) + " is outside 0 to " +
                                 std::to_string(kBucketCount - 1) + "; slot skipped",
                             this);
            continue;
        }
        const std::vector<std::string>& names = Chunks::ChunksByDifficulty[bucket];
        LoadChunk(names[host::Random::Range(0, CountOf(names))], scenarioIndex);
    }
}

void ScenarioManager::GenerateSceneByName(int32_t scenarioIndex, std::string_view sceneName,
                                          Callback scenarioLoaded, bool resetPosition,
                                          bool keepSamePos) {
    m_loadingScenario = scenarioIndex;
    if (keepSamePos) {
        m_lastPosition = m_firsPosition;
    } else if (resetPosition) {
        m_lastPosition = host::Vector3::Zero();
        m_firsPosition = host::Vector3::Zero();
    } else {
        m_firsPosition = m_lastPosition;
    }
    LoadChunk(sceneName, scenarioIndex);
    StartRoutine(AfterLoad(std::move(scenarioLoaded)));
}

void ScenarioManager::RegisterChunk(Chunk* newChunk) {
    if (!newChunk) {
        host::Log::Error("RegisterChunk needs a chunk; ignored", this);
        return;
    }
    m_lastPosition = newChunk->GetTransform().Position() + newChunk->EndPoint() +
                     Chunks::CHUNK_BETWEEN_OFFSET + Chunks::CHUNK_START_OFFSET;
    m_loadedChunkRoots[m_loadingScenario].emplace_back(newChunk);
    if (const host::Scene* scene = newChunk->GetGameObject().GetScene()) {
        std::vector<ChunkScene>& owned = m_loadedChunkScenes[m_loadingScenario];
        const bool known = std::any_of(owned.begin(), owned.end(), [scene](const ChunkScene& s) {
            return s.handle == scene->handle;
        });
        if (!known)
            owned.push_back({scene->handle, scene->name});
    }
}

host::Vector3 ScenarioManager::NextChunkPosition() {
    ScenarioManager* manager = Instance();
    return manager ? manager->m_lastPosition : host::Vector3::Zero();
}

host::Vector3 ScenarioManager::CurrentChunkPosition() {
    ScenarioManager* manager = Instance();
    return manager ? manager->m_firsPosition : host::Vector3::Zero();
}

const std::vector<host::Ref<Chunk>>& ScenarioManager::GetChunksForLevel(int32_t levelIndex) const {
    static const std::vector<host::Ref<Chunk>> kNone;
    auto it = m_loadedChunkRoots.find(levelIndex);
    if (it == m_loadedChunkRoots.end()) {
        host::Log::Error("no chunk has registered for level " + std::to_string(levelIndex), this);
        return kNone;
    }
    return it->second;
}

int32_t ScenarioManager::GetScenarioSize(int32_t index) const {
    auto it = m_levelSizes.find(index);
    if (it == m_levelSizes.end()) {
        host::Log::Error("level " + std::to_string(index) + " was never generated", this);
        return 0;
    }
    return it->second;
}

void ScenarioManager::CleanScenario(int32_t index, Callback callback) {
    StartRoutine(Clean(index, std::move(callback)));
}

void ScenarioManager::CleanAll(Callback callback) {
    StartRoutine(Clean(-1, std::move(callback)));
}

float ScenarioManager::CalculateProgress(float position) const {
    const float span = m_lastPosition.y - m_firsPosition.y;
    // Equal heights (both 0 before any level, or a level whose chunks have not
    // arrived yet) have no span: report the start rather than dividing by zero.
    if (span == 0.0f)
        return 0.0f;
    return (position - m_firsPosition.y) / span;
}

void ScenarioManager::Configure(Loader loader, ScenarioDifficultyRef difficulty,
                                bool assureEveryChunk) {
    m_loader = loader;
    m_difficultyOverride = std::move(difficulty);
    m_assureEveryChunk = assureEveryChunk;
}

int32_t ScenarioManager::LoppedLevelBuffer() const {
    return std::min(CountOf(SimpleLevels()), m_loopedLevelbuffer);
}

int32_t ScenarioManager::GetLevelSize(int32_t scenarioIndex) {
    const int32_t last = static_cast<int32_t>(Chunks::ScenarioSizes.size()) - 1;
    return Chunks::ScenarioSizes[std::clamp(scenarioIndex, 0, last)];
}

int32_t ScenarioManager::GetLoopedLevel(int32_t levelIndex) const {
    const int32_t length = CountOf(SimpleLevels());
    const int32_t buffer = LoppedLevelBuffer();
    if (length == 0 || buffer < 1) {
        host::Log::Error("no looped simple level: " + std::to_string(length) +
                             " simple levels, looped-level buffer " + std::to_string(buffer) +
                             " (it must be 1 or more)",
                         this);
        return -1;
    }
    // Computed in 64 bits so that no level index overflows; % truncates toward zero.
    const int64_t entry = (static_cast<int64_t>(levelIndex) - length) % buffer + length - buffer;
    if (entry < 0 || entry >= length) {
        host::Log::Error("level " + std::to_string(levelIndex) + " has no looped simple level",
                         this);
        return -1;
    }
    return static_cast<int32_t>(entry);
}

void ScenarioManager::ConfigureSimpleLevels(std::vector<std::string> simpleLevels,
                                            int32_t loopedLevelBuffer) {
    m_simpleLevels = std::move(simpleLevels);
    m_loopedLevelbuffer = loopedLevelBuffer;
}

const std::vector<std::string>& ScenarioManager::SimpleLevels() const {
    return m_simpleLevels ? *m_simpleLevels : Chunks::SimpleLevels;
}

void ScenarioManager::Init() {
    PreloadScenes();
}

void ScenarioManager::PreloadScenes() {
    host::SceneManager* scenes = GetGameObject().GetEngine().Scenes();
    if (!scenes)
        return;
    // Reading order: the scenes every level uses, the fixed first levels in play order,
    // then the rest of the tables.
    std::vector<std::string> names;
    auto add = [&names](std::string_view name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
    };
    add(Chunks::StarterChunk);
    add(Chunks::FinalChunk);
    add(Chunks::InBetweenChunk);
    for (const auto& body : Chunks::LevelOverride)
        for (const std::string& name : body)
            add(name);
    for (const std::string& name : SimpleLevels())
        add(name);
    for (const auto& bucket : Chunks::ChunksByDifficulty)
        for (const std::string& name : bucket)
            add(name);
    // A missing scene is named once here; requesting it in play logs the error.
    std::set<std::string> missing;
    m_unread.clear();
    for (const std::string& name : names) {
        if (scenes->IsPreloaded(name))
            continue;
        if (scenes->CanLoad(name))
            m_unread.push_back(name);
        else
            missing.insert(name);
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing)
            list += (list.empty() ? "" : ", ") + name;
        host::Log::Warning("the chunk tables name scenes that are not there: " + list, this);
    }
    StartRoutine(ReadUnreadScenes());
}

void ScenarioManager::ReadScene(std::string_view sceneName) {
    auto it = std::find(m_unread.begin(), m_unread.end(), sceneName);
    if (it == m_unread.end())
        return;
    const std::string name = std::move(*it);  // `sceneName` may be this very entry
    m_unread.erase(it);
    if (host::SceneManager* scenes = GetGameObject().GetEngine().Scenes())
        scenes->Preload(name);  // a file that cannot be read is logged
}

void ScenarioManager::ReadAhead(int32_t scenarioIndex) {
    if (m_loader == Loader::LOAD_SIMPLE || scenarioIndex < 0 ||
        scenarioIndex >= static_cast<int32_t>(Chunks::LevelOverride.size()))
        return;
    const std::vector<std::string>& body = Chunks::LevelOverride[scenarioIndex];
    // Before the first frame they are read now: that frame creates the level asked for
    // at start-up and asks for the next, so no quiet frame comes between. Later, the
    // next level is asked for only when this one is finished: they are read first.
    if (GetGameObject().GetEngine().GetTime().frameCount == 0) {
        for (const std::string& name : body)
            ReadScene(name);
        return;
    }
    std::stable_partition(m_unread.begin(), m_unread.end(), [&body](const std::string& name) {
        return std::find(body.begin(), body.end(), name) != body.end();
    });
}

host::Routine ScenarioManager::ReadUnreadScenes() {
    bool prefetching = false;
    while (!m_unread.empty()) {
        co_await host::next_frame();
        host::SceneManager* scenes = GetGameObject().GetEngine().Scenes();
        if (!scenes)
            co_return;
        // The worker reads ahead from the first frame on, not during start-up: there it
        // slowed the main thread by more than the files it read would have cost.
        if (!prefetching) {
            scenes->Prefetch(m_unread);
            prefetching = true;
        }
        // A frame that creates a level, or has asked for one already, has work enough.
        const int64_t frame = GetGameObject().GetEngine().GetTime().frameCount;
        if (frame <= m_lastRequestFrame + 1 || scenes->PendingLoadCount() > 0)
            continue;
        ReadScene(m_unread.front());
    }
    if (host::SceneManager* scenes = GetGameObject().GetEngine().Scenes())
        scenes->EndPrefetch();  // drops what the worker parsed that no scene took
}

void ScenarioManager::LoadChunk(std::string_view sceneName, int32_t scenarioIndex) {
    if (sceneName.empty())
        return;
    m_loadedChunkNames[scenarioIndex].emplace_back(sceneName);
    host::SceneManager* scenes = GetGameObject().GetEngine().Scenes();
    if (!scenes) {
        host::Log::Error("no scene manager to load chunk scene \"" + std::string(sceneName) + "\"",
                         this);
        return;
    }
    // Read in the requesting frame, so the frame that creates the level only copies objects.
    ReadScene(sceneName);
    m_lastRequestFrame = GetGameObject().GetEngine().GetTime().frameCount;
    // A scene that cannot be loaded stays recorded; the scene manager logs it.
    scenes->LoadScene(sceneName, host::LoadSceneMode::Additive);
}

void ScenarioManager::UnloadScenario(int32_t index) {
    auto roots = m_loadedChunkRoots.find(index);
    if (roots == m_loadedChunkRoots.end())
        return;
    for (const host::Ref<Chunk>& chunk : roots->second) {
        if (Chunk* c = chunk.Get())
            host::Destroy(&c->GetGameObject());
    }
    // The names of a level are recorded under its index; past the end of a simple table
    // that repeats its last level, all but the starter are recorded under that last level.
    std::vector<int32_t> records = {index};
    const int32_t length = CountOf(SimpleLevels());
    if (m_loader == Loader::LOAD_SIMPLE && LoppedLevelBuffer() == -1 && length > 0 &&
        index >= length) {
        records.push_back(length - 1);
    }
    std::set<std::string> requested;
    for (int32_t record : records) {
        auto names = m_loadedChunkNames.find(record);
        if (names != m_loadedChunkNames.end())
            requested.insert(names->second.begin(), names->second.end());
    }
    auto owned = m_loadedChunkScenes.find(index);
    if (requested.empty() || owned == m_loadedChunkScenes.end())
        return;
    host::SceneManager* scenes = GetGameObject().GetEngine().Scenes();
    if (!scenes) {
        host::Log::Error(
            "no scene manager to unload the chunk scenes of level " + std::to_string(index), this);
        return;
    }
    // The scenes this level's chunks came with, not the oldest of each name: several
    // levels hold instances of the same chunk scenes. A scene the level did not ask
    // for (a chunk made in code in the running scene) stays.
    for (const ChunkScene& scene : owned->second) {
        if (requested.count(scene.name) != 0)
            scenes->UnloadSceneByHandle(scene.handle);
    }
}

void ScenarioManager::GenerateDifficultyArray(int32_t scenarioIndex) {
    const int32_t slots = GetLevelSize(scenarioIndex);
    const int32_t total = GetTotalDifficulty(scenarioIndex);
    m_difficultyArray.assign(static_cast<size_t>(slots), 0);
    for (int32_t& slot : m_difficultyArray) {
        slot = std::max(0, host::Random::Range(total - 2, total + 1));
    }
    // Shuffle working down from the top.
    for (int32_t m = slots; m > 1;) {
        const int32_t k = host::Random::Range(0, m);
        --m;
        std::swap(m_difficultyArray[m], m_difficultyArray[k]);
    }
}

int32_t ScenarioManager::GetTotalDifficulty(int32_t scenarioIndex) {
    return scenarioIndex / Chunks::IncreaseDifficultEveryXLevels;
}

std::string_view ScenarioManager::AllLevelsGuarantee() {
    // No guarantee scene exists yet: the slot only counts toward the level size.
    return {};
}

host::Routine ScenarioManager::AfterLoad(Callback scenarioLoaded) {
    co_await host::next_frame();
    if (scenarioLoaded)
        scenarioLoaded();
}

host::Routine ScenarioManager::Clean(int32_t index, Callback callback) {
    if (index == -1) {
        for (const auto& entry : m_loadedChunkNames)
            UnloadScenario(entry.first);
        m_loadedChunkRoots.clear();
        m_loadedChunkScenes.clear();
        m_loadedChunkNames.clear();
    } else {
        UnloadScenario(index);
        m_loadedChunkNames.erase(index);
        m_loadedChunkRoots.erase(index);
        m_loadedChunkScenes.erase(index);
    }
    co_await host::next_frame();
    if (callback)
        callback();
}

}  // namespace OBGameplay
