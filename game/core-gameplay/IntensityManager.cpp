#include "game/core-gameplay/IntensityManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/ObjectPath.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/boot/Umbrella.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/data/Reflection.h"
#include "host/render/Material.h"

namespace {

using Channels = ProjectAudioChannels;

struct ChannelFade {
    int channel = -1;  // none when negative
    float volume = 0;
    float seconds = 0;
};

enum class StarChange { UNCHANGED, HIDE, FADE };

// What one intensity level does to the music channels and the star field.
struct IntensityStep {
    std::array<ChannelFade, 3> fades;
    StarChange stars;
    float starAlpha;
};

constexpr std::array<IntensityStep, IntensityManager::MAX_INTENSITY + 1> kSteps{{
    {{{{Channels::CHANNEL_MUSIC, 1.0f, 1.0f},
       {Channels::CHANNEL_MUSIC2, 0.0f, 0.8f},
       {Channels::CHANNEL_MUSIC3, 0.0f, 0.4f}}},
     StarChange::HIDE,
     0.0f},
    {{{{Channels::CHANNEL_MUSIC2, 0.2f, 3.0f}}}, StarChange::UNCHANGED, 0.0f},
    {{{{Channels::CHANNEL_MUSIC2, 0.6f, 3.0f}}}, StarChange::FADE, 0.2f},
    {{{{Channels::CHANNEL_MUSIC3, 0.3f, 3.0f}}}, StarChange::FADE, 0.4f},
    {{{{Channels::CHANNEL_MUSIC3, 0.7f, 3.0f}}}, StarChange::FADE, 0.6f},
}};

}  // namespace

void IntensityManager::Reflect(host::TypeBuilder<IntensityManager>& type) {
    type.Field("m_starsMaterial", &IntensityManager::m_starsMaterial);
}

void IntensityManager::OnCreate() {
    GameplayEvents::LevelComplete.Subscribe(this, &IntensityManager::OnLevelComplete);
    TouchArea::Input.Subscribe(this, &IntensityManager::OnInput);
    GameplayEvents::RestartedGame.Subscribe(this, &IntensityManager::OnRestartedGame);
    StartLayers();
}

void IntensityManager::OnStart() {
    SetStarsAlpha(0.0f);
    GameplayEvents::SendIntensityChangedEvent(m_intensityLevel);
}

// The events outlive this manager (a new game session in the same process
// boots a new one), so it must not stay on their lists.
void IntensityManager::OnDestroy() {
    GameplayEvents::LevelComplete.Unsubscribe(this, &IntensityManager::OnLevelComplete);
    TouchArea::Input.Unsubscribe(this, &IntensityManager::OnInput);
    GameplayEvents::RestartedGame.Unsubscribe(this, &IntensityManager::OnRestartedGame);
}

// All three layers start together so they stay in step; only the base is heard.
void IntensityManager::StartLayers() {
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    OBAudio::AudioSoundList* list = audio ? audio->AudioSoundList() : nullptr;
    if (!list) {
        if (audio)
            host::Log::Error("IntensityManager of " + QuotedObjectPath(GetGameObject()) +
                             ": the audio service has no sound list; the music stays silent");
        return;
    }
    Obran::PlayMusic(list->Music1, 0, true, true, nullptr, Channels::CHANNEL_MUSIC, 1.0f);
    Obran::PlayMusic(list->Music2, 0, true, true, nullptr, Channels::CHANNEL_MUSIC2, 1.0f);
    Obran::PlayMusic(list->Music3, 0, true, true, nullptr, Channels::CHANNEL_MUSIC3, 1.0f);
    Obran::SetChannelVolume(Channels::CHANNEL_MUSIC, 1.0f);
    Obran::SetChannelVolume(Channels::CHANNEL_MUSIC2, 0.0f);
    Obran::SetChannelVolume(Channels::CHANNEL_MUSIC3, 0.0f);
}

void IntensityManager::SetIntensity(int32_t level) {
    if (level < 0 || level > MAX_INTENSITY) {
        host::Log::Error("IntensityManager of " + QuotedObjectPath(GetGameObject()) +
                         ": intensity " + std::to_string(level) + " is outside 0 to " +
                         std::to_string(MAX_INTENSITY) + "; ignored");
        return;
    }
    const IntensityStep& step = kSteps[static_cast<size_t>(level)];
    m_intensityLevel = level;
    for (const ChannelFade& fade : step.fades) {
        if (fade.channel >= 0)
            Obran::SetChannelVolumeInTime(fade.channel, fade.volume, fade.seconds);
    }
    if (step.stars == StarChange::HIDE)
        SetStarsAlpha(0.0f);
    else if (step.stars == StarChange::FADE)
        FadeStarsTo(step.starAlpha);
    GameplayEvents::SendIntensityChangedEvent(level);
}

// Any press type: the first touch of a run, whether its DOWN or a stray UP.
void IntensityManager::OnInput(TouchArea::PressType) {
    if (m_intensityLevel == 0)
        SetIntensity(1);
}

void IntensityManager::OnLevelComplete() {
    if (m_intensityLevel >= 1 && m_intensityLevel < MAX_INTENSITY)
        SetIntensity(m_intensityLevel + 1);
}

void IntensityManager::OnRestartedGame() {
    SetIntensity(0);
}

// Setting the alpha at once also ends a running fade, which would otherwise
// keep writing its own alpha over it (stars coming back after a restart).
void IntensityManager::SetStarsAlpha(float alpha) {
    StopRoutine(m_starFade);
    m_starFade = {};
    if (!m_starsMaterial)
        return;
    host::Color c = m_starsMaterial->GetColor();
    c.a = alpha;
    m_starsMaterial->SetColor(c);
}

// A new fade takes over from a running one, starting at the alpha it reached.
void IntensityManager::FadeStarsTo(float alpha) {
    StopRoutine(m_starFade);
    m_starFade = {};
    if (!m_starsMaterial)
        return;
    if (!GetGameObject().ActiveInHierarchy()) {
        SetStarsAlpha(alpha);
        return;
    }
    m_starFade = StartRoutine(StarFade(alpha));
}

// Writes the alpha before advancing the timer, so the last alpha written is
// the one of the frame before two seconds had passed: just short of `end`.
host::Routine IntensityManager::StarFade(float end) {
    const float start = m_starsMaterial->GetColor().a;
    float timer = 0.0f;
    do {
        host::Color c = m_starsMaterial->GetColor();
        c.a = start + (end - start) * std::min(timer / STAR_FADE_SECONDS, 1.0f);
        m_starsMaterial->SetColor(c);
        timer += host::Time::DeltaTime();
        co_await host::next_frame();
    } while (timer < STAR_FADE_SECONDS);
}
