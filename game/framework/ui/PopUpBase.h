#pragma once
// Base component of every popup: a template instantiated on top of the UI
// canvas, counted while it lives, closed by its close button (through an
// "Outro" animation when its UIAnimator has one) or by the back key when it
// is the only popup. The closed callback runs before the popup's object is
// destroyed; the count falls when the object really goes.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/framework/boot/BaseBehaviour.h"
#include "game/framework/boot/CoreEvents.h"
#include "host/core/GameObject.h"
#include "host/core/Ref.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace OBCore {

class UIAnimator;

class PopUpBase : public BaseBehaviour {
public:
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";

    static void Reflect(host::TypeBuilder<PopUpBase>& type);

    // Loads the template at the resource path and shows it (see below);
    // none (logged) when the template cannot be loaded.
    template <class T>
    static T* ShowPopup(std::string_view path, std::function<void()> closedCallback = nullptr) {
        const host::GameObject* popupTemplate = LoadTemplate(path);
        if (!popupTemplate)
            return nullptr;
        return ShowPopup<T>(*popupTemplate, std::move(closedCallback));
    }
    // Instantiates the template as the last child of the UI canvas, so it is
    // drawn above everything there, and initialises its T component. None
    // when there is no UI canvas or the template has no T (that instance is
    // destroyed again, logged).
    template <class T>
    static T* ShowPopup(const host::GameObject& popupTemplate,
                        std::function<void()> closedCallback = nullptr) {
        static_assert(std::is_base_of_v<PopUpBase, T>, "popups derive from PopUpBase");
        host::GameObject* instance = InstantiateOnCanvas(popupTemplate);
        if (!instance)
            return nullptr;
        T* popup = instance->GetComponent<T>();
        if (!popup) {
            RejectInstance(*instance, popupTemplate.GetName(), typeid(T));
            return nullptr;
        }
        CoreEvents::SendPopupShownEvent(popup);
        popup->InitialiseBase(std::move(closedCallback));
        return popup;
    }

    // Whether any popup lives; how many.
    static bool IsTherePopupActive() { return s_popupsActive > 0; }
    static int NumPopupsActive() { return s_popupsActive; }

    // Close(); for close buttons.
    void OnClosedPopUpPressed();
    // Whether the back key may close this popup (true in the base).
    virtual bool AllowHardBackButtonPress() { return true; }
    // The popup's UIAnimator, found when it was shown, or none.
    UIAnimator* GetUIAnimator() const { return m_uiAnimator.Get(); }
    // True from the first Close() on.
    bool IsClosing() const { return m_closing; }

protected:
    // Closes the popup: the negative button sound, then the "Outro" animation
    // when there is one, then the closed callback and the destruction of the
    // popup's object. Further calls while closing are ignored.
    void Close();
    // Sends the closed event, lowers the count and leaves the back key;
    // subclasses that override it call it.
    void OnDestroy() override;

private:
    static const host::GameObject* LoadTemplate(std::string_view path);
    static host::GameObject* InstantiateOnCanvas(const host::GameObject& popupTemplate);
    static void RejectInstance(host::GameObject& instance, const std::string& templateName,
                               const std::type_info& wanted);
    void InitialiseBase(std::function<void()> closedCallback);
    void OnBackPressed();
    void FinishClose();

    static inline int s_popupsActive = 0;

    std::function<void()> m_closedcallback;
    host::Ref<UIAnimator> m_uiAnimator;
    host::Subscription m_backPressed;
    bool m_initialised = false;
    bool m_closing = false;
};

}  // namespace OBCore
