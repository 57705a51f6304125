/*
 * Turns the resource paths held by the boot scene's component into popup templates and shows the
 * info popup from one of them. CoreUI asks its delegate for the template on each call, so nothing
 * is loaded until a popup is wanted.
 */
#include "game/framework/ui/CoreUI.h"

#include "game/framework/boot/SharedSystems.h"
#include "game/framework/services/FrameworkLogger.h"
#include "game/framework/ui/PopUpInfo.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"

namespace OBCore {
namespace {

using Sys = SharedSystems::Systems;

// An empty path counts as "no template" and stays silent here; only a path that fails to load is
// logged, with `what` naming the template in the message.
host::GameObject* LoadNamed(const std::string& path, const char* what) {
    if (path.empty())
        return nullptr;
    host::GameObject* found = host::Resources::Load(path);
    if (!found) {
        FrameworkLogger::Error(Sys::CORE, std::string("core UI interface: the ") + what +
                                              " template \"" + path + "\" cannot be loaded");
    }
    return found;
}

}  // namespace

void CoreUI::ShowInfoPopUp(std::function<void()> closedCallback,
                           const std::string& overrideBodyText) {
    if (!m_delegate)
        return;
    host::GameObject* infoTemplate = m_delegate->GetInfoPopUp();
    // A path that cannot be loaded therefore logs twice, once in LoadNamed and once here, while an
    // empty path logs only this line.
    if (!infoTemplate) {
        FrameworkLogger::Error(Sys::CORE, "no info popup template to show");
        return;
    }
    PopUpInfo* popup = PopUpBase::ShowPopup<PopUpInfo>(*infoTemplate, std::move(closedCallback));
    // The text is set after the popup is created, and skipped when ShowPopup gives none.
    if (popup)
        popup->Init(overrideBodyText);
}

void CoreUIInterface::Reflect(host::TypeBuilder<CoreUIInterface>& type) {
    type.Field("m_debugMenu", &CoreUIInterface::m_debugMenu)
        .Field("m_infoPopUp", &CoreUIInterface::m_infoPopUp)
        .Field("m_forceConnectionPopUp", &CoreUIInterface::m_forceConnectionPopUp)
        .Field("m_canvas", &CoreUIInterface::m_canvas);
}

host::GameObject* CoreUIInterface::GetDebugMenu() {
    return LoadNamed(m_debugMenu, "debug menu");
}

host::GameObject* CoreUIInterface::GetInfoPopUp() {
    return LoadNamed(m_infoPopUp, "info popup");
}

host::GameObject* CoreUIInterface::GetForceConnectionPopUp() {
    return LoadNamed(m_forceConnectionPopUp, "force-connection popup");
}

}  // namespace OBCore
