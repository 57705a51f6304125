#pragma once
// Entry point of the game module: registers the game's and the framework's
// component and asset types with the host's reflection, so scene files can
// name them. Called once by the app (and by tests) before any scene loads.

namespace game {
void RegisterGameTypes();
}  // namespace game
