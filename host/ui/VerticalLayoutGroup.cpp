/*
 * Stacks child rects in one Arrange call: it collects the active children, settles every size, and
 * only then places them, since middle and lower alignment need the stack's total height first.
 * Results are written to the children's anchors, size and position; the group itself stays
 * unchanged. Fields come in through the setters or the reflection.
 */
#include "host/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/ui/RectTransform.h"

namespace host {
namespace {

// The child's current size: as last laid out, else as its data says.
Vector2 CurrentSize(const RectTransform& r) {
    return r.LayoutPass() > 0 ? r.RectSize() : r.SizeDelta();
}

}  // namespace

void RectPadding::Reflect(TypeBuilder<RectPadding>& type) {
    type.Field("left", &RectPadding::left)
        .Field("right", &RectPadding::right)
        .Field("top", &RectPadding::top)
        .Field("bottom", &RectPadding::bottom);
}

// Each string is tied to its member by hand, so a new setting stays unknown to the reflection
// until it is added here.
void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& type) {
    type.Field("m_padding", &VerticalLayoutGroup::m_padding)
        .Field("m_spacing", &VerticalLayoutGroup::m_spacing)
        .Field("m_childAlignment", &VerticalLayoutGroup::m_childAlignment)
        .Field("m_childControlWidth", &VerticalLayoutGroup::m_childControlWidth)
        .Field("m_childControlHeight", &VerticalLayoutGroup::m_childControlHeight)
        .Field("m_childForceExpandWidth", &VerticalLayoutGroup::m_childForceExpandWidth)
        .Field("m_childForceExpandHeight", &VerticalLayoutGroup::m_childForceExpandHeight);
}

void VerticalLayoutGroup::Arrange(const RectTransform& rect) {
    std::vector<RectTransform*> children;
    for (Transform* child : GetTransform().Children()) {
        GameObject& c = child->GetGameObject();
        if (!c.ActiveInHierarchy())
            continue;
        if (auto* r = c.GetComponent<RectTransform>())
            children.push_back(r);
    }
    // Beyond saving work, this keeps the count above zero for the gap sum and the division by n
    // below.
    if (children.empty())
        return;

    const Rect r = rect.LocalRect();
    const float cx = r.x + m_padding.left;
    const float cy = r.y + m_padding.bottom;
    // Padding wider than the rect leaves a content size of 0 instead of a negative one.
    const float cw = std::max(r.width - m_padding.left - m_padding.right, 0.0f);
    const float ch = std::max(r.height - m_padding.top - m_padding.bottom, 0.0f);
    const float n = static_cast<float>(children.size());
    const float gaps = m_spacing * (n - 1);

    std::vector<Vector2> sizes;
    float total = gaps;
    for (RectTransform* c : children) {
        Vector2 s = CurrentSize(*c);
        if (m_childControlWidth)
            s.x = cw;
        // With a content height of 100, spacing 10 and three children, each gets (100 - 20) / 3,
        // about 26.7. Gaps that exceed the content give 0.
        if (m_childControlHeight && m_childForceExpandHeight)
            s.y = std::max((ch - gaps) / n, 0.0f);
        sizes.push_back(s);
        total += s.y;
    }

    const int column = static_cast<int>(m_childAlignment) % 3;
    const int row = static_cast<int>(m_childAlignment) / 3;
    // Top edge of the first child. With content 100 high and a stack of 60, the middle row starts
    // 20 lower and the lower row 40 lower.
    float top = cy + ch;
    if (row == 1)
        top -= (ch - total) / 2;
    if (row == 2)
        top = cy + total;

    // The corner of the full rect, not of the padded content, because anchors refer to the
    // parent's rect; the padding is already in cx and cy.
    const Vector2 anchor{r.x, r.y + r.height};  // the parent's top-left corner
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        const Vector2 s = sizes[i];
        float x = cx;
        if (column == 1)
            x += (cw - s.x) / 2;
        if (column == 2)
            x += cw - s.x;
        const Vector2 pivot = c.Pivot();
        // A position refers to the child's pivot, not its corner: at x 10 with width 40 and pivot
        // 0.5, the pivot lies at 30.
        const Vector2 pivotAt{x + pivot.x * s.x, top - s.y + pivot.y * s.y};
        // Both anchors on one point make the size delta the child's whole size, which is why s can
        // be set directly.
        c.SetAnchorMin({0, 1});
        c.SetAnchorMax({0, 1});
        c.SetSizeDelta(s);
        c.SetAnchoredPosition(pivotAt - anchor);
        top -= s.y + m_spacing;
    }
}

}  // namespace host
