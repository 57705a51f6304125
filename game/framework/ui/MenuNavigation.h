#pragma once
// Keys and game-controller use of the popups: while a popup is open, the
// arrows, Tab and the controller's pad move the focus between its buttons
// (in the order of the popup's hierarchy, wrapping around), and Enter,
// Space or a face button activates the focused one. The focus is the UI
// event system's selected object, so a click moves it too; a frame drawn
// behind the focused button shows it. The app feeds the keys and refreshes
// the focus once per frame.

#include <vector>

#include "host/platform/NavKey.h"

namespace host {
class Button;
class GameObject;
}  // namespace host

namespace OBCore {
class PopUpBase;
}

namespace OBUserInterface {

class MenuNavigation {
public:
    static constexpr const char* FOCUS_FRAME_NAME = "FocusFrame";
    static constexpr float FOCUS_MARGIN = 10.0f;  // canvas units around the focused button

    // The popup drawn last on the UI canvas that is not closing already, or none.
    static OBCore::PopUpBase* TopmostPopup();
    // Whether the keys belong to a popup (one is open and not closing).
    static bool Active() { return TopmostPopup() != nullptr; }
    // The buttons of `popup` that can take the focus, in hierarchy order.
    static std::vector<host::Button*> FocusableButtons(OBCore::PopUpBase& popup);
    // The focused button of the topmost popup, or none.
    static host::Button* Focused();

    // Moves the focus (up, left, previous: back; down, right, next: on) or activates the
    // focused button (submit). Nothing without a popup.
    static void Handle(host::NavKey key);
    // Keeps the focus in the topmost popup, on its first button when it is elsewhere, and
    // the focus frame on it; removes the frame when no popup is open.
    static void Refresh();

private:
    static void Focus(host::Button* button);
    static void PlaceFrame(host::Button* focused);
};

}  // namespace OBUserInterface
