/*
 * Works out what a graphic takes from its surroundings (final colour, canvas and ray hits) by
 * walking up the hierarchy at each call, so nothing needs refreshing after a change of parent.
 */
#include "host/ui/Graphic.h"

#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/RectTransform.h"

namespace host {

void Graphic::OnCreate() {
    // Adds the rect early, because Raycast only looks it up and counts a missing one as a miss.
    RectTransform::Of(GetGameObject());
}

Color Graphic::DrawColour() const {
    const float groupAlpha = CanvasGroup::EffectOn(GetGameObject()).alpha;
    return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b,
            m_color.a * m_tint.a * groupAlpha};
}

RectTransform& Graphic::GetRectTransform() const {
    return RectTransform::Of(GetGameObject());
}

Canvas* Graphic::GetCanvas() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        auto* c = t->GetGameObject().GetComponent<Canvas>();
        // A disabled canvas is passed over and the search goes on above it.
        if (c && c->IsEnabled())
            return c;
    }
    return nullptr;
}

bool Graphic::Raycast(Vector2 p) const {
    if (!m_raycastTarget || !IsActiveAndEnabled())
        return false;
    const RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
    // A rect with layout pass 0 cannot be hit. The walk through the groups comes last, after the
    // cheaper tests.
    if (!rect || rect->LayoutPass() == 0 || !rect->ScreenRect().Contains(p))
        return false;
    return CanvasGroup::EffectOn(GetGameObject()).blocksRaycasts;
}

}  // namespace host
