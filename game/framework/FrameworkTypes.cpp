/*
 * Registers the framework's component types in one call, partly by delegating to the save, UI,
 * audio and palette modules, which register their own groups, and partly by naming single
 * components directly. A new component belongs in its module's function if it has one, or else in
 * the list here.
 */
#include "game/framework/FrameworkTypes.h"

#include "game/framework/analytics/Analytics.h"
#include "game/framework/analytics/AndroidAdIcon.h"
#include "game/framework/audio/AudioTypes.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/boot/CoroutineHelper.h"
#include "game/framework/haptics/HapticsManager.h"
#include "game/framework/palettes/PaletteTypes.h"
#include "game/framework/save/SaveTypes.h"
#include "game/framework/services/AppDelegateLoudspeaker.h"
#include "game/framework/services/DeviceSettingsManager.h"
#include "game/framework/ui/PopUpPause.h"
#include "game/framework/ui/PopUpSettings.h"
#include "game/framework/ui/UiFrameworkTypes.h"
#include "host/data/Reflection.h"

namespace game {

void RegisterFrameworkTypes() {
    RegisterSaveTypes();
    // The registered name is a string separate from the C++ type and leaves out the namespace.
    // Renaming or moving a class therefore does not change it, while editing the string changes
    // the name that scene data has to use.
    host::RegisterComponent<OBCore::BaseBehaviour>("BaseBehaviour");
    host::RegisterComponent<OBCore::Bootstrap>("Bootstrap");
    host::RegisterComponent<OBCore::CoroutineHelper>("CoroutineHelper");
    OBCore::RegisterUiFrameworkTypes();
    OBAudio::RegisterAudioTypes();
    OBGameplay::RegisterPaletteTypes();
    host::RegisterComponent<OBHaptics::Haptics::HapticsManager>("HapticsManager");
    host::RegisterComponent<OBGameplay::Analytics>("Analytics");
    host::RegisterComponent<OBGameplay::AndroidAdIcon>("AndroidAdIcon");
    host::RegisterComponent<OBUserInterface::PopUpSettings>("PopUpSettings");
    host::RegisterComponent<OBUserInterface::PopUpPause>("PopUpPause");
    host::RegisterComponent<OBCore::AppDelegateLoudspeaker>("AppDelegateLoudspeaker");
    host::RegisterComponent<OBCore::DeviceSettingsManager>("DeviceSettingsManager");
}

}  // namespace game
