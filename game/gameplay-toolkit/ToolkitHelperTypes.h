#pragma once
// Registers the toolkit's pooling, typing, placement and input components
// with the host's reflection, so that scene and template files can name them:
// TextWriter, KillMePlease, ExecuteOnTrigger, EventPropagator,
// MatchBoxCollider, PrefabPainter (with its enums), SwipeDetector,
// InfinityControls (with its Direction) and the toolkit showcase's director.
// Call once at boot after host::RegisterHostTypes(); safe to call again.

namespace OBGameplay {
// Registers every type listed above (idempotent).
void RegisterToolkitHelperTypes();
}  // namespace OBGameplay
