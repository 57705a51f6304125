/*
 * Walks from an object up through its ancestors and folds the enabled canvas groups it meets into
 * one alpha and two input flags, worked out afresh on each call.
 */
#include "host/ui/CanvasGroup.h"

#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace host {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
    type.Field("m_alpha", &CanvasGroup::m_alpha)
        .Field("m_interactable", &CanvasGroup::m_interactable)
        .Field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
        .Field("m_ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) {
    m_alpha = Mathf::Clamp01(alpha);
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect effect;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->GetGameObject().Components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->IsAlive() || !g->IsEnabled())
                continue;
            // Clamped again because Reflect exposes the field itself, past SetAlpha. Nested groups
            // of 0.5 and 0.4 give 0.2.
            effect.alpha *= Mathf::Clamp01(g->m_alpha);
            effect.interactable = effect.interactable && g->m_interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && g->m_blocksRaycasts;
            stop = stop || g->m_ignoreParentGroups;
        }
        // Tested after the component loop, so all groups on this object still count and only its
        // ancestors are cut off.
        if (stop)
            break;
    }
    return effect;
}

}  // namespace host
