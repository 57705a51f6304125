#pragma once
// Plays a clip of the sound list on one of the game's channels, as the jump
// loop does: forced, not looping, no callback, pitch 1. Nothing when the
// audio service or its sound list is not there (headless tests, early boot).

#include <cstdint>

#include "game/framework/audio/AudioClipReference.h"

namespace OBAudio {
class AudioSoundList;
}

using SoundListClip = OBAudio::AudioClipReference OBAudio::AudioSoundList::*;

void PlayGameplaySound(SoundListClip clip, int channel, uint64_t delay = 0);
