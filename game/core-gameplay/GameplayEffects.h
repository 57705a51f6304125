#pragma once
// The jump loop's particle effects: dust when the animal lands, a puff when
// it launches, a burst when it dies, and at a level's end confetti with the
// win sound and fireworks (rockets, then bursts) on the beats of the
// fireworks sound. The emitters are ParticleSystem components placed in the
// boot scene; this component, beside them, plays them where and when the
// gameplay code says (PlayGameplayEffect).
//
// Effects are presentation only: the emitters draw from their own seeded
// generators, never from the shared one, and nothing in play reads them.
// They can be switched off for a run (--no-effects), which a test uses to
// show that play is the same either way.

#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class Engine;
class ParticleSystem;
template <class T>
class TypeBuilder;
}  // namespace host

enum class GameplayEffect { LANDING, LAUNCH, DEATH, LEVEL_END };

// One firework of a level's end: its rocket rises from below the burst `delay`
// seconds after the fireworks sound starts, and the burst goes off `rise` seconds
// later at the gate plus `offset` (on the sound's bang).
struct FireworkShot {
    float delay = 0;
    float rise = 0.5f;
    host::Vector3 offset{0, 6, 0};
};

class GameplayEffects : public host::Component {
public:
    // Whether effects are shown in this process (on unless a run asks otherwise); read
    // whenever an effect is asked for.
    static void SetShown(bool shown) { s_shown = shown; }
    static bool Shown() { return s_shown; }

    // Plays `effect` with its origin at `where` (world), the animal's or the gate's position.
    void Play(GameplayEffect effect, host::Vector3 where);
    // Effects asked for and not yet played (the fireworks wait for their beats).
    int PendingCount() const { return static_cast<int>(m_pending.size()); }

    static void Reflect(host::TypeBuilder<GameplayEffects>& type);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    struct Pending {
        float wait;
        host::Ref<host::ParticleSystem> system;
        host::Vector3 where;
    };
    void Queue(float wait, const host::Ref<host::ParticleSystem>& system, host::Vector3 where);

    static inline bool s_shown = true;

    host::Ref<host::ParticleSystem> m_landingDust;
    host::Ref<host::ParticleSystem> m_launchPuff;
    host::Ref<host::ParticleSystem> m_deathBurst;
    host::Ref<host::ParticleSystem> m_confetti;
    host::Ref<host::ParticleSystem> m_rockets;
    host::Ref<host::ParticleSystem> m_fireworks;
    // Offsets from the origin an effect is asked for at.
    host::Vector3 m_feetOffset{0, -0.5f, -0.8f};
    host::Vector3 m_bodyOffset{0, 0, -0.8f};
    host::Vector3 m_confettiOffset{0, 9, -1};
    // Seconds after the win that the fireworks sound starts (its start delay).
    float m_fireworksSoundDelay = 0;
    std::vector<FireworkShot> m_fireworkShots;

    std::vector<Pending> m_pending;
};

// Plays `effect` at `where` through the effects component of `engine`'s scenes, if there
// is one and effects are shown; nothing otherwise (tests without the boot scene).
void PlayGameplayEffect(host::Engine& engine, GameplayEffect effect, host::Vector3 where);

// Registers the effect types with the reflection.
void RegisterGameplayEffectTypes();
