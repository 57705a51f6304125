#pragma once
// Registers the upgrade types for scene and asset files, and clears their
// per-run state for a new run of the game.

namespace OBGameplay {

void RegisterUpgradeTypes();
void ResetUpgradesForNewRun();

}  // namespace OBGameplay
