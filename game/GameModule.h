#pragma once
// Entry points of the game module for the app and the tests.

namespace game {
// Registers the game's and the framework's component and asset types with the
// host's reflection, so scene files can name them. Safe to call again.
void RegisterGameTypes();
// Forgets the framework state of an earlier run in this process (singletons,
// the boot, the service locator), so a new engine boots as a fresh process.
void StartNewRun();
}  // namespace game
