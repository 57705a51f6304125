#pragma once
// Base component of every screen template: a full-screen UI panel that the
// screen stack pushes, covers and removes. Buttons in the templates call
// its two handlers by name.

#include "game/framework/boot/BaseBehaviour.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace OBUserInterface {

class Screen : public OBCore::BaseBehaviour {
public:
    static void Reflect(host::TypeBuilder<Screen>& type);

    // Both pop the current screen off the stack.
    virtual void OnBackPressed();
    virtual void OnBlackClicked();
};

}  // namespace OBUserInterface
