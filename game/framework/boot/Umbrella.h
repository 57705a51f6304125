/*
 * Defines the layer between the static facade and the services that the boot creates. Umbrella
 * owns up to one access object of each kind, and each of those holds raw pointers to services
 * owned elsewhere, so the services must outlive their use through it. A caller asks Umbrella for
 * an access object, tests it for null, and calls through it at once rather than storing it, as
 * Initialise and Clear destroy these objects. The template members stand here in full; the longer
 * forwarding calls are in Umbrella.cpp.
 */
#pragma once
// The service locator: three access objects that forward to the framework's
// services. Each access object is created once by the boot and owns nothing;
// before the boot step that sets one it is none.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/framework/audio/AudioClipReference.h"
#include "game/framework/haptics/HapticsManager.h"
#include "game/framework/save/SaveDataManager.h"

namespace host {
class GameObject;
}
namespace OBAudio {
class AudioManager;
class AudioSoundList;
}  // namespace OBAudio

namespace OBCore {

// Forward declarations are enough for these, as the header only stores and returns pointers to
// them. The save store is different: the templates below call into it, so its full definition has
// to be included.
class UseStatsManager;
class DeviceSettingsManager;
class LocalPushNotification;
class CoreUI;
class NetworkSettingsManager;

// Forwards to one audio manager. No method tests the pointer, so it must not be null when the
// object is built; "no audio yet" is expressed by Umbrella::Audio() returning null.
class AudioAccess {
public:
    explicit AudioAccess(OBAudio::AudioManager* audioManager) : m_audioManager(audioManager) {}

    void PlaySFX(const OBAudio::AudioClipReference& clip, uint64_t delay, bool force, bool looping,
                 std::function<void()> callback, int channel, float pitch);
    void PlayMusic(const OBAudio::AudioClipReference& clip, uint64_t delay, bool force,
                   bool looping, std::function<void()> callback, int channel, float pitch);
    void PlayOneShotSFX(const OBAudio::AudioClipReference& clip, float volume, int channel,
                        float pitch);
    void SetChannelVolume(int channel, float volume);
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void Stop(int channel);
    // Returns a plain pointer into the audio side, without ownership.
    OBAudio::AudioSoundList* AudioSoundList() const;
    bool SFXEnabled() const;
    void SetSFXEnabled(bool enabled);
    bool MusicEnabled() const;
    void SetMusicEnabled(bool enabled);
    float MasterVolume() const;
    void SetMasterVolume(float volume);

    OBAudio::AudioManager* m_audioManager;
};

// Groups six services that may be missing one by one. A non-null CoreAccess therefore does not
// promise that any given service exists; its methods check for themselves. Key and sub key
// together name one stored value.
class CoreAccess {
public:
    CoreAccess(SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
               DeviceSettingsManager* deviceSettingsManager,
               LocalPushNotification* localPushNotification, CoreUI* coreUI,
               NetworkSettingsManager* networkSettingsManager)
        : m_saveDataManager(saveDataManager),
          m_useStatsManager(useStatsManager),
          m_deviceSettingsManager(deviceSettingsManager),
          m_localPushNotification(localPushNotification),
          m_coreUI(coreUI),
          m_networkSettingsManager(networkSettingsManager) {}

    // Reads answer the default and writes do nothing without a save store.
    int GetInt(std::string_view bucketKey, int defaultValue, std::string_view subKey) const;
    int64_t GetLong(std::string_view bucketKey, int64_t defaultValue,
                    std::string_view subKey) const;
    float GetFloat(std::string_view bucketKey, float defaultValue, std::string_view subKey) const;
    bool GetBool(std::string_view bucketKey, bool defaultValue, std::string_view subKey) const;
    std::string GetString(std::string_view bucketKey, std::string_view defaultValue,
                          std::string_view subKey) const;
    void SetInt(std::string_view bucketKey, int value, std::string_view subKey);
    void SetLong(std::string_view bucketKey, int64_t value, std::string_view subKey);
    void SetFloat(std::string_view bucketKey, float value, std::string_view subKey);
    void SetBool(std::string_view bucketKey, bool value, std::string_view subKey);
    void SetString(std::string_view bucketKey, std::string_view value, std::string_view subKey);

    template <class T>
    std::vector<T> GetList(std::string_view bucketKey, std::string_view subKey) const {
        // The empty list also stands for "no save store", so a caller cannot tell that case from a
        // stored list without elements.
        if (!m_saveDataManager)
            return {};
        return m_saveDataManager->GetList<T>(bucketKey, subKey);
    }
    template <class T>
    void SetList(std::string_view bucketKey, const std::vector<T>& list, std::string_view subKey) {
        if (m_saveDataManager)
            m_saveDataManager->SetList<T>(bucketKey, subKey, list);
    }
    template <class K, class V>
    auto GetDictionary(std::string_view bucketKey, std::string_view subKey) const {
        using Dict = decltype(m_saveDataManager->template GetDictionary<K, V>(bucketKey, subKey));
        // With a deduced return type both returns must agree exactly, which is why the empty
        // answer is written as Dict{} and not as bare braces.
        if (!m_saveDataManager)
            return Dict{};
        return m_saveDataManager->template GetDictionary<K, V>(bucketKey, subKey);
    }
    // K and V are given explicitly and handed on, while the container type is deduced. The
    // dictionary moves behind the sub key, the order the save store expects.
    template <class K, class V, class Dict>
    void SetDictionary(std::string_view bucketKey, const Dict& dictionary,
                       std::string_view subKey) {
        if (m_saveDataManager) {
            m_saveDataManager->template SetDictionary<K, V>(bucketKey, subKey, dictionary);
        }
    }
    // Has no counterpart in the Obran facade, so callers reach it through Umbrella::Core().
    void DeleteKey(std::string_view bucketKey, std::string_view subKey);
    // Writes every changed bucket to the preferences and flushes them on a worker
    // thread (the next flush or quit waits for it).
    void SaveBucketData();

    // The callback is discarded without being run if no popup can be shown.
    void ShowPopUpInfo(std::function<void()> closedCallback, const std::string& overrideBodyText);
    host::GameObject* GetCanvas() const;
    // May be null even when the core access exists, so this one needs a test by the caller.
    UseStatsManager* GetUseStats() const { return m_useStatsManager; }
    std::string DeviceGetLanguageCode() const;
    std::string DeviceGetRegion() const;
    void CreateLocalPushNotification(std::string title, std::string body, int64_t delaySeconds);
    bool CheckForConnectionToPlay() const;
    bool IsAirplaneMode() const;

    // Borrowed pointers, set by the constructor and not deleted here.
    SaveDataManager* m_saveDataManager;
    UseStatsManager* m_useStatsManager;
    DeviceSettingsManager* m_deviceSettingsManager;
    LocalPushNotification* m_localPushNotification;
    CoreUI* m_coreUI;
    NetworkSettingsManager* m_networkSettingsManager;
};

// Like AudioAccess it needs a non-null manager and does not test it. Its HapticType is the
// manager's own enum, the same one Obran uses, so values pass through without conversion.
class HapticsAccess {
public:
    explicit HapticsAccess(OBHaptics::Haptics::HapticsManager* hapticsManager)
        : m_hapticsManager(hapticsManager) {}
    using HapticType = OBHaptics::Haptics::HapticsManager::HapticType;

    void Trigger(HapticType hapticType);
    // Bursts, unlike the single trigger, are not offered by Obran and are called through
    // Umbrella::Haptics().
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                      bool useRealTime);
    bool GetSupported() const;
    bool GetEnabled() const;
    void SetEnabled(bool enabled);

    OBHaptics::Haptics::HapticsManager* m_hapticsManager;
};

// Holds the access objects for the whole process. Each of the three is set on its own, so audio
// can be ready while haptics is still null.
class Umbrella {
public:
    // Created on first use; never none.
    static Umbrella& Instance();

    // These three return null before the matching Initialise call and after Clear. Test the result
    // each time and do not keep it across a new boot.
    AudioAccess* Audio() const { return m_audioAccess.get(); }
    CoreAccess* Core() const { return m_coreAccess.get(); }
    HapticsAccess* Haptics() const { return m_hapticsAccess.get(); }

    void InitialiseAudioUmbrella(OBAudio::AudioManager* audioManager);
    void InitialiseCoreUmbrella(SaveDataManager* saveDataManager, UseStatsManager* useStatsManager,
                                DeviceSettingsManager* deviceSettingsManager,
                                LocalPushNotification* localPushNotification, CoreUI* coreUI,
                                NetworkSettingsManager* networkSettingsManager);
    void InitialiseHapticsUmbrella(OBHaptics::Haptics::HapticsManager* hapticsManager);
    // Drops every access object (the boot that set them is gone).
    void Clear();

private:
    // Sole owners of the access objects; replacing or resetting one frees it but leaves the
    // services behind it alone.
    std::unique_ptr<AudioAccess> m_audioAccess;
    std::unique_ptr<CoreAccess> m_coreAccess;
    std::unique_ptr<HapticsAccess> m_hapticsAccess;
};

}  // namespace OBCore
