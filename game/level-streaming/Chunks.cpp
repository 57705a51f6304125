/*
 * Holds the scene name tables that ScenarioManager indexes to fill a level's body. Buckets are
 * drawn from by index with a seeded generator, so reordering or adding names changes which scenes
 * a level gets.
 */
#include "game/level-streaming/Chunks.h"

namespace OBGameplay {

// Defined in one translation unit, so they are initialised in this order.
const std::array<std::vector<std::string>, 5> Chunks::ChunksByDifficulty = {{
    // DIFFICULTY_EASY
    {"M01", "M02", "M03", "M04", "M05"},
    // DIFFICULTY_EASY_MEDIUM
    {"M06-Slow", "M07-Slow", "M08-Slow", "M09-Slow"},
    // DIFFICULTY_MEDIUM
    {"M01", "M02", "M03", "M04", "M05", "M01-DoorOpen", "M02-DoorOpen", "M03-DoorOpen",
     "M04-DoorOpen", "M05-DoorOpen"},
    // DIFFICULTY_MEDIUM_HARD
    {"M09-Med", "M07-Med", "M06-Med", "M08-Med"},
    // DIFFICULTY_HARD
    {"M09-Fast", "M08-Fast", "M07-Fast", "M06-Fast", "M09-Med", "M07-Med", "M06-Med", "M08-Med",
     "M01-DoorOpen", "M02-DoorOpen", "M03-DoorOpen", "M04-DoorOpen", "M05-DoorOpen"},
}};

// Level 0 thus loads M01, the starter, then M04, M02 and M03.
const std::array<std::vector<std::string>, 3> Chunks::LevelOverride = {{
    {"M04", "M02", "M03"},
    {"M04", "M03", "M08-Slow", "M06-Slow"},
    {"M04", "M08-Med", "M03", "M06-Slow"},
}};

// While this is empty, LOAD_SIMPLE logs an error and builds the starter only, unless
// ConfigureSimpleLevels supplies a table.
const std::vector<std::string> Chunks::SimpleLevels = {};

}  // namespace OBGameplay
