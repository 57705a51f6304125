#include "game/framework/ui/SettingsButton.h"

#include "game/framework/ui/PopUpBase.h"
#include "host/data/Reflection.h"

namespace OBUserInterface {

void SettingsButton::Reflect(host::TypeBuilder<SettingsButton>& type) {
    type.Method("OnPress", &SettingsButton::OnPress);
}

void SettingsButton::OnPress() {
    // Any popup component serves: the settings popup's own class derives from PopUpBase.
    OBCore::PopUpBase::ShowPopup<OBCore::PopUpBase>(SETTINGS_POPUP);
}

}  // namespace OBUserInterface
