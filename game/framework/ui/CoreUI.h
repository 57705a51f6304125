#pragma once
// The core UI service: shows the info popup and hands out the UI canvas,
// both taken from the boot scene's core UI interface.

#include <functional>
#include <string>

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBCore {

class CoreUI {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // The info popup template, or none.
        virtual host::GameObject* GetInfoPopUp() = 0;
        // The force-connection popup template, or none.
        virtual host::GameObject* GetForceConnectionPopUp() = 0;
        // The UI canvas object popups go on, or none.
        virtual host::GameObject* GetCanvas() = 0;
    };

    void Initialise(IDelegate* del) { m_delegate = del; }
    // Shows the info popup with the closed callback; a non-empty override
    // replaces its body text. Nothing without a delegate (or, logged,
    // without an info popup template).
    void ShowInfoPopUp(std::function<void()> closedCallback, const std::string& overrideBodyText);
    // The delegate's UI canvas, or none.
    host::GameObject* GetCanvas() const { return m_delegate ? m_delegate->GetCanvas() : nullptr; }
    IDelegate* Delegate() const { return m_delegate; }

private:
    IDelegate* m_delegate = nullptr;
};

// The boot scene's component that holds the UI templates (as resource paths,
// e.g. "Prefabs/Popups/PopUpInfo") and the UI canvas object.
class CoreUIInterface : public BaseBehaviour, public CoreUI::IDelegate {
public:
    static void Reflect(host::TypeBuilder<CoreUIInterface>& type);

    // Each template getter loads the template at its path; none (logged)
    // when the path is set but cannot be loaded, none when it is empty.
    host::GameObject* GetDebugMenu();
    host::GameObject* GetInfoPopUp() override;
    host::GameObject* GetForceConnectionPopUp() override;
    host::GameObject* GetCanvas() override { return m_canvas.Get(); }

    std::string m_debugMenu;
    std::string m_infoPopUp;
    std::string m_forceConnectionPopUp;
    host::Ref<host::GameObject> m_canvas;
};

}  // namespace OBCore
