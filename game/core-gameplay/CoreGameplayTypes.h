#pragma once
// Reflection of the jump loop's components (gates, level markers, hazards,
// the animal and its aim), so chunk scenes and animal templates can name them.

// Registers Gate, GateFake, GateColour, Flag, Hazard, GateChunk, Character,
// Animal, DottedLineRender and ThrowAim. Safe to call again.
void RegisterCoreGameplayTypes();
