#include "game/framework/ui/CoreUI.h"

namespace OBCore {

void CoreUI::ShowInfoPopUp(std::function<void()>, const std::string&) {
    // The popup stack arrives with the screen framework; until then there is
    // nothing to show, with or without a delegate.
}

}  // namespace OBCore
