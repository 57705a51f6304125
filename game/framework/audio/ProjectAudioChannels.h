#pragma once
// This game's audio channels: the framework fixes 0 (master), 1 (music) and
// 2 (effects); the game adds the rest. Channel i plays through the mixer's
// i-th group, so the mixer lists its groups in this order.

#include "game/framework/audio/AudioManager.h"

class ProjectAudioChannels {
public:
    static constexpr int CHANNEL_MASTER = OBAudio::AudioManager::CHANNEL_MASTER;
    static constexpr int CHANNEL_MUSIC = OBAudio::AudioManager::CHANNEL_MUSIC;
    static constexpr int CHANNEL_SFX = OBAudio::AudioManager::CHANNEL_SFX;
    static constexpr int CHANNEL_MUSIC2 = 3;     // second music layer
    static constexpr int CHANNEL_MUSIC3 = 4;     // third music layer
    static constexpr int CHANNEL_JUMP = 5;       // crouch and jump
    static constexpr int CHANNEL_MISC = 6;       // win and lose
    static constexpr int CHANNEL_FIREWORKS = 7;  // fireworks
    static constexpr int CHANNEL_ONESHOT = OBAudio::AudioManager::CHANNEL_ONESHOT;
};
