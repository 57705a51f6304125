#include "game/framework/audio/AudioManager.h"

#include "game/framework/boot/Obran.h"

namespace OBAudio {

namespace {
constexpr int kChannelCount = 8;  // the mixer's groups: master and seven more
}

void AudioManager::Initialise(IDelegate* del) {
    m_delegate = del;
    if (!del) return;
    m_volumes.assign(kChannelCount, 1.0f);
    m_musicEnabled = Obran::GetInt("MUSIC_ENABLED", 1) == 1;
    m_sfxEnabled = Obran::GetInt("SFX_ENABLED", 1) == 1;
}

void AudioManager::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    StoreSwitches();
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    StoreSwitches();
}

void AudioManager::StoreSwitches() {
    Obran::SetInt("MUSIC_ENABLED", m_musicEnabled ? 1 : 0);
    Obran::SetInt("SFX_ENABLED", m_sfxEnabled ? 1 : 0);
}

AudioSoundList* AudioManager::GetAudioSoundList() const {
    return m_delegate ? m_delegate->GetAudioSoundList() : nullptr;
}

void AudioManager::Play(const AudioClipReference&, int, uint64_t, bool, bool,
                        std::function<void()>, float) {}

void AudioManager::PlayOneShot(const AudioClipReference&, int, float, float) {}

void AudioManager::Stop(int) {}

void AudioManager::SetChannelVolume(int channel, float volume) {
    if (channel >= 0 && channel < static_cast<int>(m_volumes.size())) {
        m_volumes[static_cast<size_t>(channel)] = volume;
    }
}

void AudioManager::SetChannelVolumeInTime(int channel, float volume, float) {
    SetChannelVolume(channel, volume);
}

float AudioManager::GetChannelVolume(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(m_volumes.size())) return 1.0f;
    return m_volumes[static_cast<size_t>(channel)];
}

}  // namespace OBAudio
