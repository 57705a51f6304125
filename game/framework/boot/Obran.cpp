/*
 * Looks up an access object in the Umbrella singleton at the moment of each call and works through
 * it only if it is there. No pointer is kept between calls, so the functions follow the boot as it
 * sets and clears those objects. Sound goes through Audio(), vibration through Haptics(), and
 * stored values, the info popup and the network questions through Core(). Getters and setters pass
 * key, value and sub key on in the order they got them; CoreAccess reorders them for the save
 * store.
 */
#include "game/framework/boot/Obran.h"

using OBCore::Umbrella;

// Without an audio access the callback is dropped unrun, so a caller cannot count on it to
// continue its own flow.
void Obran::PlaySFX(const OBAudio::AudioClipReference& clip, uint64_t delay, bool force,
                    bool looping, std::function<void()> callback, int channel, float pitch) {
    if (auto* a = Umbrella::Instance().Audio()) {
        a->PlaySFX(clip, delay, force, looping, std::move(callback), channel, pitch);
    }
}

void Obran::PlayMusic(const OBAudio::AudioClipReference& clip, uint64_t delay, bool force,
                      bool looping, std::function<void()> callback, int channel, float pitch) {
    if (auto* a = Umbrella::Instance().Audio()) {
        a->PlayMusic(clip, delay, force, looping, std::move(callback), channel, pitch);
    }
}

void Obran::StopSFX(int channel) {
    if (auto* a = Umbrella::Instance().Audio())
        a->Stop(channel);
}

void Obran::PlayOneShotSFX(const OBAudio::AudioClipReference& clip, float volume, int channel,
                           float pitch) {
    if (auto* a = Umbrella::Instance().Audio())
        a->PlayOneShotSFX(clip, volume, channel, pitch);
}

void Obran::SetChannelVolume(int channel, float volume) {
    if (auto* a = Umbrella::Instance().Audio())
        a->SetChannelVolume(channel, volume);
}

void Obran::SetChannelVolumeInTime(int channel, float volume, float time) {
    if (auto* a = Umbrella::Instance().Audio())
        a->SetChannelVolumeInTime(channel, volume, time);
}

void Obran::TriggerHaptics(HapticType type) {
    if (auto* h = Umbrella::Instance().Haptics())
        h->Trigger(type);
}

// The callback is lost, not called, when there is no core access. CoreAccess drops it as well when
// the UI or its delegate is missing.
void Obran::ShowPopUpInfo(std::function<void()> closedCallback,
                          const std::string& overrideBodyText) {
    if (auto* c = Umbrella::Instance().Core())
        c->ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}

// Starts a background save, so the data may not be on disk yet when this returns.
void Obran::Save() {
    if (auto* c = Umbrella::Instance().Core())
        c->SaveBucketData();
}

// Two absences give the same answer: a missing core access is handled here, a missing save store
// inside CoreAccess.
int Obran::GetInt(std::string_view key, int def, std::string_view subKey) {
    auto* c = Umbrella::Instance().Core();
    return c ? c->GetInt(key, def, subKey) : def;
}
float Obran::GetFloat(std::string_view key, float def, std::string_view subKey) {
    auto* c = Umbrella::Instance().Core();
    return c ? c->GetFloat(key, def, subKey) : def;
}
bool Obran::GetBool(std::string_view key, bool def, std::string_view subKey) {
    auto* c = Umbrella::Instance().Core();
    return c ? c->GetBool(key, def, subKey) : def;
}
int64_t Obran::GetLong(std::string_view key, int64_t def, std::string_view subKey) {
    auto* c = Umbrella::Instance().Core();
    return c ? c->GetLong(key, def, subKey) : def;
}
// The fallback is copied into a new string, so the result does not depend on how long the caller's
// text lives.
std::string Obran::GetString(std::string_view key, std::string_view def, std::string_view subKey) {
    auto* c = Umbrella::Instance().Core();
    return c ? c->GetString(key, def, subKey) : std::string(def);
}
void Obran::SetInt(std::string_view key, int value, std::string_view subKey) {
    if (auto* c = Umbrella::Instance().Core())
        c->SetInt(key, value, subKey);
}
void Obran::SetFloat(std::string_view key, float value, std::string_view subKey) {
    if (auto* c = Umbrella::Instance().Core())
        c->SetFloat(key, value, subKey);
}
void Obran::SetBool(std::string_view key, bool value, std::string_view subKey) {
    if (auto* c = Umbrella::Instance().Core())
        c->SetBool(key, value, subKey);
}
void Obran::SetLong(std::string_view key, int64_t value, std::string_view subKey) {
    if (auto* c = Umbrella::Instance().Core())
        c->SetLong(key, value, subKey);
}
void Obran::SetString(std::string_view key, std::string_view value, std::string_view subKey) {
    if (auto* c = Umbrella::Instance().Core())
        c->SetString(key, value, subKey);
}

int Obran::IncrementAndSetInt(std::string_view key, std::string_view subKey, int increment) {
    auto* c = Umbrella::Instance().Core();
    // Same result as adding to a missing entry, 0 + increment, but nothing is stored, so a later
    // call starts from 0 again.
    if (!c)
        return increment;
    // Wraps like the stored 32-bit value would rather than overflowing.
    int sum = static_cast<int>(static_cast<uint32_t>(c->GetInt(key, 0, subKey)) +
                               static_cast<uint32_t>(increment));
    // The sum is stored under the same key and sub key it was read from. With 2147483647 stored
    // and an increment of 1, the unsigned sum is 2147483648, which is stored and returned as
    // -2147483648.
    c->SetInt(key, sum, subKey);
    return sum;
}

bool Obran::CheckCanPlay(std::function<void()>) {
    if (auto* c = Umbrella::Instance().Core())
        c->CheckForConnectionToPlay();
    // The check's answer is not used, so a missing connection does not hold play back.
    return true;
}

// Without a core access or network settings the answer is false.
bool Obran::IsInAirplaneMode() {
    auto* c = Umbrella::Instance().Core();
    return c && c->IsAirplaneMode();
}
