#include "game/framework/FrameworkTypes.h"

#include "game/framework/audio/AudioInterface.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/boot/CoroutineHelper.h"
#include "game/framework/haptics/HapticsManager.h"
#include "game/framework/save/SaveTypes.h"
#include "game/framework/services/AppDelegateLoudspeaker.h"
#include "game/framework/services/DeviceSettingsManager.h"
#include "game/framework/ui/CoreUI.h"
#include "host/data/Reflection.h"

namespace game {

void RegisterFrameworkTypes() {
    RegisterSaveTypes();
    host::RegisterComponent<OBCore::BaseBehaviour>("BaseBehaviour");
    host::RegisterComponent<OBCore::Bootstrap>("Bootstrap");
    host::RegisterComponent<OBCore::CoroutineHelper>("CoroutineHelper");
    host::RegisterComponent<OBCore::CoreUIInterface>("CoreUIInterface")
        .Field("m_debugMenu", &OBCore::CoreUIInterface::m_debugMenu)
        .Field("m_infoPopUp", &OBCore::CoreUIInterface::m_infoPopUp)
        .Field("m_forceConnectionPopUp", &OBCore::CoreUIInterface::m_forceConnectionPopUp)
        .Field("m_canvas", &OBCore::CoreUIInterface::m_canvas);
    host::RegisterComponent<OBAudio::Interface::AudioInterface>("AudioInterface");
    host::RegisterComponent<OBHaptics::Haptics::HapticsManager>("HapticsManager");
    host::RegisterComponent<OBCore::AppDelegateLoudspeaker>("AppDelegateLoudspeaker");
    host::RegisterComponent<OBCore::DeviceSettingsManager>("DeviceSettingsManager");
}

}  // namespace game
