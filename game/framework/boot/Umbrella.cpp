/*
 * Carries calls from the access objects to the services behind them, and holds the one Umbrella
 * that owns those access objects. The three kinds treat absence differently: AudioAccess and
 * HapticsAccess use their manager unchecked, because a missing manager shows as a missing access
 * object, while CoreAccess bundles six services and tests the one it needs on each call. Arguments
 * are reordered on the way to the audio manager and the save store. The boot's Initialise calls
 * put the access objects in place, and Clear takes them away again.
 */
#include "game/framework/boot/Umbrella.h"

#include "game/framework/audio/AudioManager.h"
#include "game/framework/services/DeviceSettingsManager.h"
#include "game/framework/services/LocalPushNotification.h"
#include "game/framework/services/NetworkSettingsManager.h"
#include "game/framework/ui/CoreUI.h"

namespace OBCore {

// ---------------------------------------------------------------- audio

void AudioAccess::PlaySFX(const OBAudio::AudioClipReference& clip, uint64_t delay, bool force,
                          bool looping, std::function<void()> callback, int channel, float pitch) {
    // The channel moves from near the end to second place. Channel and delay are both integers, so
    // a wrong order here would compile and play on the wrong channel.
    m_audioManager->Play(clip, channel, delay, force, looping, std::move(callback), pitch);
}

void AudioAccess::PlayMusic(const OBAudio::AudioClipReference& clip, uint64_t delay, bool force,
                            bool looping, std::function<void()> callback, int channel,
                            float pitch) {
    // The same call as for effects: looping, force and channel come from the caller, and nothing
    // is set specially for music.
    m_audioManager->Play(clip, channel, delay, force, looping, std::move(callback), pitch);
}

void AudioAccess::PlayOneShotSFX(const OBAudio::AudioClipReference& clip, float volume, int channel,
                                 float pitch) {
    // Channel and volume change places on the way to the manager; int and float convert into each
    // other silently, so the order needs care.
    m_audioManager->PlayOneShot(clip, channel, volume, pitch);
}

void AudioAccess::SetChannelVolume(int channel, float volume) {
    m_audioManager->SetChannelVolume(channel, volume);
}

void AudioAccess::SetChannelVolumeInTime(int channel, float volume, float time) {
    m_audioManager->SetChannelVolumeInTime(channel, volume, time);
}

void AudioAccess::Stop(int channel) {
    m_audioManager->Stop(channel);
}

// The list still belongs to the audio side; the caller gets a plain pointer and must not delete
// it.
OBAudio::AudioSoundList* AudioAccess::AudioSoundList() const {
    return m_audioManager->GetAudioSoundList();
}

bool AudioAccess::SFXEnabled() const {
    return m_audioManager->SFXEnabled();
}
void AudioAccess::SetSFXEnabled(bool enabled) {
    m_audioManager->SetSFXEnabled(enabled);
}
bool AudioAccess::MusicEnabled() const {
    return m_audioManager->MusicEnabled();
}
void AudioAccess::SetMusicEnabled(bool enabled) {
    m_audioManager->SetMusicEnabled(enabled);
}
float AudioAccess::MasterVolume() const {
    return m_audioManager->MasterVolume();
}
void AudioAccess::SetMasterVolume(float volume) {
    m_audioManager->SetMasterVolume(volume);
}

// ---------------------------------------------------------------- core

int CoreAccess::GetInt(std::string_view key, int def, std::string_view subKey) const {
    // The save store takes the sub key before the default, the reverse of this method. The other
    // typed reads below swap them in the same way.
    return m_saveDataManager ? m_saveDataManager->GetInt(key, subKey, def) : def;
}
int64_t CoreAccess::GetLong(std::string_view key, int64_t def, std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetLong(key, subKey, def) : def;
}
float CoreAccess::GetFloat(std::string_view key, float def, std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetFloat(key, subKey, def) : def;
}
bool CoreAccess::GetBool(std::string_view key, bool def, std::string_view subKey) const {
    return m_saveDataManager ? m_saveDataManager->GetBool(key, subKey, def) : def;
}
std::string CoreAccess::GetString(std::string_view key, std::string_view def,
                                  std::string_view subKey) const {
    // For strings the swap matters most: key, sub key and default are all text, so the compiler
    // would accept them in the wrong order and the default would be used as a sub key.
    return m_saveDataManager ? m_saveDataManager->GetString(key, subKey, def) : std::string(def);
}
void CoreAccess::SetInt(std::string_view key, int value, std::string_view subKey) {
    if (m_saveDataManager)
        m_saveDataManager->SetInt(key, subKey, value);
}
void CoreAccess::SetLong(std::string_view key, int64_t value, std::string_view subKey) {
    if (m_saveDataManager)
        m_saveDataManager->SetLong(key, subKey, value);
}
void CoreAccess::SetFloat(std::string_view key, float value, std::string_view subKey) {
    if (m_saveDataManager)
        m_saveDataManager->SetFloat(key, subKey, value);
}
void CoreAccess::SetBool(std::string_view key, bool value, std::string_view subKey) {
    if (m_saveDataManager)
        m_saveDataManager->SetBool(key, subKey, value);
}
void CoreAccess::SetString(std::string_view key, std::string_view value, std::string_view subKey) {
    // The store gets a string of its own made from the view, so the caller's buffer need not
    // outlive the call. Sub key and value are swapped here as in the reads.
    if (m_saveDataManager)
        m_saveDataManager->SetString(key, subKey, std::string(value));
}
void CoreAccess::DeleteKey(std::string_view key, std::string_view subKey) {
    if (m_saveDataManager)
        m_saveDataManager->DeleteKey(key, subKey);
}
void CoreAccess::SaveBucketData() {
    // Game code saves in play: the disk work must not stall its frame. The
    // boot's pause and quit saves write before they return.
    if (m_saveDataManager)
        m_saveDataManager->SaveInBackground();
}

void CoreAccess::ShowPopUpInfo(std::function<void()> closedCallback,
                               const std::string& overrideBodyText) {
    // Needs both the UI and its delegate. If either is missing no popup opens and the callback is
    // destroyed without being run, so the caller gets no signal.
    if (m_coreUI && m_coreUI->Delegate()) {
        m_coreUI->ShowInfoPopUp(std::move(closedCallback), overrideBodyText);
    }
}

host::GameObject* CoreAccess::GetCanvas() const {
    // Null without a UI, so callers must test the result before they attach anything to it.
    return m_coreUI ? m_coreUI->GetCanvas() : nullptr;
}

std::string CoreAccess::DeviceGetLanguageCode() const {
    // Falls back to English, and the region below to the US, so callers get a usable code even
    // before the device settings exist.
    return m_deviceSettingsManager ? m_deviceSettingsManager->GetLanguageCode() : "en";
}
std::string CoreAccess::DeviceGetRegion() const {
    return m_deviceSettingsManager ? m_deviceSettingsManager->GetRegion() : "US";
}
void CoreAccess::CreateLocalPushNotification(std::string title, std::string body,
                                             int64_t delaySeconds) {
    // The texts are moved on only when the service exists; otherwise the request is dropped
    // silently, with no later retry.
    if (m_localPushNotification) {
        m_localPushNotification->CreateLocalPushNotification(std::move(title), std::move(body),
                                                             delaySeconds);
    }
}
bool CoreAccess::CheckForConnectionToPlay() const {
    // False only when the network settings exist and say so. With none, the answer is true, so a
    // missing service does not block play.
    return !m_networkSettingsManager || m_networkSettingsManager->CheckForConnectionToPlay();
}
bool CoreAccess::IsAirplaneMode() const {
    // The opposite fallback to the connection check: an unknown state counts as not being in
    // airplane mode. Both fallbacks give the answer that restricts nothing.
    return m_networkSettingsManager && m_networkSettingsManager->IsAirplaneMode();
}

// ---------------------------------------------------------------- haptics

void HapticsAccess::Trigger(HapticType type) {
    m_hapticsManager->Trigger(type);
}
void HapticsAccess::TriggerBurst(int amount, float between, HapticType type, bool useRealTime) {
    // The arguments keep their order down to the manager.
    m_hapticsManager->TriggerBurst(amount, between, type, useRealTime);
}
bool HapticsAccess::GetSupported() const {
    return m_hapticsManager->GetSupported();
}
bool HapticsAccess::GetEnabled() const {
    return m_hapticsManager->GetEnabled();
}
void HapticsAccess::SetEnabled(bool enabled) {
    m_hapticsManager->SetEnabled(enabled);
}

// ---------------------------------------------------------------- locator

Umbrella& Umbrella::Instance() {
    // A function-local static is built on the first call, and the language makes that safe when
    // several threads arrive at once. It lasts until the process ends, so it outlives a boot
    // component, and what it holds from one run stays until Clear or a new Initialise call.
    static Umbrella s_instance;
    return s_instance;
}

void Umbrella::InitialiseAudioUmbrella(OBAudio::AudioManager* audioManager) {
    // A repeated call replaces the access object and destroys the former one, so a pointer taken
    // earlier from Audio() must not be used afterwards. The two Initialise calls below work alike.
    m_audioAccess = std::make_unique<AudioAccess>(audioManager);
}

void Umbrella::InitialiseCoreUmbrella(SaveDataManager* saveDataManager,
                                      UseStatsManager* useStatsManager,
                                      DeviceSettingsManager* deviceSettingsManager,
                                      LocalPushNotification* localPushNotification, CoreUI* coreUI,
                                      NetworkSettingsManager* networkSettingsManager) {
    // Null is allowed for each of the six services: the access object is still made, and just the
    // calls that need the missing one fall back.
    m_coreAccess =
        std::make_unique<CoreAccess>(saveDataManager, useStatsManager, deviceSettingsManager,
                                     localPushNotification, coreUI, networkSettingsManager);
}

void Umbrella::InitialiseHapticsUmbrella(OBHaptics::Haptics::HapticsManager* hapticsManager) {
    m_hapticsAccess = std::make_unique<HapticsAccess>(hapticsManager);
}

// Destroys the access objects but not the services, which they only point to. It has to run no
// later than the services' own end, since the raw pointers would otherwise outlast them.
// Afterwards the getters return null and calls through Obran give their defaults.
void Umbrella::Clear() {
    m_audioAccess.reset();
    m_coreAccess.reset();
    m_hapticsAccess.reset();
}

}  // namespace OBCore
