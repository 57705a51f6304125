#pragma once
// The boot scene's audio interface: hands the audio manager its mixer,
// snapshots and sound list, as configured in the scene.

#include "game/framework/audio/AudioManager.h"
#include "game/framework/boot/BaseBehaviour.h"

namespace OBAudio::Interface {

class AudioInterface : public OBCore::BaseBehaviour, public AudioManager::IDelegate {
public:
    AudioSoundList* GetAudioSoundList() override { return nullptr; }
};

}  // namespace OBAudio::Interface
