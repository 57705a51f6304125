#pragma once
// Registers the palette assets and managers with the data files.

namespace OBGameplay {
void RegisterPaletteTypes();
}
