/*
 * Keeps a control's pressed flag and pushes the matching tint to its target graphic on enable,
 * press, release and SetInteractable. ApplyTint derives the tint from the current state each time,
 * so callers change the flags first and call it afterwards.
 */
#include "host/ui/Selectable.h"

#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"

namespace host {

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& type) {
    type.Field("normalColor", &ColorBlock::normalColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor);
}

void Selectable::SetInteractable(bool on) {
    m_interactable = on;
    if (!on)
        m_pressed = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::EffectOn(GetGameObject()).interactable;
}

void Selectable::OnCreate() {
    // A graphic already set is kept; the lookup is only a fallback.
    if (!m_targetGraphic)
        m_targetGraphic = GetGameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    // A disabled component gets no pointer events, so the release would never clear the flag.
    m_pressed = false;
    if (Graphic* g = m_targetGraphic.Get())
        g->SetTint(Color::White());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    m_pressed = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without checking IsInteractable, so a control that was blocked during the press does
    // not stay pressed.
    m_pressed = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = m_targetGraphic.Get();
    if (!g)
        return;
    if (!IsInteractable()) {
        g->SetTint(m_colors.disabledColor);
    } else {
        g->SetTint(m_pressed ? m_colors.pressedColor : m_colors.normalColor);
    }
}

}  // namespace host
