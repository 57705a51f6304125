#pragma once
// The boot component: once per run it creates the save store, the framework
// services, the audio and haptics managers, registers them with the service
// locator, and then switches on the game's scene objects in a set order. It
// saves the changed buckets when the app pauses or quits.

#include <memory>
#include <vector>

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host
namespace OBAudio {
class AudioManager;
namespace Interface {
class AudioInterface;
}
}  // namespace OBAudio
namespace OBHaptics::Haptics {
class HapticsManager;
}

namespace OBCore {

class SaveDataManager;
class SaveDataInterface;
class UseStatsManager;
class AppDelegateLoudspeaker;
class DeviceSettingsManager;
class LocalPushNotification;
class CoreUI;
class CoreUIInterface;
class NetworkSettingsManager;

class Bootstrap : public BaseBehaviour {
public:
    Bootstrap();
    ~Bootstrap() override;
    static void Reflect(host::TypeBuilder<Bootstrap>& type);

    // The live boot component of this run, or none.
    static Bootstrap* Instance() { return s_instance.Get(); }
    // Forgets the live boot (a new run of the game starts in this process).
    static void ResetForNewRun();

    SaveDataManager* GetSaveDataManager() const { return m_saveDataManager.get(); }
    UseStatsManager* GetUseStatsManager() const { return m_useStatsManager.get(); }
    OBAudio::AudioManager* GetAudioManager() const { return m_audioManager.get(); }
    OBHaptics::Haptics::HapticsManager* GetHapticsManager() const { return m_hapticsManager.Get(); }

    // Preference entry that records that the storage permission was asked once.
    static constexpr const char* PERMISSIONS_ASKED_KEY = "permissions_asked";
    static constexpr const char* WRITE_EXTERNAL_STORAGE =
        "android.permission.WRITE_EXTERNAL_STORAGE";

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    void OnDestroy() override;

private:
    void CreateCoreServices();
    void CreateAudio();
    void CreateHaptics();
    void SwitchOnSceneObjects();
    void AskStoragePermissionOnce();
    void SaveAll();
    void OnMemoryWarning();

    // Scene configuration.
    host::Ref<CoreUIInterface> m_coreUIInterface;
    host::Ref<SaveDataInterface> m_saveDataInterface;
    host::Ref<OBAudio::Interface::AudioInterface> m_audioInterface;
    std::vector<host::Ref<host::GameObject>> m_sceneExecutionOrder;

    // Filled during the boot; the plain services live as long as this component.
    std::unique_ptr<SaveDataManager> m_saveDataManager;
    std::unique_ptr<UseStatsManager> m_useStatsManager;
    host::Ref<AppDelegateLoudspeaker> m_appDelegateLoudspeaker;
    host::Ref<DeviceSettingsManager> m_deviceSettingsManager;
    std::unique_ptr<LocalPushNotification> m_localPushNotification;
    std::unique_ptr<CoreUI> m_coreUI;
    std::unique_ptr<NetworkSettingsManager> m_networkSettingsManager;
    std::unique_ptr<OBAudio::AudioManager> m_audioManager;
    host::Ref<OBHaptics::Haptics::HapticsManager> m_hapticsManager;
    host::Subscription m_memoryWarning;
    bool m_booted = false;

    static inline host::Ref<Bootstrap> s_instance;
};

}  // namespace OBCore
