/*
 * Binds field names in data files to the members of the clip reference and of the sound list.
 * Loading a list therefore fills its entries by name, and each entry is in turn read through the
 * clip reference's own two fields.
 */
#include "game/framework/audio/AudioSoundList.h"

#include "host/data/Reflection.h"

namespace OBAudio {

// An entry holds a clip and its volume under these two names; renaming a string here cuts off data
// already written with it.
void AudioClipReference::Reflect(host::TypeBuilder<AudioClipReference>& type) {
    type.Field("audioClip", &AudioClipReference::audioClip)
        .Field("volume", &AudioClipReference::volume);
}

// Covers the twenty clips the class declares. A clip added to the class needs a line here as well,
// or data cannot set it.
void AudioSoundList::Reflect(host::TypeBuilder<AudioSoundList>& type) {
    type.Field("Fireworks", &AudioSoundList::Fireworks)
        .Field("Jump", &AudioSoundList::Jump)
        .Field("Lose", &AudioSoundList::Lose)
        .Field("Win", &AudioSoundList::Win)
        .Field("Squish", &AudioSoundList::Squish)
        .Field("Close", &AudioSoundList::Close)
        .Field("Music1", &AudioSoundList::Music1)
        .Field("Music2", &AudioSoundList::Music2)
        .Field("Music3", &AudioSoundList::Music3)
        .Field("ButtonPositive", &AudioSoundList::ButtonPositive)
        .Field("ButtonNegative", &AudioSoundList::ButtonNegative)
        .Field("AutoButton", &AudioSoundList::AutoButton)
        .Field("UpgradeButton", &AudioSoundList::UpgradeButton)
        .Field("Talk", &AudioSoundList::Talk)
        .Field("NewRecord", &AudioSoundList::NewRecord)
        .Field("PrizeBoxKeyUnlocked", &AudioSoundList::PrizeBoxKeyUnlocked)
        .Field("PrizeBoxCoins", &AudioSoundList::PrizeBoxCoins)
        .Field("PrizeBoxTopReward", &AudioSoundList::PrizeBoxTopReward)
        .Field("MusicMain", &AudioSoundList::MusicMain)
        .Field("MusicMenu", &AudioSoundList::MusicMenu);
}

}  // namespace OBAudio
