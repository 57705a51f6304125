#pragma once
// The button component that opens the settings popup (bound to a button's
// click in the templates).

#include "game/framework/boot/BaseBehaviour.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace OBUserInterface {

class SettingsButton : public OBCore::BaseBehaviour {
public:
    static constexpr const char* SETTINGS_POPUP = "Prefabs/Popups/PopUpSettings";
    static void Reflect(host::TypeBuilder<SettingsButton>& type);

    // Shows the popup at "Prefabs/Popups/PopUpSettings", without a closed callback.
    void OnPress();
};

}  // namespace OBUserInterface
