#include "game/framework/ui/PopUpPause.h"

#include "game/framework/boot/Umbrella.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"
#include "host/platform/PointerInput.h"

namespace OBUserInterface {

namespace {

// The popup drawn last on the UI canvas that is not closing already, or none.
OBCore::PopUpBase* TopmostPopup() {
    OBCore::CoreAccess* core = OBCore::Umbrella::Instance().Core();
    host::GameObject* canvas = core ? core->GetCanvas() : nullptr;
    if (!canvas)
        return nullptr;
    const host::Transform& t = canvas->GetTransform();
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

}  // namespace

void PopUpPause::Reflect(host::TypeBuilder<PopUpPause>& type) {
    type.Method("OnResumePressed", &PopUpPause::OnResumePressed)
        .Method("OnSettingsPressed", &PopUpPause::OnSettingsPressed)
        .Method("OnQuitPressed", &PopUpPause::OnQuitPressed)
        .Method("OnClosedPopUpPressed", &PopUpPause::OnClosedPopUpPressed);
}

PopUpPause* PopUpPause::Current() {
    return s_open && !s_open->IsClosing() ? s_open : nullptr;
}

PopUpPause* PopUpPause::Open() {
    if (PopUpPause* open = Current())
        return open;
    // The time scale is taken before the popup exists, so a pause popup that is still
    // closing hands its saved scale on rather than the frozen one.
    const float before = s_open ? s_open->m_timeScaleBefore : host::Time::TimeScale();
    PopUpPause* popup = ShowPopup<PopUpPause>(PREFAB_NAME);
    if (!popup)
        return nullptr;
    popup->m_timeScaleBefore = before;
    s_open = popup;
    // A press in progress belongs to the game behind: it ends here without a release.
    popup->GetGameObject().GetEngine().Pointer().Cancel();
    host::Time::SetTimeScale(0.0f);
    return popup;
}

void PopUpPause::HandleBackKey() {
    if (OBCore::PopUpBase* top = TopmostPopup()) {
        if (top->AllowHardBackButtonPress())
            top->OnClosedPopUpPressed();
        return;
    }
    Open();
}

void PopUpPause::OnResumePressed() {
    OnClosedPopUpPressed();
}

void PopUpPause::OnSettingsPressed() {
    ShowPopup<PopUpBase>(SETTINGS_POPUP);
}

void PopUpPause::OnQuitPressed() {
    GetGameObject().GetEngine().RequestQuit();
}

void PopUpPause::OnDestroy() {
    if (s_open == this) {
        s_open = nullptr;
        host::Time::SetTimeScale(m_timeScaleBefore);
    }
    PopUpBase::OnDestroy();
}

}  // namespace OBUserInterface
