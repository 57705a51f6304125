/*
 * Plays a clip picked by pointer to member, so callers can name a sound without holding the list;
 * it is resolved only once the list is found.
 */
#include "game/core-gameplay/GameplaySounds.h"

#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/boot/Umbrella.h"

void PlayGameplaySound(SoundListClip clip, int channel, uint64_t delay) {
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    if (!audio)
        return;
    OBAudio::AudioSoundList* list = audio->AudioSoundList();
    if (!list)
        return;
    Obran::PlaySFX(list->*clip, delay, true, false, nullptr, channel, 1.0f);
}
