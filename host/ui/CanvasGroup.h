#pragma once
// Groups a subtree of UI for alpha and input: its alpha multiplies the alpha
// of every graphic below it, and it can make the subtree ignore pointer rays
// or its selectables non-interactable. Groups nest (values multiply and
// combine) unless one ignores the groups above it.

#include "host/core/Component.h"

namespace host {

class GameObject;
template <class T>
class TypeBuilder;

class CanvasGroup : public Component {
public:
    static void Reflect(TypeBuilder<CanvasGroup>& type);

    float Alpha() const { return m_alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { m_ignoreParentGroups = on; }

    // What the enabled groups on `object` and above it add up to.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace host
