/*
 * Keeps a registry of live canvases and lays out the object tree under each root canvas from the
 * device screen size. UpdateAllCanvases takes the roots in sorting order; UpdateLayout resolves
 * the root's rectangle, then LayoutChildren walks down, placing each level from its parent's
 * resolved rectangle, pivot and scale. CanvasScaler supplies the factor between canvas units and
 * screen pixels. A canvas nested under an enabled one passes its layout on to the root.
 */
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Ref.h"
#include "host/data/Reflection.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace host {
namespace {

// Every canvas that ran its creation call and is not destroyed.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

// Drops entries whose canvas is gone, so loops that follow can dereference each Ref without a
// test.
void Prune() {
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Canvas>& c) { return !c; }), r.end());
}

// Raised once per root layout and handed to every Resolve in that walk, so its rectangles share
// one number.
int g_layoutPass = 0;

// Places the children of `t` inside its laid-out rect (or, for an object
// without a rect, inside a point at its origin).
void LayoutChildren(Transform& t, Rect local, Vector2 origin, Vector2 scale) {
    GameObject& object = t.GetGameObject();
    if (auto* rect = object.GetComponent<RectTransform>()) {
        auto* group = object.GetComponent<VerticalLayoutGroup>();
        // Runs after this rectangle is resolved and before its children are, so the arrangement
        // counts in the same walk.
        if (group && group->IsEnabled())
            group->Arrange(*rect);
    }
    for (Transform* child : t.Children()) {
        GameObject& c = child->GetGameObject();
        if (!c.ActiveInHierarchy())
            continue;
        if (auto* cr = c.GetComponent<RectTransform>()) {
            cr->Resolve(local, origin, scale, g_layoutPass);
            LayoutChildren(*child, cr->LocalRect(), cr->ScreenPivot(), cr->ScreenScale());
        } else {
            // Without a rectangle only position and scale carry down: origin (100, 50), scale 2
            // and local position (10, 5) give (120, 60). The children get an empty parent
            // rectangle, so they have no size to stretch to.
            const Vector3 p = child->LocalPosition();
            const Vector3 s = child->LocalScale();
            Vector2 o{origin.x + p.x * scale.x, origin.y + p.y * scale.y};
            LayoutChildren(*child, Rect{}, o, Vector2{scale.x * s.x, scale.y * s.y});
        }
    }
}

// Lists an object's graphics before those of its children, siblings in order. An inactive object
// ends the walk for its whole subtree.
void Collect(const GameObject& object, std::vector<Graphic*>& out) {
    if (!object.ActiveInHierarchy())
        return;
    for (const auto& c : object.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->IsAlive() && g->IsEnabled())
            out.push_back(g);
    }
    for (Transform* child : object.GetTransform().Children())
        Collect(child->GetGameObject(), out);
}

}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Field("m_renderMode", &Canvas::m_renderMode)
        .Field("m_sortingOrder", &Canvas::m_sortingOrder);
}

void Canvas::OnCreate() {
    if (!GetGameObject().GetComponent<RectTransform>()) {
        GetGameObject().AddComponent<RectTransform>()->StretchToParent();
    }
    Prune();
    Registry().push_back(this);
}

void Canvas::OnDestroy() {
    auto& r = Registry();
    // Matches by address as well, since the Ref may still test true while the canvas is being
    // destroyed.
    r.erase(std::remove_if(r.begin(), r.end(),
                           [this](const Ref<Canvas>& c) { return !c || c.Get() == this; }),
            r.end());
}

std::vector<Canvas*> Canvas::RootCanvases() {
    Prune();
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& c : Registry()) {
        if (c->IsRootCanvas())
            roots.push_back(c.Get());
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->m_sortingOrder != b->m_sortingOrder)
            return a->m_sortingOrder < b->m_sortingOrder;
        // Equal sorting orders fall back to the instance id, so the result does not depend on
        // registration order.
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return roots;
}

void Canvas::UpdateAllCanvases() {
    for (Canvas* c : RootCanvases()) {
        // RootCanvases also returns inactive and disabled roots, so they are filtered here.
        if (c->IsActiveAndEnabled())
            c->UpdateLayout();
    }
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        auto* c = t->GetGameObject().GetComponent<Canvas>();
        // A disabled canvas above does not count, so switching off an outer canvas makes the
        // nested one a root.
        if (c && c->IsEnabled())
            return false;
    }
    return true;
}

Canvas* Canvas::RootCanvas() {
    // Starts from this canvas, so the result is never null; the walk goes on to the top and the
    // last enabled canvas met wins.
    Canvas* root = this;
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        auto* c = t->GetGameObject().GetComponent<Canvas>();
        if (c && c->IsEnabled())
            root = c;
    }
    return root;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    // Only a scaler on the root counts; one on a nested canvas has no effect.
    auto* scaler = root->GetGameObject().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->IsEnabled())
        return 1.0f;
    return scaler->ScaleFactorFor(static_cast<float>(DeviceScreen::Width()),
                                  static_cast<float>(DeviceScreen::Height()));
}

RectTransform& Canvas::GetRectTransform() {
    return RectTransform::Of(GetGameObject());
}

void Canvas::UpdateLayout() {
    Canvas* root = RootCanvas();
    if (root != this) {
        root->UpdateLayout();
        return;
    }
    ++g_layoutPass;
    const float sf = ScaleFactor();
    // The screen in canvas units: 1920 x 1080 pixels at factor 1.5 is 1280 x 720. Passing sf as
    // the scale to Resolve turns units back into pixels.
    const host::Rect screen{0, 0, static_cast<float>(DeviceScreen::Width()) / sf,
                            static_cast<float>(DeviceScreen::Height()) / sf};
    RectTransform& rect = GetRectTransform();
    rect.Resolve(screen, Vector2{0, 0}, Vector2{sf, sf}, g_layoutPass);
    LayoutChildren(GetTransform(), rect.LocalRect(), rect.ScreenPivot(), rect.ScreenScale());
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    Collect(GetGameObject(), out);
}

// ---------------------------------------------------------------- scaler

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& type) {
    type.Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode)
        .Field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
        .Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight)
        .Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
}

float CanvasScaler::ScaleFactorFor(float width, float height) const {
    float factor = m_scaleFactor;
    // Sizes of zero or less would break the divisions and logarithms below, so they leave the
    // plain scale factor in force.
    if (m_uiScaleMode == CanvasScaleMode::ScaleWithScreenSize && m_referenceResolution.x > 0 &&
        m_referenceResolution.y > 0 && width > 0 && height > 0) {
        const float logW = std::log2(width / m_referenceResolution.x);
        const float logH = std::log2(height / m_referenceResolution.y);
        const float match = Mathf::Clamp01(m_matchWidthOrHeight);
        // Blending logarithms treats doubling and halving as opposites: twice the reference width
        // and half its height at match 0.5 give 1, where a plain average would give 1.25. Match 0
        // follows the width alone, 1 the height alone.
        factor = std::exp2(logW + (logH - logW) * match);
    }
    // UpdateLayout divides by this, so a zero, negative or non-finite factor becomes 1.
    return (std::isfinite(factor) && factor > 0) ? factor : 1.0f;
}

}  // namespace host
