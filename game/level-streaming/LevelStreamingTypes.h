#pragma once
// Registers the level-streaming types with the host's reflection, so that
// scene and asset files can name them: the Chunk and ScenarioManager
// components, the ScenarioDifficulty asset with its record and enum, and the
// loader enum. Call once at boot after host::RegisterHostTypes(); safe to call again.

namespace OBGameplay {
// Registers every level-streaming type (idempotent).
void RegisterLevelStreamingTypes();
}  // namespace OBGameplay
