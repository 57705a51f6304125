/*
 * Moves the focus between the buttons of the topmost popup and keeps one shared frame behind the
 * focused button. The focus itself is not stored here: it is looked up each time from the event
 * system's selected object and checked against the popup's current buttons. Handle changes the
 * focus or presses a button and then calls Refresh, which repairs a lost focus and places the
 * frame.
 */
#include "game/framework/ui/MenuNavigation.h"

#include <algorithm>

#include "game/framework/boot/Umbrella.h"
#include "game/framework/ui/CoreUI.h"
#include "game/framework/ui/PopUpBase.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Ref.h"
#include "host/core/Transform.h"
#include "host/ui/Button.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"

namespace OBUserInterface {

namespace {

// The frame behind the focused button; none while nothing is focused.
host::Ref<host::GameObject> s_frame;

const host::Color kFrameColour{0.95f, 0.69f, 0.2f, 1.0f};

host::EventSystem* Events(const OBCore::PopUpBase& popup) {
    return popup.GetGameObject().GetEngine().UiEvents();
}

// Walks depth first, a parent before its children, which gives the order the keys follow. An
// inactive object ends the walk for its whole subtree, while a disabled button is left out but its
// children are still visited.
void Collect(host::Transform& t, std::vector<host::Button*>& out) {
    host::GameObject& go = t.GetGameObject();
    if (!go.ActiveInHierarchy())
        return;
    if (auto* button = go.GetComponent<host::Button>();
        button && button->IsActiveAndEnabled() && button->IsInteractable()) {
        out.push_back(button);
    }
    for (int i = 0; i < t.ChildCount(); ++i) {
        if (host::Transform* child = t.GetChild(i))
            Collect(*child, out);
    }
}

}  // namespace

OBCore::PopUpBase* MenuNavigation::TopmostPopup() {
    OBCore::CoreAccess* core = OBCore::Umbrella::Instance().Core();
    host::GameObject* canvas = core ? core->GetCanvas() : nullptr;
    if (!canvas)
        return nullptr;
    const host::Transform& t = canvas->GetTransform();
    // Goes from the last child to the first, because later siblings are drawn on top. Only direct
    // children of the canvas are looked at.
    for (int i = t.ChildCount() - 1; i >= 0; --i) {
        host::Transform* child = t.GetChild(i);
        if (!child || !child->GetGameObject().ActiveInHierarchy())
            continue;
        auto* popup = child->GetGameObject().GetComponent<OBCore::PopUpBase>();
        if (popup && !popup->IsClosing())
            return popup;
    }
    return nullptr;
}

std::vector<host::Button*> MenuNavigation::FocusableButtons(OBCore::PopUpBase& popup) {
    std::vector<host::Button*> out;
    Collect(popup.GetTransform(), out);
    return out;
}

host::Button* MenuNavigation::Focused() {
    OBCore::PopUpBase* popup = TopmostPopup();
    host::EventSystem* events = popup ? Events(*popup) : nullptr;
    host::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    if (!selected)
        return nullptr;
    // The selected object may lie outside this popup, or its button may have stopped being usable;
    // both count as no focus.
    const std::vector<host::Button*> buttons = FocusableButtons(*popup);
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [&](host::Button* b) { return &b->GetGameObject() == selected; });
    return it == buttons.end() ? nullptr : *it;
}

void MenuNavigation::Handle(host::NavKey key) {
    OBCore::PopUpBase* popup = TopmostPopup();
    if (!popup)
        return;
    const std::vector<host::Button*> buttons = FocusableButtons(*popup);
    if (buttons.empty())
        return;
    host::Button* focused = Focused();
    if (key == host::NavKey::Submit) {
        if (focused) {
            // The press may close this popup or open another, so `popup` and `buttons` are not
            // used after it; Refresh looks everything up again.
            focused->Press();
        } else {
            Focus(buttons.front());  // the first press shows where the focus is
        }
        Refresh();
        return;
    }
    const bool back =
        key == host::NavKey::Up || key == host::NavKey::Left || key == host::NavKey::Previous;
    const auto count = static_cast<std::ptrdiff_t>(buttons.size());
    // With no focus yet, either direction starts at the first button.
    std::ptrdiff_t index = 0;
    if (focused) {
        const auto at = std::find(buttons.begin(), buttons.end(), focused) - buttons.begin();
        // Stepping back adds count - 1 instead of subtracting 1, since % on a negative number
        // would give a negative index. With three buttons, back from 0 gives (0 + 2) % 3 = 2, and
        // on from 2 gives 3 % 3 = 0.
        index = (at + (back ? count - 1 : 1)) % count;
    }
    Focus(buttons[static_cast<size_t>(index)]);
    Refresh();
}

void MenuNavigation::Refresh() {
    OBCore::PopUpBase* popup = TopmostPopup();
    if (!popup) {
        if (host::GameObject* frame = s_frame.Get())
            host::Destroy(frame);
        s_frame = nullptr;
        return;
    }
    host::Button* focused = Focused();
    if (!focused) {
        const std::vector<host::Button*> buttons = FocusableButtons(*popup);
        if (!buttons.empty())
            Focus(focused = buttons.front());
    }
    // When the popup has no usable button this is still null, and PlaceFrame removes the frame.
    PlaceFrame(focused);
}

void MenuNavigation::Focus(host::Button* button) {
    OBCore::PopUpBase* popup = TopmostPopup();
    if (host::EventSystem* events = popup ? Events(*popup) : nullptr)
        events->SetSelectedGameObject(button ? &button->GetGameObject() : nullptr);
}

void MenuNavigation::PlaceFrame(host::Button* focused) {
    host::GameObject* frame = s_frame.Get();
    host::Transform* parent = focused ? focused->GetTransform().Parent() : nullptr;
    if (!parent) {
        if (frame)
            host::Destroy(frame);
        s_frame = nullptr;
        return;
    }
    if (!frame) {
        // One frame is made on first need and then moved from button to button, even between
        // parents.
        frame = host::GameObject::Create(FOCUS_FRAME_NAME, parent);
        frame->AddComponent<host::RectTransform>();
        auto* image = frame->AddComponent<host::Image>();
        image->SetColor(kFrameColour);
        // The frame reaches past the button on all sides, so it must not catch pointer rays
        // itself.
        image->SetRaycastTarget(false);
        s_frame = frame;
    }
    host::Transform& ft = frame->GetTransform();
    host::Transform& bt = focused->GetTransform();
    if (ft.Parent() != parent)
        ft.SetParent(parent, false);
    // Just before the button among its siblings: drawn behind it, so only the margin shows.
    const int buttonIndex = bt.GetSiblingIndex();
    const int frameIndex = ft.GetSiblingIndex();
    // Taking the frame out shifts later siblings down by one. With the frame at 0 and the button
    // at 3, the target is 2 and the button stays at 3; with the frame at 5 and the button at 2,
    // the target is 2 and the button moves to 3.
    if (frameIndex != buttonIndex - 1)
        ft.SetSiblingIndex(frameIndex < buttonIndex ? buttonIndex - 1 : buttonIndex);
    host::RectTransform& fr = host::RectTransform::Of(*frame);
    const host::RectTransform& br = host::RectTransform::Of(focused->GetGameObject());
    fr.SetAnchorMin(br.AnchorMin());
    fr.SetAnchorMax(br.AnchorMax());
    fr.SetPivot(br.Pivot());
    const host::Vector2 size = br.SizeDelta();
    const host::Vector2 pivot = br.Pivot();
    // The margin on every side: the pivot shifts by the margin's share of the growth.
    fr.SetSizeDelta({size.x + 2 * FOCUS_MARGIN, size.y + 2 * FOCUS_MARGIN});
    const host::Vector2 at = br.AnchoredPosition();
    // A centred pivot (0.5) needs no shift; a pivot of 0 shifts by -10 and a pivot of 1 by +10, so
    // the margin stays equal on both sides.
    fr.SetAnchoredPosition(
        {at.x + (2 * pivot.x - 1) * FOCUS_MARGIN, at.y + (2 * pivot.y - 1) * FOCUS_MARGIN});
}

}  // namespace OBUserInterface
