#pragma once
// The hooks that the screens' transition animations call by animation event:
// restart the game, or go to the start screen.

#include "host/core/Component.h"

namespace host {
template <class T>
class TypeBuilder;
}

class ScreenTransition : public host::Component {
public:
    static void Reflect(host::TypeBuilder<ScreenTransition>& type);
    // Restarts the game (GameManager::Reset).
    void UnloadScene();
    // Replaces the current screen with the start screen.
    void ReplaceScreen();
};
