/*
 * Brings up the framework's services in a fixed order, publishes them through the Umbrella
 * locator, then switches on the scene's objects. One live boot object owns the services and is
 * tracked in `s_instance`; a second one removes itself. Later the component passes on app pause
 * and quit, saving between the high- and low-priority events. On destruction it clears the locator
 * before the services go.
 */
#include "game/framework/boot/Bootstrap.h"

#include "game/framework/audio/AudioInterface.h"
#include "game/framework/audio/AudioManager.h"
#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/SharedSystems.h"
#include "game/framework/boot/SingletonRegistry.h"
#include "game/framework/boot/Umbrella.h"
#include "game/framework/haptics/HapticsManager.h"
#include "game/framework/save/SaveDataInterface.h"
#include "game/framework/save/SaveDataManager.h"
#include "game/framework/services/AndroidBridge.h"
#include "game/framework/services/AppDelegateLoudspeaker.h"
#include "game/framework/services/DeviceSettingsManager.h"
#include "game/framework/services/FrameworkLogger.h"
#include "game/framework/services/LocalPushNotification.h"
#include "game/framework/services/NetworkSettingsManager.h"
#include "game/framework/services/TimeUtils.h"
#include "game/framework/services/UseStatsManager.h"
#include "game/framework/ui/CoreUI.h"
#include "host/core/Engine.h"
#include "host/data/Assets.h"
#include "host/data/Reflection.h"
#include "host/platform/Preferences.h"

namespace OBCore {

using Sys = SharedSystems::Systems;

Bootstrap::Bootstrap() = default;
// Defined here, where the included headers make the service types complete, as destroying a
// unique_ptr requires.
Bootstrap::~Bootstrap() = default;

void Bootstrap::Reflect(host::TypeBuilder<Bootstrap>& type) {
    type.Field("m_coreUIInterface", &Bootstrap::m_coreUIInterface)
        .Field("m_saveDataInterface", &Bootstrap::m_saveDataInterface)
        .Field("m_audioInterface", &Bootstrap::m_audioInterface)
        .Field("m_sceneExecutionOrder", &Bootstrap::m_sceneExecutionOrder);
}

// Forgets the previous boot object, so that the next OnCreate does not take itself for a
// duplicate, and empties the locator of the old run's services.
void Bootstrap::ResetForNewRun() {
    s_instance.Reset();
    Umbrella::Instance().Clear();
}

void Bootstrap::OnCreate() {
    host::Engine& engine = GetGameObject().GetEngine();
    if (Bootstrap* live = s_instance.Get(); live && live != this) {
        // The boot runs once per run: a second boot scene removes its own boot object.
        engine.DestroyImmediate(&GetGameObject());
        // Nothing may touch this component after its object is destroyed, so the return comes at
        // once.
        return;
    }
    s_instance = this;
    engine.MarkPersistent(&GetGameObject());

    // The logger comes first because the steps below may already report through it.
    FrameworkLogger::Initialise(static_cast<int>(Sys::MAX_SYSTEMS));
    CreateCoreServices();
    CreateAudio();
    CreateHaptics();
    // Set once the services exist and before scene objects wake; the pause and quit handlers test
    // it before they use those services.
    m_booted = true;
    FrameworkLogger::Info(Sys::CORE, "framework services ready");
    // Last, because the components woken here may ask the locator for any service at once.
    SwitchOnSceneObjects();
}

// Creates the core services in order of need: the use statistics work on the save store, and the
// locator is filled at the end, when the pointers it receives are ready.
void Bootstrap::CreateCoreServices() {
    host::Engine& engine = GetGameObject().GetEngine();
    // 1. The save store, then the use statistics kept in it.
    m_saveDataManager = std::make_unique<SaveDataManager>();
    m_saveDataManager->Initialise(m_saveDataInterface.Get());
    m_useStatsManager = std::make_unique<UseStatsManager>(m_saveDataManager.get());
    m_useStatsManager->UpdateOnBoot(TimeUtils::GetEpochTimeSeconds());

    // 2. The app-event broadcaster.
    host::GameObject* speaker = engine.CreateGameObject("AppDelegateLoudspeaker");
    engine.MarkPersistent(speaker);
    m_appDelegateLoudspeaker = speaker->AddComponent<AppDelegateLoudspeaker>();
    m_appDelegateLoudspeaker->SetCanForwardMessages(true);
    // The handler captures `this`, so the subscription is kept in a member and ended in OnDestroy.
    m_memoryWarning =
        m_appDelegateLoudspeaker->MemoryWarning.SubscribeScoped([this] { OnMemoryWarning(); });

    // 3. Device settings, beside the boot object.
    host::GameObject* device =
        host::GameObject::Create("DeviceSettingsManager", GetTransform().Parent());
    engine.MarkPersistent(device);
    m_deviceSettingsManager = device->AddComponent<DeviceSettingsManager>();

    // 4.-6. Notifications, the core UI, network settings.
    m_localPushNotification = std::make_unique<LocalPushNotification>();
    m_coreUI = std::make_unique<CoreUI>();
    m_coreUI->Initialise(m_coreUIInterface.Get());
    m_networkSettingsManager = std::make_unique<NetworkSettingsManager>();

    // 7. The locator's core access.
    Umbrella::Instance().InitialiseCoreUmbrella(
        m_saveDataManager.get(), m_useStatsManager.get(), m_deviceSettingsManager.Get(),
        m_localPushNotification.get(), m_coreUI.get(), m_networkSettingsManager.get());
}

void Bootstrap::CreateAudio() {
    m_audioManager = std::make_unique<OBAudio::AudioManager>();
    m_audioManager->Initialise(m_audioInterface.Get());
    // Handed over after Initialise, so whoever reaches the manager through the locator finds its
    // setup done.
    Umbrella::Instance().InitialiseAudioUmbrella(m_audioManager.get());
}

void Bootstrap::CreateHaptics() {
    host::GameObject* haptics = host::GameObject::Create("Haptics", GetTransform().Parent());
    host::Engine::Current()->MarkPersistent(haptics);
    m_hapticsManager = haptics->AddComponent<OBHaptics::Haptics::HapticsManager>();
    m_hapticsManager->Initialise();
    Umbrella::Instance().InitialiseHapticsUmbrella(m_hapticsManager.Get());
}

// Activates the listed objects one by one; the list order is thus the start order. An empty entry
// is logged and the rest still run.
void Bootstrap::SwitchOnSceneObjects() {
    // Each object's components run their creation code now, in list order,
    // with every service in place.
    for (const auto& ref : m_sceneExecutionOrder) {
        if (host::GameObject* go = ref.Get()) {
            go->SetActive(true);
        } else {
            FrameworkLogger::Warning(Sys::BOOT, "an entry of the scene execution order is empty");
        }
    }
}

void Bootstrap::OnStart() {
    // A duplicate boot object must not ask for the permission.
    if (s_instance.Get() == this)
        AskStoragePermissionOnce();
}

// Asks for storage access at most once per stored preference. When the access is already granted
// it returns without setting the mark, so the check is repeated at the next start.
void Bootstrap::AskStoragePermissionOnce() {
    host::Preferences& prefs = GetGameObject().GetEngine().Prefs();
    if (prefs.GetInt(PERMISSIONS_ASKED_KEY, 0) != 0)
        return;
    if (m_deviceSettingsManager && m_deviceSettingsManager->CheckWriteExternalPermission())
        return;
    // Marked before the request is made, so a refusal is not followed by another request on a
    // later start.
    prefs.SetInt(PERMISSIONS_ASKED_KEY, 1);
    AndroidBridge& bridge = AndroidBridge::Get();
    if (!bridge.HasUserAuthorizedPermission(WRITE_EXTERNAL_STORAGE)) {
        bridge.RequestUserPermission(WRITE_EXTERNAL_STORAGE);
    }
}

void Bootstrap::OnAppPause(bool paused) {
    if (s_instance.Get() != this || !m_booted)
        return;
    // High-priority listeners run before the save, so data they change in the store is included;
    // low-priority listeners run after it. Resuming sends the same events without saving.
    CoreEvents::SendHighPriorityPauseEvent(paused);
    m_useStatsManager->OnAppPause(paused, TimeUtils::GetEpochTimeSeconds());
    if (paused)
        SaveAll();
    m_localPushNotification->OnAppPause(paused);
    CoreEvents::SendLowPriorityPauseEvent(paused);
}

void Bootstrap::OnAppQuit() {
    if (s_instance.Get() != this || !m_booted)
        return;
    CoreEvents::SendHighPriorityQuitEvent();
    SaveAll();
    CoreEvents::SendLowPriorityQuitEvent();
    // Comes last, so the quit listeners and the save still run before the singletons are marked as
    // quitting.
    SingletonRegistry::MarkAllQuitting();
}

void Bootstrap::SaveAll() {
    // Every changed bucket into the preferences, then the preferences to storage.
    m_saveDataManager->Save();
}

// Frees assets that are no longer in use when the loudspeaker reports low memory.
void Bootstrap::OnMemoryWarning() {
    host::Assets::UnloadUnused();
}

void Bootstrap::OnDestroy() {
    // A removed duplicate skips this block; otherwise it would empty the locator of the live
    // boot's services.
    if (s_instance.Get() == this) {
        // The services die with this component: the locator must not outlive them.
        Umbrella::Instance().Clear();
        m_memoryWarning.Reset();
    }
    // Runs for a duplicate too, since the base class clears its pending image requests here.
    BaseBehaviour::OnDestroy();
}

}  // namespace OBCore
