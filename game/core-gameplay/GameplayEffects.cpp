/*
 * Turns gameplay moments into particle bursts, played at once or after a countdown.
 * PlayGameplayEffect finds the component, Play picks the emitters and offsets, and Queue either
 * plays straight away or adds to m_pending, which OnUpdate counts down by frame time. OnCreate
 * first replaces unusable authored times with 0, so the countdowns start from finite values.
 */
#include "game/core-gameplay/GameplayEffects.h"

#include <cmath>
#include <string>

#include "game/core-gameplay/ObjectPath.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/data/Reflection.h"
#include "host/render/ParticleSystem.h"

void GameplayEffects::Reflect(host::TypeBuilder<GameplayEffects>& type) {
    type.Field("m_landingDust", &GameplayEffects::m_landingDust)
        .Field("m_launchPuff", &GameplayEffects::m_launchPuff)
        .Field("m_deathBurst", &GameplayEffects::m_deathBurst)
        .Field("m_confetti", &GameplayEffects::m_confetti)
        .Field("m_rockets", &GameplayEffects::m_rockets)
        .Field("m_fireworks", &GameplayEffects::m_fireworks)
        .Field("m_feetOffset", &GameplayEffects::m_feetOffset)
        .Field("m_bodyOffset", &GameplayEffects::m_bodyOffset)
        .Field("m_confettiOffset", &GameplayEffects::m_confettiOffset)
        .Field("m_fireworksSoundDelay", &GameplayEffects::m_fireworksSoundDelay)
        .Field("m_fireworkShots", &GameplayEffects::m_fireworkShots);
}

void RegisterGameplayEffectTypes() {
    host::RegisterRecord<FireworkShot>("FireworkShot")
        .Field("delay", &FireworkShot::delay)
        .Field("rise", &FireworkShot::rise)
        .Field("offset", &FireworkShot::offset);
    host::RegisterComponent<GameplayEffects>("GameplayEffects");
}

void GameplayEffects::OnCreate() {
    const std::string where = "GameplayEffects of " + QuotedObjectPath(GetGameObject());
    // The isfinite test is needed besides the sign test: NaN < 0 is false, and an infinite wait
    // would never come due.
    if (!std::isfinite(m_fireworksSoundDelay) || m_fireworksSoundDelay < 0) {
        host::Log::Error(where +
                             ": field \"m_fireworksSoundDelay\" must be a finite number of "
                             "seconds, 0 or more; 0 used",
                         this);
        m_fireworksSoundDelay = 0;
    }
    for (size_t i = 0; i < m_fireworkShots.size(); ++i) {
        FireworkShot& shot = m_fireworkShots[i];
        if (!std::isfinite(shot.delay) || shot.delay < 0 || !std::isfinite(shot.rise) ||
            shot.rise < 0) {
            host::Log::Error(where + ": field \"m_fireworkShots\" [" + std::to_string(i) +
                                 "]: expected a delay and a rise of 0 or more seconds; 0 used",
                             this);
            // Each value is judged alone, so a delay of 1.2 with a rise of -1 becomes 1.2 and 0.
            shot.delay = std::isfinite(shot.delay) && shot.delay > 0 ? shot.delay : 0;
            shot.rise = std::isfinite(shot.rise) && shot.rise > 0 ? shot.rise : 0;
        }
    }
}

void GameplayEffects::Play(GameplayEffect effect, host::Vector3 where) {
    // Tested here as well as in PlayGameplayEffect, because Play is public and can be called
    // directly.
    if (!s_shown)
        return;
    switch (effect) {
        case GameplayEffect::LANDING:
            Queue(0, m_landingDust, where + m_feetOffset);
            break;
        case GameplayEffect::LAUNCH:
            Queue(0, m_launchPuff, where + m_feetOffset);
            break;
        case GameplayEffect::DEATH:
            Queue(0, m_deathBurst, where + m_bodyOffset);
            break;
        case GameplayEffect::LEVEL_END:
            Queue(0, m_confetti, where + m_confettiOffset);
            for (const FireworkShot& shot : m_fireworkShots) {
                // With a sound delay of 0.2, a shot delay of 1 and a rise of 0.5, the rocket waits
                // 1.2 seconds and the burst 1.7.
                const float launch = m_fireworksSoundDelay + shot.delay;
                // The rocket takes the shot's x and z but not its height, so it starts straight
                // below its burst: an offset of (2, 6, 1) gives the rocket (2, 0, 1).
                Queue(launch, m_rockets,
                      where + m_bodyOffset + host::Vector3{shot.offset.x, 0, shot.offset.z});
                Queue(launch + shot.rise, m_fireworks, where + m_bodyOffset + shot.offset);
            }
            break;
    }
}

void GameplayEffects::Queue(float wait, const host::Ref<host::ParticleSystem>& system,
                            host::Vector3 where) {
    if (!system)
        return;
    // An effect without a wait plays inside the call and not a frame later; landing, launch, death
    // and confetti all go this way.
    if (wait <= 0) {
        system->PlayAt(where);
        return;
    }
    m_pending.push_back({wait, system, where});
}

void GameplayEffects::OnUpdate() {
    if (m_pending.empty())
        return;
    const float dt = host::Time::DeltaTime();
    // What is due plays this frame, in the order it was asked for.
    std::vector<Pending> due;
    std::vector<Pending> waiting;
    for (Pending& p : m_pending) {
        // A wait that reaches exactly 0 counts as due. With 0.05 seconds left and a frame of 0.06,
        // the effect plays now.
        p.wait -= dt;
        (p.wait > 0 ? waiting : due).push_back(p);
    }
    // Stored before anything plays, so the loop below walks a local list and an effect queued
    // meanwhile would join the new m_pending.
    m_pending = std::move(waiting);
    for (const Pending& p : due) {
        // Looked up again because the emitter may have gone while the effect was waiting.
        if (host::ParticleSystem* system = p.system.Get())
            system->PlayAt(p.where);
    }
}

void GameplayEffects::OnDisable() {
    // Without this, leftover fireworks would go off when the component is enabled again.
    m_pending.clear();
}

void PlayGameplayEffect(host::Engine& engine, GameplayEffect effect, host::Vector3 where) {
    if (!GameplayEffects::Shown())
        return;
    if (GameplayEffects* effects = engine.FindObjectOfType<GameplayEffects>())
        effects->Play(effect, where);
}
