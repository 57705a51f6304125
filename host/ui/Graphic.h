#pragma once
// Base of every UI element that draws (or could draw) and that pointer rays
// can hit: a colour, a raycast-target flag and the tint that selectable
// controls apply. Animations drive its colour through ColourTarget.

#include "host/anim/ColourTarget.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/data/Reflection.h"

namespace host {

class Canvas;
class RectTransform;

class Graphic : public Component, public ColourTarget {
public:
    // Describes the graphic's fields for T (Graphic or a subclass).
    template <class T>
    static void ReflectBase(TypeBuilder<T>& type) {
        type.Field("m_color", &Graphic::m_color)
            .Field("m_raycastTarget", &Graphic::m_raycastTarget);
    }
    static void Reflect(TypeBuilder<Graphic>& type) { ReflectBase(type); }

    // The colour set by data, code or animation (alpha included).
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    // Whether pointer rays stop at this graphic.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    // A multiplier set by selectable controls (normal, pressed, disabled look).
    Color Tint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }

    // What to draw with: colour times tint, alpha times the canvas groups' alpha.
    Color DrawColour() const;
    // False for graphics that only catch pointer rays and draw nothing.
    virtual bool ProducesGeometry() const { return true; }

    // The object's rect transform (added when missing).
    RectTransform& GetRectTransform() const;
    // The canvas this graphic draws on (nearest canvas above it), or none.
    Canvas* GetCanvas() const;

    // Whether a ray at `screenPoint` (pixels) hits this graphic: it is a
    // raycast target, active and enabled, inside its screen rect, and no
    // canvas group above it blocks rays.
    virtual bool Raycast(Vector2 screenPoint) const;

    // ColourTarget
    Color AnimatedColour() const override { return m_color; }
    void SetAnimatedColour(const Color& colour) override { m_color = colour; }

protected:
    void OnCreate() override;

private:
    Color m_color = Color::White();
    bool m_raycastTarget = true;
    Color m_tint = Color::White();
};

}  // namespace host
