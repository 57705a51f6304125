/*
 * Fits a canvas rect to the screen's safe area and refits it whenever the screen changes. OnStart
 * picks the rect and settles the background, then Apply stretches the rect over its parent and
 * pulls in the chosen edges. OnUpdate compares the screen with the values Apply last used, so the
 * layout is touched only after a size or safe area change.
 */
#include "game/framework/ui/ObranCanvas.h"

#include "game/framework/boot/SharedSystems.h"
#include "game/framework/services/FrameworkLogger.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"
#include "host/ui/Canvas.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

namespace OBCore {
namespace {

// Height of the rect once stretched over its parent, in canvas units.
float StretchedHeight(const host::RectTransform& rect) {
    const host::Transform* parent = rect.GetTransform().Parent();
    const host::RectTransform* parentRect =
        parent ? parent->GetGameObject().GetComponent<host::RectTransform>() : nullptr;
    // The parent's size is used only once it has been through a layout pass; until then the height
    // comes from the screen.
    if (parentRect && parentRect->LayoutPass() > 0)
        return parentRect->RectSize().y;
    // A root canvas stretches over the screen.
    const host::Canvas* canvas = rect.GetGameObject().GetComponent<host::Canvas>();
    // Pixels divided by the scale factor give canvas units: 2000 pixels at factor 2 make 1000.
    const float factor = canvas ? canvas->ScaleFactor() : 1.0f;
    return static_cast<float>(host::DeviceScreen::Height()) / factor;
}

}  // namespace

void ObranCanvas::Reflect(host::TypeBuilder<ObranCanvas>& type) {
    type.Field("m_canvas", &ObranCanvas::m_canvas)
        .Field("m_backgroundImage", &ObranCanvas::m_backgroundImage)
        .Field("m_bgSprite", &ObranCanvas::m_bgSprite)
        .Field("m_useTopSafeArea", &ObranCanvas::m_useTopSafeArea)
        .Field("m_useBottomSafeArea", &ObranCanvas::m_useBottomSafeArea);
}

void ObranCanvas::OnStart() {
    host::Canvas* canvas = m_canvas.Get();
    if (!canvas) {
        FrameworkLogger::Error(SharedSystems::Systems::UI,
                               "ObranCanvas on \"" + GetGameObject().GetName() +
                                   "\": m_canvas is not set; fitting this object's own rect");
    }
    rect = &host::RectTransform::Of(canvas ? canvas->GetGameObject() : GetGameObject());
    if (host::Image* background = m_backgroundImage.Get()) {
        if (m_bgSprite) {
            background->SetSprite(m_bgSprite);
        } else {
            // Without a sprite the whole background object is switched off, not just its image.
            background->GetGameObject().SetActive(false);
        }
    }
    Apply();
}

void ObranCanvas::OnUpdate() {
    if (host::DeviceScreen::Width() != m_appliedWidth ||
        host::DeviceScreen::Height() != m_appliedHeight ||
        !(host::DeviceScreen::SafeArea() == m_appliedSafeArea)) {
        Apply();
    }
}

void ObranCanvas::Apply() {
    // Recorded before the early returns below, otherwise OnUpdate would call Apply again on every
    // frame.
    m_appliedWidth = host::DeviceScreen::Width();
    m_appliedHeight = host::DeviceScreen::Height();
    m_appliedSafeArea = host::DeviceScreen::SafeArea();
    host::RectTransform* r = rect.Get();
    if (!r)
        return;
    // Clears the offsets of an earlier fit, so repeated calls do not add up.
    r->StretchToParent();
    const host::Rect safe = m_appliedSafeArea;
    if (safe.y <= 0)
        return;  // the safe area starts at the bottom edge: no offsets
    const float screenHeight = static_cast<float>(m_appliedHeight);
    const float height = StretchedHeight(*r);
    // Safe area pixels become a share of the screen height, then canvas units. On a 2000 pixel
    // screen with a rect 1000 units high, a safe area from 100 to 1900 gives a bottom offset of
    // 50.
    if (m_useBottomSafeArea)
        r->SetOffsetMin({0, safe.y / screenHeight * height});
    if (m_useTopSafeArea) {
        // The top offset is measured down from the parent's top edge, so it is negative for an
        // inset: 1900 / 2000 * 1000 - 1000 = -50.
        r->SetOffsetMax({0, (safe.y + safe.height) / screenHeight * height - height});
    }
}

}  // namespace OBCore
