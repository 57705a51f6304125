#pragma once
// Registers the app framework's component types, so the boot scene can place
// and configure them.

namespace game {
void RegisterFrameworkTypes();
}  // namespace game
