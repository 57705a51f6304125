#pragma once
// The rectangle of a UI element, held beside the object's Transform.
//
// A rect is placed inside its parent's rect: its anchors are fractions of the
// parent rect (min and max corners; equal anchors pin a point, different
// ones stretch), `sizeDelta` is how much bigger than the anchor span it is,
// and `anchoredPosition` moves its pivot from the anchor reference point (the
// anchor span's point at the pivot fraction). The Transform then applies on
// top: its local x and y translate the pivot further (animations move UI
// elements this way) and its local x and y scale grow the rect about the
// pivot. Rotation is not part of UI layout.
//
// Units are canvas units (screen pixels divided by the canvas scale factor).
// The resolved rectangles below are written by Canvas::UpdateLayout and read
// by the pointer event system and the renderer; between layouts they keep
// the values of the last one.

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

class GameObject;
template <class T>
class TypeBuilder;

class RectTransform : public Component {
public:
    static void Reflect(TypeBuilder<RectTransform>& type);

    // The object's rect transform, added (with default values) when missing.
    static RectTransform& Of(GameObject& object);

    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v) { m_anchorMin = v; }
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v) { m_anchorMax = v; }
    // Pivot as a fraction of the rect (0, 0 bottom left; 0.5, 0.5 centre).
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 v) { m_pivot = v; }
    Vector2 AnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { m_anchoredPosition = v; }
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v) { m_sizeDelta = v; }

    // Distance of the rect's lower-left corner from the lower-left anchor.
    Vector2 OffsetMin() const;
    // Moves the lower-left corner so it lies `offset` from the lower-left
    // anchor; the upper-right corner stays.
    void SetOffsetMin(Vector2 offset);
    // Distance of the rect's upper-right corner from the upper-right anchor.
    Vector2 OffsetMax() const;
    // Moves the upper-right corner; the lower-left corner stays.
    void SetOffsetMax(Vector2 offset);
    // Anchors (0, 0) to (1, 1) with no offsets: the rect covers its parent.
    void StretchToParent();
    // Width and height in one call (sizeDelta for pinned anchors).
    void SetSize(Vector2 size) { m_sizeDelta = size; }

    // ---- results of the last layout
    // The rect in its own local space: the pivot is at (0, 0).
    Rect LocalRect() const { return m_localRect; }
    // Width and height in canvas units (before the Transform's scale).
    Vector2 RectSize() const { return {m_localRect.width, m_localRect.height}; }
    // The rect on the screen in pixels (origin bottom left), all scales applied.
    Rect ScreenRect() const { return m_screenRect; }
    // Pixels per local unit on the screen (canvas scale factor times the
    // Transform scales of this object and its ancestors).
    Vector2 ScreenScale() const { return m_screenScale; }
    // Where the pivot is on the screen, in pixels.
    Vector2 ScreenPivot() const { return m_screenPivot; }
    // The layout pass that last placed this rect (0: never laid out).
    int LayoutPass() const { return m_layoutPass; }

    // Used by the layout: places this rect inside `parentLocal` (the parent's
    // local rect), whose local origin is at `parentOrigin` on the screen with
    // `parentScale` pixels per unit.
    void Resolve(Rect parentLocal, Vector2 parentOrigin, Vector2 parentScale, int pass);

private:
    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100, 100};

    Rect m_localRect;
    Rect m_screenRect;
    Vector2 m_screenScale{1, 1};
    Vector2 m_screenPivot;
    int m_layoutPass = 0;
};

}  // namespace host
