#pragma once
// Base of the UI controls that can be pressed and selected (buttons). It
// tints its target graphic by state: normal, pressed, disabled. A control is
// interactable when its own flag is on and no canvas group above it says
// otherwise.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/data/Reflection.h"
#include "host/ui/Graphic.h"
#include "host/ui/PointerEvents.h"

namespace host {

// The tints of a control's states (multiplied into its target graphic).
struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    static void Reflect(TypeBuilder<ColorBlock>& type);
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Describes the control's fields for T (Selectable or a subclass).
    template <class T>
    static void ReflectBase(TypeBuilder<T>& type) {
        type.Field("m_interactable", &Selectable::m_interactable)
            .Field("m_targetGraphic", &Selectable::m_targetGraphic)
            .Field("m_colors", &Selectable::m_colors);
    }
    static void Reflect(TypeBuilder<Selectable>& type) { ReflectBase(type); }

    // The flag set by data or code.
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // The flag, combined with the canvas groups above the control.
    bool IsInteractable() const;
    // True between a press on the control and its release.
    bool IsPressed() const { return m_pressed; }

    // The graphic that shows the state (the one on the same object when
    // none is set).
    Graphic* TargetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic) { m_targetGraphic = graphic; }
    const ColorBlock& Colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors) { m_colors = colors; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    // Sets the target graphic's tint for the current state.
    void ApplyTint();

private:
    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    ColorBlock m_colors;
    bool m_pressed = false;
};

}  // namespace host
