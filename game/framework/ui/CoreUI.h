#pragma once
// The core UI service: the info popup and the UI canvas, handed out by the
// boot scene's core UI interface.

#include <functional>
#include <string>

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
}

namespace OBCore {

class CoreUI {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual host::GameObject* GetInfoPopUp() = 0;
        virtual host::GameObject* GetForceConnectionPopUp() = 0;
        virtual host::GameObject* GetCanvas() = 0;
    };

    void Initialise(IDelegate* del) { m_delegate = del; }
    // Shows the info popup; nothing without a delegate.
    void ShowInfoPopUp(std::function<void()> closedCallback, const std::string& overrideBodyText);
    // The UI canvas, or none.
    host::GameObject* GetCanvas() const { return m_delegate ? m_delegate->GetCanvas() : nullptr; }
    IDelegate* Delegate() const { return m_delegate; }

private:
    IDelegate* m_delegate = nullptr;
};

// The boot scene's component that holds the UI templates and the canvas.
class CoreUIInterface : public BaseBehaviour, public CoreUI::IDelegate {
public:
    host::GameObject* GetDebugMenu() { return m_debugMenu.Get(); }
    host::GameObject* GetInfoPopUp() override { return m_infoPopUp.Get(); }
    host::GameObject* GetForceConnectionPopUp() override { return m_forceConnectionPopUp.Get(); }
    host::GameObject* GetCanvas() override { return m_canvas.Get(); }

    host::Ref<host::GameObject> m_debugMenu;
    host::Ref<host::GameObject> m_infoPopUp;
    host::Ref<host::GameObject> m_forceConnectionPopUp;
    host::Ref<host::GameObject> m_canvas;
};

}  // namespace OBCore
