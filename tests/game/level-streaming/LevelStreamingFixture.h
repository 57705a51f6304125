#pragma once
// A fresh engine and scene manager per test, the level-streaming types and the
// gameplay types the chunk scenes hold registered, the repository's assets as the assets root (so
// the real chunk scenes load) and singletons reset, as at the start of a new run.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "game/level-streaming/Chunk.h"
#include "game/level-streaming/Chunks.h"
#include "game/level-streaming/LevelStreamingTypes.h"
#include "game/level-streaming/ScenarioManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"
#include "host/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace level_streaming_test {

using Names = std::vector<std::string>;

class StreamingTest : public ::testing::Test {
protected:
    StreamingTest() {
        host::RegisterHostTypes();
        OBGameplay::RegisterLevelStreamingTypes();
        // The chunk scenes are read on quiet frames of a test too: their components must be known.
        RegisterCoreGameplayTypes();
        host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
        OBCore::SingletonRegistry::ResetForNewRun();
        scenes.LoadSceneNow("Empty");
    }

    // The manager (created on first use, as the game's first call would).
    OBGameplay::ScenarioManager& Manager() { return *OBGameplay::ScenarioManager::Instance(); }
    void Frames(int n) { testing_support::RunFrames(engine, n); }
    // Lets pending loads land, then removes every streamed level, as a restart does.
    void CleanEverything() {
        Frames(1);
        Manager().CleanAll({});
        Frames(1);
    }

    // Names of the loaded chunk scenes, in load order (the empty base scene left out).
    Names ChunkScenes() const {
        Names out;
        for (const std::string& name : scenes.LoadedSceneNames()) {
            if (name != "Empty")
                out.push_back(name);
        }
        return out;
    }
    // The scene names recorded for a level; none when it has no record.
    Names Recorded(int level) {
        const auto& all = Manager().LoadedChunkNames();
        auto it = all.find(level);
        return it == all.end() ? Names{} : it->second;
    }
    // The live chunks registered for a level.
    std::vector<OBGameplay::Chunk*> ChunksOf(int level) {
        std::vector<OBGameplay::Chunk*> out;
        for (const auto& ref : Manager().GetChunksForLevel(level)) {
            if (ref)
                out.push_back(ref.Get());
        }
        return out;
    }

    host::Engine engine;
    host::SceneManager& scenes = *engine.Scenes();
};

// Every chunk scene name the catalogue can request, with its gate spacing.
inline const std::map<std::string, float>& ChunkSpacing() {
    static const std::map<std::string, float> spacing = {
        {"M01", 6.1f},       {"M02", 7.2f},          {"M03", 7.6f},          {"M04", 8},
        {"M05", 9},          {"M01-DoorOpen", 6.1f}, {"M02-DoorOpen", 7.2f}, {"M03-DoorOpen", 7.6f},
        {"M04-DoorOpen", 8}, {"M05-DoorOpen", 9},    {"M06-Slow", 7.2f},     {"M07-Slow", 7.5f},
        {"M08-Slow", 7.8f},  {"M09-Slow", 8},        {"M06-Med", 7.2f},      {"M07-Med", 7.5f},
        {"M08-Med", 7.8f},   {"M09-Med", 8},         {"M06-Fast", 7.2f},     {"M07-Fast", 7.5f},
        {"M08-Fast", 7.8f},  {"M09-Fast", 8},
    };
    return spacing;
}

// Where a run of chunks placed from `start` ends, summed in placement order as
// the manager chains them.
inline float EndOf(const Names& chunks, float start = 0) {
    for (const std::string& name : chunks)
        start += ChunkSpacing().at(name);
    return start;
}

// The chunks of levels 0 and 1 as the fixed bodies make them.
inline const Names& LevelZero() {
    static const Names names = {"M01", "M04", "M02", "M03"};
    return names;
}
inline const Names& LevelOne() {
    static const Names names = {"M01", "M04", "M03", "M08-Slow", "M06-Slow"};
    return names;
}

}  // namespace level_streaming_test
