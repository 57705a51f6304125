/*
 * Passes each save component type to the host's reflection under the exact name string that scene
 * files use for it.
 */
#include "game/framework/save/SaveTypes.h"

#include "game/framework/save/ProjectSaveDataInterface.h"
#include "game/framework/save/SaveDataInterface.h"
#include "host/data/Reflection.h"

namespace game {

void RegisterSaveTypes() {
    host::RegisterComponent<OBCore::SaveDataInterface>("SaveDataInterface");
    host::RegisterComponent<ProjectSaveDataInterface>("ProjectSaveDataInterface");
}

}  // namespace game
