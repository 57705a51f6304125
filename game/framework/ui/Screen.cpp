/*
 * Both handlers pop the screen stack; if this screen is the one popped, it is destroyed before the
 * call returns, so overrides must not touch members afterwards.
 */
#include "game/framework/ui/Screen.h"

#include "game/framework/ui/ScreenManager.h"
#include "host/data/Reflection.h"

namespace OBUserInterface {

void Screen::Reflect(host::TypeBuilder<Screen>& type) {
    type.Method("OnBackPressed", &Screen::OnBackPressed)
        .Method("OnBlackClicked", &Screen::OnBlackClicked);
}

void Screen::OnBackPressed() {
    ScreenManager::Instance()->PopScreen();
}

void Screen::OnBlackClicked() {
    ScreenManager::Instance()->PopScreen();
}

}  // namespace OBUserInterface
