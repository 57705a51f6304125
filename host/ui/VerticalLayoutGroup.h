#pragma once
// Stacks the active children of its object from the top down, inside the
// rect less its padding, with spacing between them. It pins each child's
// anchors to the top-left and sets its position, and, when it controls a
// child axis, its size: a controlled width fills the content width; a
// controlled height with force-expand shares the content height, without
// force-expand the child keeps its own height. The children's alignment
// places the stack when it is narrower or shorter than the content rect.
// Runs in the canvas layout, before the children are placed.

#include "host/core/Component.h"
#include "host/ui/TextLayout.h"

namespace host {

class RectTransform;
template <class T>
class TypeBuilder;

struct RectPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
    static void Reflect(TypeBuilder<RectPadding>& type);
};

class VerticalLayoutGroup : public Component {
public:
    static void Reflect(TypeBuilder<VerticalLayoutGroup>& type);

    RectPadding Padding() const { return m_padding; }
    void SetPadding(RectPadding p) { m_padding = p; }
    float Spacing() const { return m_spacing; }
    void SetSpacing(float s) { m_spacing = s; }
    TextAnchor ChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor a) { m_childAlignment = a; }
    void SetChildControl(bool width, bool height) {
        m_childControlWidth = width;
        m_childControlHeight = height;
    }
    void SetChildForceExpand(bool width, bool height) {
        m_childForceExpandWidth = width;
        m_childForceExpandHeight = height;
    }

    // Places the children inside `rect`, this object's laid-out local rect
    // (called by the canvas layout).
    void Arrange(const RectTransform& rect);

private:
    RectPadding m_padding;
    float m_spacing = 0;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    bool m_childControlWidth = true;
    bool m_childControlHeight = false;
    bool m_childForceExpandWidth = true;
    bool m_childForceExpandHeight = false;
};

}  // namespace host
