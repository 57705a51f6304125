/*
 * Turns anchors, pivot, position and size into a local rect and a screen rect. The stored state is
 * only anchoredPosition and sizeDelta; the corner offsets are computed from them and written back
 * to them. Resolve takes the parent's local rect, screen origin and scale as inputs, so a parent
 * has to be placed before its children.
 */
#include "host/ui/RectTransform.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace host {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

}  // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    type.Field("m_anchorMin", &RectTransform::m_anchorMin)
        .Field("m_anchorMax", &RectTransform::m_anchorMax)
        .Field("m_pivot", &RectTransform::m_pivot)
        .Field("m_anchoredPosition", &RectTransform::m_anchoredPosition)
        .Field("m_sizeDelta", &RectTransform::m_sizeDelta);
}

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* r = object.GetComponent<RectTransform>())
        return *r;
    return *object.AddComponent<RectTransform>();
}

Vector2 RectTransform::OffsetMin() const {
    return m_anchoredPosition - Mul(m_sizeDelta, m_pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return m_anchoredPosition + Mul(m_sizeDelta, Vector2{1 - m_pivot.x, 1 - m_pivot.y});
}

// The size shrinks by d and the pivot moves by the share of d beyond it, which cancel out at the
// upper-right corner. With pivot 0.5, size 100 and position 0, changing the offset from -50 to -30
// gives size 80 and position 10; OffsetMax is still 50.
void RectTransform::SetOffsetMin(Vector2 offset) {
    Vector2 d = offset - OffsetMin();
    m_sizeDelta = m_sizeDelta - d;
    m_anchoredPosition = m_anchoredPosition + Mul(d, Vector2{1 - m_pivot.x, 1 - m_pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    Vector2 d = offset - OffsetMax();
    m_sizeDelta = m_sizeDelta + d;
    m_anchoredPosition = m_anchoredPosition + Mul(d, m_pivot);
}

void RectTransform::StretchToParent() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_anchoredPosition = {};
    m_sizeDelta = {};
}

void RectTransform::Resolve(Rect parent, Vector2 parentOrigin, Vector2 parentScale, int pass) {
    const Vector2 parentMin{parent.x, parent.y};
    const Vector2 parentSize{parent.width, parent.height};
    const Vector2 amin = parentMin + Mul(m_anchorMin, parentSize);
    const Vector2 amax = parentMin + Mul(m_anchorMax, parentSize);
    // Anchors 0 and 1 in a parent 400 wide with sizeDelta -20 give 380; equal anchors have no
    // span, so sizeDelta is the size.
    const Vector2 size = (amax - amin) + m_sizeDelta;
    const Vector2 anchorRef = amin + Mul(amax - amin, m_pivot);

    const Transform& t = GetTransform();
    const Vector3 lp = t.LocalPosition();
    const Vector3 ls = t.LocalScale();
    const Vector2 pivotInParent = anchorRef + m_anchoredPosition + Vector2{lp.x, lp.y};

    m_localRect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
    m_screenScale = Mul(parentScale, Vector2{ls.x, ls.y});
    // Only the parent's scale applies here: the object's own scale grows the rect about the pivot
    // and must not move it.
    m_screenPivot = parentOrigin + Mul(pivotInParent, parentScale);

    // Corners on the screen; a negative scale mirrors, so sort them.
    const Vector2 c0 = m_screenPivot + Mul(Vector2{m_localRect.x, m_localRect.y}, m_screenScale);
    const Vector2 c1 =
        m_screenPivot + Mul(Vector2{m_localRect.x + size.x, m_localRect.y + size.y}, m_screenScale);
    const float x0 = std::min(c0.x, c1.x), x1 = std::max(c0.x, c1.x);
    const float y0 = std::min(c0.y, c1.y), y1 = std::max(c0.y, c1.y);
    m_screenRect = {x0, y0, x1 - x0, y1 - y0};
    m_layoutPass = pass;
}

}  // namespace host
