#pragma once
// Templates ("resources") by path under the resources folder of the assets
// root: Resources::Load("Prefabs/Screens/StartScreen") reads
// resources/Prefabs/Screens/StartScreen.json once and returns its root object.
// The root belongs to no scene and never runs; copy it with Instantiate.

#include <string_view>

#include "host/core/GameObject.h"

namespace host {

namespace Resources {

// The template's root object (read-only: change copies, not the template);
// nullptr (logged) when the path is refused (absolute, "..", backslashes, a
// drive or URL form) or the file cannot be used.
GameObject* Load(std::string_view path);

// Forgets every loaded template and scene file; their objects are destroyed.
void UnloadAll();

}  // namespace Resources
}  // namespace host
