#include "game/core-gameplay/TouchArea.h"

#include "host/core/Engine.h"
#include "host/data/Reflection.h"
#include "host/platform/PointerInput.h"

void TouchArea::Reflect(host::TypeBuilder<TouchArea>& type) {
    type.Field("m_workInScreenTransition", &TouchArea::m_workInScreenTransition);
}

void TouchArea::OnPointerDown(host::PointerEventData&) {
    s_pressed = true;
    SendInputEvent(PressType::DOWN);
}

void TouchArea::OnPointerUp(host::PointerEventData&) {
    s_pressed = false;
    SendInputEvent(PressType::UP);
}

// Pointer events are dispatched before frame steps, so a release that
// reached a live touch area has already cleared s_pressed here: the watch
// only fires for a press whose area is gone.
void TouchArea::OnUpdate() {
    if (!m_workInScreenTransition || !s_pressed)
        return;
    if (!GetGameObject().GetEngine().Pointer().GetUp())
        return;
    s_pressed = false;
    m_workInScreenTransition = false;
    SendInputEvent(PressType::UP);
}
