#pragma once
// The boot scene's audio interface: hands the audio manager the mixer, its
// four snapshots (by name) and the sound list, as configured in the scene:
//   {"type": "AudioInterface", "fields": {"m_audioMixer": "audio/GameMixer",
//     "m_allSnapshot": "all", "m_noneSnapshot": "none", "m_musicSnapshot": "music",
//     "m_sfxSnapshot": "SFX", "m_audioSoundList": "audio/AudioSoundList"}}
// A missing mixer, snapshot or sound list is logged with the field's name.

#include <memory>
#include <string>

#include "game/framework/audio/AudioManager.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/BaseBehaviour.h"
#include "host/audio/AudioMixerAsset.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace OBAudio::Interface {

class AudioInterface : public OBCore::BaseBehaviour, public AudioManager::IDelegate {
public:
    static void Reflect(host::TypeBuilder<AudioInterface>& type);

    std::shared_ptr<host::AudioMixer> GetAudioMixer() override;
    std::shared_ptr<host::AudioMixerSnapshot> GetAllSnapshot() override;
    std::shared_ptr<host::AudioMixerSnapshot> GetNoneSnapshot() override;
    std::shared_ptr<host::AudioMixerSnapshot> GetMusicSnapshot() override;
    std::shared_ptr<host::AudioMixerSnapshot> GetSFXSnapshot() override;
    std::shared_ptr<AudioSoundList> GetAudioSoundList() override;

private:
    std::shared_ptr<host::AudioMixerSnapshot> Snapshot(const std::string& name, const char* field);

    host::AssetRef<host::AudioMixerAsset> m_audioMixer;
    std::string m_allSnapshot = "all";
    std::string m_noneSnapshot = "none";
    std::string m_musicSnapshot = "music";
    std::string m_sfxSnapshot = "SFX";
    host::AssetRef<AudioSoundList> m_audioSoundList;
};

}  // namespace OBAudio::Interface
