#pragma once
// The sound list asset: every named clip the game and the framework play,
// each with its volume. Who plays which entry, and on which channel, is
// listed beside each field.

#include "game/framework/audio/AudioClipReference.h"
#include "host/data/Asset.h"

namespace OBAudio {

class AudioSoundList final : public host::Asset {
public:
    static void Reflect(host::TypeBuilder<AudioSoundList>& type);

    AudioClipReference Fireworks;            // end-of-level gate, delayed (channel 7)
    AudioClipReference Jump;                 // the animal's jump (channel 5)
    AudioClipReference Lose;                 // the animal's death (channel 6)
    AudioClipReference Win;                  // end-of-level gate (channel 6)
    AudioClipReference Squish;               // the crouch before a jump (channel 5)
    AudioClipReference Close;                // not played
    AudioClipReference Music1;               // base music layer (channel 1)
    AudioClipReference Music2;               // second layer (channel 3)
    AudioClipReference Music3;               // third layer (channel 4)
    AudioClipReference ButtonPositive;       // settings and popups (channel 2)
    AudioClipReference ButtonNegative;       // popup closing (channel 2)
    AudioClipReference AutoButton;           // every UI button press, one-shot (channel 2)
    AudioClipReference UpgradeButton;        // upgrade purchase, one-shot (channel 2)
    AudioClipReference Talk;                 // typewriter text (channel 2)
    AudioClipReference NewRecord;            // new best score (channel 2)
    AudioClipReference PrizeBoxKeyUnlocked;  // prize-box key, one-shot (channel 2)
    AudioClipReference PrizeBoxCoins;        // not played by the game
    AudioClipReference PrizeBoxTopReward;    // not played by the game
    AudioClipReference MusicMain;            // not played by the game
    AudioClipReference MusicMenu;            // not played by the game
};

}  // namespace OBAudio
