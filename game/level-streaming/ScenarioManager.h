#pragma once
// Builds each level ("scenario") from chunk scenes that the engine loads
// additively beside the running scene, and lays their chunks end to end in
// world space, so a level starts where the previous one ended and play goes
// on without a loading screen.
//
// For a level it records at once the scene names it requested; the engine
// creates the scenes at the start of the next frame, when their chunks place
// themselves and register under the level being loaded; the level's callback
// runs in that frame's routine phase. Only one level can be under generation
// at a time: start the next one from the callback of the previous one.
//
// Draws from the shared random generator, for levels past the fixed first
// three: SCALE_DIFFICULTY draws the difficulty slots from the generator as it
// stands, then seeds it with the level index + Chunks::RandomSeedFudge and
// draws the guarantee position (when assured) and one scene per slot;
// OVERRIDE_DIFFICULTY seeds it the same way and draws one scene per listed
// difficulty. LOAD_SIMPLE and the first three levels draw nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/boot/MonoSingleton.h"
#include "game/level-streaming/Chunk.h"
#include "game/level-streaming/ScenarioDifficulty.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"
#include "host/data/Asset.h"

namespace OBGameplay {

// The manager's reference to a difficulty asset; empty when none is set.
using ScenarioDifficultyRef = host::AssetRef<ScenarioDifficulty>;

class ScenarioManager : public OBCore::MonoSingleton<ScenarioManager> {
public:
    // Which loader builds the body of a level.
    enum class Loader : int32_t {
        // Fixed bodies for the first levels, then one scene per entry of the difficulty asset.
        OVERRIDE_DIFFICULTY = 0,
        // One scene per level from the simple table, cycling at its end.
        LOAD_SIMPLE = 1,
        // Fixed bodies for the first levels, then shuffled slots that rise with the level.
        SCALE_DIFFICULTY = 2,
    };
    // A callback without arguments; an empty one is skipped.
    using Callback = std::function<void()>;

    // Describes the editor fields to the reflection registry.
    static void Reflect(host::TypeBuilder<ScenarioManager>& type);

    // The difficulty asset used by OVERRIDE_DIFFICULTY; may be empty.
    const ScenarioDifficultyRef& ScenarioDifficulty() const { return m_difficultyOverride; }

    // Requests the scenes of level `scenarioIndex` and calls `scenarioLoaded` one frame
    // later; `resetPosition` starts the level at the origin instead of where the last
    // chunk ended. A negative index is logged and builds the starter chunk only.
    void GenerateScenario(int32_t scenarioIndex, Callback scenarioLoaded, bool resetPosition);
    // Loads one named scene as part of level `scenarioIndex` and calls back one frame later:
    // `keepSamePos` places it at the start of the level generated last, else `resetPosition`
    // at the origin, else where the last chunk ended.
    void GenerateSceneByName(int32_t scenarioIndex, std::string_view sceneName,
                             Callback scenarioLoaded, bool resetPosition, bool keepSamePos);
    // Called by every chunk when it is created: advances the next free position past it
    // and records it under the level being loaded. A null chunk is logged and ignored.
    void RegisterChunk(Chunk* newChunk);

    // Where the next chunk will be placed (none of the instance: the origin).
    static host::Vector3 NextChunkPosition();
    // The start position of the level generated last (none of the instance: the origin).
    static host::Vector3 CurrentChunkPosition();

    // The chunks registered for the level, in registration order (the manager's own list);
    // an empty list (logged) when none has registered for it.
    const std::vector<host::Ref<Chunk>>& GetChunksForLevel(int32_t levelIndex) const;
    // The number of body chunks counted for the level; 0 (logged) when it was never generated.
    int32_t GetScenarioSize(int32_t index) const;

    // Destroys and unloads one level's chunks now and calls back one frame later.
    void CleanScenario(int32_t index, Callback callback);
    // Destroys and unloads every level's chunks now and calls back one frame later.
    void CleanAll(Callback callback);

    // Progress of a height from the start of the level generated last (0) to the next free
    // position (1), not clamped; 0 while the two heights are equal.
    float CalculateProgress(float position) const;

    // Run once at start-up: names the chunk scenes the tables ask for that are not there
    // (one warning) and starts parsing the others on the scene manager's worker; it reads
    // none itself. A level's scenes are read when it is asked for (before the first frame,
    // the next fixed level's too), the rest one per frame on frames that create and ask for
    // no level, so a level is read before the frame that creates it and building it in play
    // only copies objects.
    void PreloadScenes();
    // Chunk scenes that are there and not read into the scene cache yet, in reading order.
    const std::vector<std::string>& UnreadScenes() const { return m_unread; }

    // Sets the loader, the difficulty asset and whether SCALE_DIFFICULTY inserts a guarantee.
    void Configure(Loader loader, ScenarioDifficultyRef difficulty, bool assureEveryChunk);

    // How many of the last simple levels repeat: the smaller of the simple table's
    // length and the looped-level buffer (-1: none repeat, the last level does).
    int32_t LoppedLevelBuffer() const;
    // Difficulty slots of a level: Chunks::ScenarioSizes with the index clamped to the table.
    static int32_t GetLevelSize(int32_t scenarioIndex);
    // The simple-table entry that a level past the table's end uses; -1 (logged) when
    // the table is empty, the buffer is below 1 or the result falls outside the table.
    int32_t GetLoopedLevel(int32_t levelIndex) const;

    // Replaces, for this manager, the simple table (Chunks::SimpleLevels, empty in this
    // game) and the looped-level buffer: authoring and tests of LOAD_SIMPLE.
    void ConfigureSimpleLevels(std::vector<std::string> simpleLevels, int32_t loopedLevelBuffer);
    // The simple table in use.
    const std::vector<std::string>& SimpleLevels() const;

    // Scene names requested per level, in request order.
    const std::map<int32_t, std::vector<std::string>>& LoadedChunkNames() const {
        return m_loadedChunkNames;
    }
    // Difficulty slots of the level that SCALE_DIFFICULTY built last.
    const std::vector<int32_t>& DifficultyArray() const { return m_difficultyArray; }
    // The level under which chunks register when they are created.
    int32_t LoadingScenario() const { return m_loadingScenario; }

    void Init() override;

private:
    void LoadChunk(std::string_view sceneName, int32_t scenarioIndex);
    void UnloadScenario(int32_t index);
    void GenerateDifficultyArray(int32_t scenarioIndex);
    static int32_t GetTotalDifficulty(int32_t scenarioIndex);
    static std::string_view AllLevelsGuarantee();

    // The body builders of GenerateScenario. The simple one may move the index under
    // which the remaining names are recorded.
    void LoadSimpleBody(int32_t& scenarioIndex);
    void LoadOverrideBody(int32_t scenarioIndex);
    void LoadScaledBody(int32_t scenarioIndex);
    void LoadDifficultyBody(int32_t scenarioIndex);

    // Reads `sceneName` now when it is still unread.
    void ReadScene(std::string_view sceneName);
    // Reads the scenes of a fixed level body ahead of its request, or puts them first in the
    // reading order (none for other levels).
    void ReadAhead(int32_t scenarioIndex);
    // Reads one unread scene on each frame that creates and requests no level, until none is left.
    host::Routine ReadUnreadScenes();

    host::Routine AfterLoad(Callback scenarioLoaded);
    host::Routine Clean(int32_t index, Callback callback);

    Loader m_loader = Loader::OVERRIDE_DIFFICULTY;
    ScenarioDifficultyRef m_difficultyOverride;
    bool m_assureEveryChunk = false;
    int32_t m_loopedLevelbuffer = 0;
    host::Vector3 m_lastPosition;
    host::Vector3 m_firsPosition;
    std::map<int32_t, std::vector<std::string>> m_loadedChunkNames;
    std::map<int32_t, std::vector<host::Ref<Chunk>>> m_loadedChunkRoots;
    // The loaded scenes that each level's chunks came with, so that cleaning a
    // level unloads those very instances and never another level's scene of
    // the same name.
    struct ChunkScene {
        int handle = 0;  // host::Scene::handle
        std::string name;
    };
    std::map<int32_t, std::vector<ChunkScene>> m_loadedChunkScenes;
    std::map<int32_t, int32_t> m_levelSizes;
    std::vector<int32_t> m_difficultyArray;
    int32_t m_loadingScenario = 0;
    std::optional<std::vector<std::string>> m_simpleLevels;  // set: replaces Chunks::SimpleLevels
    std::vector<std::string> m_unread;
    int64_t m_lastRequestFrame = -1;  // the frame that last requested a chunk scene
};

}  // namespace OBGameplay
