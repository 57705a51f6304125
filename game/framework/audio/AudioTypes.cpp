/*
 * Ties the type names used in data files to the audio classes through one function,
 * RegisterAudioTypes. It has to run before data naming these types is loaded.
 */
#include "game/framework/audio/AudioTypes.h"

#include "game/framework/audio/AudioAutoButton.h"
#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/AudioInterface.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/audio/SoundToggleWidget.h"
#include "host/audio/AudioMixerAsset.h"
#include "host/data/Reflection.h"

namespace OBAudio {

// The strings are what a file's "type" entry holds, such as "AudioInterface", so they must stay
// the same even if a class is renamed.
void RegisterAudioTypes() {
    host::AudioMixerAsset::Register();
    host::RegisterRecord<AudioClipReference>("AudioClipReference");
    host::RegisterAsset<AudioSoundList>("AudioSoundList");
    host::RegisterComponent<AudioChannel>("AudioChannel");
    host::RegisterComponent<Interface::AudioInterface>("AudioInterface");
    host::RegisterComponent<AudioAutoButton>("AudioAutoButton");
    host::RegisterComponent<OBGameplay::SoundToggleWidget>("SoundToggleWidget");
}

}  // namespace OBAudio
