#pragma once
// Registers the gameplay toolkit's movement and path types with the host's
// reflection, so that scene and template files can name them: Spline,
// PatternMovement, Pattern, PatternDrawer, SplineDrawer and SplinePlacer with
// their enums. Call once at boot after host::RegisterHostTypes(); safe to call again.

namespace OBGameplay {
// Registers every toolkit type (idempotent).
void RegisterGameplayToolkitTypes();
}  // namespace OBGameplay
