#pragma once
// Registers the framework's UI components (screens, popups, the core UI
// interface, UI animator, canvas helpers) with the reflection.

namespace OBCore {

void RegisterUiFrameworkTypes();

}  // namespace OBCore
