/*
 * Runs a list of click events when pressed, with pointer clicks and direct calls passing through
 * the same state check.
 */
#include "host/ui/Button.h"

#include "host/data/Reflection.h"

namespace host {

void Button::Reflect(TypeBuilder<Button>& type) {
    ReflectBase(type);
    type.Field("m_onClick", &Button::m_onClick).Method("Press", &Button::Press);
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    m_onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace host
