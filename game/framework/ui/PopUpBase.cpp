/*
 * Carries a popup from template to destruction. ShowPopup loads the template, puts an instance on
 * the UI canvas, sends the shown event and then calls InitialiseBase, which raises the shared
 * count and starts listening for the back key. The close button and the back key both end in
 * Close, which reaches FinishClose either directly or when the outro animation reports its end.
 * The count falls in OnDestroy, so a popup that is still animating out is still counted.
 */
#include "game/framework/ui/PopUpBase.h"

#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/boot/SharedSystems.h"
#include "game/framework/boot/Umbrella.h"
#include "game/framework/services/FrameworkLogger.h"
#include "game/framework/ui/UIAnimator.h"
#include "host/core/Engine.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"

namespace OBCore {
namespace {

using Sys = SharedSystems::Systems;

}  // namespace

void PopUpBase::Reflect(host::TypeBuilder<PopUpBase>& type) {
    type.Method("OnClosedPopUpPressed", &PopUpBase::OnClosedPopUpPressed);
}

const host::GameObject* PopUpBase::LoadTemplate(std::string_view path) {
    const host::GameObject* popupTemplate = host::Resources::Load(path);
    if (!popupTemplate) {
        FrameworkLogger::Error(Sys::POPUP_MANAGER,
                               "popup template \"" + std::string(path) + "\" cannot be loaded");
    }
    return popupTemplate;
}

host::GameObject* PopUpBase::InstantiateOnCanvas(const host::GameObject& popupTemplate) {
    CoreAccess* core = Umbrella::Instance().Core();
    host::GameObject* canvas = core ? core->GetCanvas() : nullptr;
    if (!canvas) {
        FrameworkLogger::Error(Sys::POPUP_MANAGER,
                               "no UI canvas to show popup \"" + popupTemplate.GetName() + "\" on");
        return nullptr;
    }
    host::GameObject* instance = host::Instantiate(popupTemplate, &canvas->GetTransform(), false);
    if (instance)
        instance->GetTransform().SetAsLastSibling();
    return instance;
}

// Runs before InitialiseBase, so the instance was never counted and its OnDestroy leaves the count
// alone. A type missing from the registry is logged simply as "popup".
void PopUpBase::RejectInstance(host::GameObject& instance, const std::string& templateName,
                               const std::type_info& wanted) {
    const host::TypeInfo* type = host::TypeRegistry::Get().Find(wanted);
    FrameworkLogger::Error(Sys::POPUP_MANAGER, "popup template \"" + templateName + "\" has no " +
                                                   (type ? type->Name() : std::string("popup")) +
                                                   " component");
    // Nothing would ever close it, so it does not stay on screen.
    host::DestroyImmediate(&instance);
}

void PopUpBase::InitialiseBase(std::function<void()> closedCallback) {
    m_closedcallback = std::move(closedCallback);
    ++s_popupsActive;
    m_initialised = true;
    m_uiAnimator = GetGameObject().GetComponent<UIAnimator>();
    // The handler holds a Ref instead of a raw pointer, so a back press that arrives after the
    // popup is gone finds null and does nothing.
    host::Ref<PopUpBase> self(this);
    m_backPressed = CoreEvents::SystemBackPressed.SubscribeScoped([self] {
        if (PopUpBase* popup = self.Get())
            popup->OnBackPressed();
    });
}

void PopUpBase::OnBackPressed() {
    // With two popups up the count is 2 and neither closes on this path, even while one of them is
    // only playing its outro.
    if (s_popupsActive == 1 && AllowHardBackButtonPress())
        Close();
}

void PopUpBase::OnClosedPopUpPressed() {
    Close();
}

void PopUpBase::Close() {
    if (m_closing)
        return;
    m_closing = true;
    if (AudioAccess* audio = Umbrella::Instance().Audio()) {
        if (OBAudio::AudioSoundList* sounds = audio->AudioSoundList())
            Obran::PlaySFX(sounds->ButtonNegative);
    }
    UIAnimator* animator = m_uiAnimator.Get();
    if (animator && animator->HasAnimationStateWithName(ANIM_OUTRO)) {
        host::Ref<PopUpBase> self(this);
        auto onFinished = [self] {
            if (PopUpBase* popup = self.Get())
                popup->FinishClose();
        };
        if (animator->PlayAnimation(ANIM_OUTRO, onFinished))
            return;
        // The outro cannot play (its animator is off or the popup hidden):
        // close at once rather than leave a popup that cannot be closed.
    }
    FinishClose();
}

void PopUpBase::FinishClose() {
    // Moved into a local first, so the member is already empty if the callback leads back here,
    // and the callable outlives the popup should the callback destroy it.
    std::function<void()> callback = std::move(m_closedcallback);
    m_closedcallback = nullptr;
    if (callback)
        callback();
    if (IsAlive())
        host::Destroy(&GetGameObject());
}

// Also runs for a popup destroyed without Close; its closed callback is then not called.
void PopUpBase::OnDestroy() {
    if (m_initialised) {
        m_initialised = false;
        // Sent before the count drops: when the last popup goes, listeners still read
        // NumPopupsActive() as 1.
        CoreEvents::SendPopupClosedEvent(this);
        --s_popupsActive;
        m_backPressed.Reset();
    }
    BaseBehaviour::OnDestroy();
}

}  // namespace OBCore
