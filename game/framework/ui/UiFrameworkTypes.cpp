/*
 * Makes the UI classes known to the reflection under plain string names that leave out the C++
 * namespace, so OBUserInterface::Screen is registered as "Screen". Each class is passed as a
 * template argument, which is why its header is included here.
 */
#include "game/framework/ui/UiFrameworkTypes.h"

#include "game/framework/ui/CoreUI.h"
#include "game/framework/ui/NonDrawingGraphic.h"
#include "game/framework/ui/ObranCanvas.h"
#include "game/framework/ui/PopUpBase.h"
#include "game/framework/ui/PopUpInfo.h"
#include "game/framework/ui/Screen.h"
#include "game/framework/ui/ScreenManager.h"
#include "game/framework/ui/SettingsButton.h"
#include "game/framework/ui/UIAnimator.h"
#include "host/data/Reflection.h"

namespace OBCore {

void RegisterUiFrameworkTypes() {
    host::RegisterComponent<CoreUIInterface>("CoreUIInterface");
    host::RegisterComponent<OBUserInterface::Screen>("Screen");
    host::RegisterComponent<OBUserInterface::ScreenManager>("ScreenManager");
    host::RegisterComponent<OBUserInterface::SettingsButton>("SettingsButton");
    host::RegisterComponent<PopUpBase>("PopUpBase");
    host::RegisterComponent<PopUpInfo>("PopUpInfo");
    // A record rather than a component: it is a plain value held in UIAnimator's m_animStates
    // list, not attached to an object.
    host::RegisterRecord<UIAnimator::UIAnimState>("UIAnimState");
    host::RegisterComponent<UIAnimator>("UIAnimator");
    host::RegisterComponent<ObranCanvas>("ObranCanvas");
    host::RegisterComponent<NonDrawingGraphic>("NonDrawingGraphic");
}

}  // namespace OBCore
