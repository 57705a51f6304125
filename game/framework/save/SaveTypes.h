#pragma once
// Registers the save store's component types with the host's reflection, so scene files can
// place them: "SaveDataInterface" (abstract, for references such as the boot's) and
// "ProjectSaveDataInterface". Call once at boot, before scenes load; safe to call again.

namespace game {
void RegisterSaveTypes();
}  // namespace game
