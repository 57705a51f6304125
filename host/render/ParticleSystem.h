#pragma once
// A particle emitter drawn by the world renderer: small camera-facing quads of
// plain colour, simulated in world space. An emitter sends bursts (a count at
// a time after Play) and a continuous stream (a rate per second for a
// duration); each particle draws its lifetime, speed, size and spin from
// ranges, starts in a cone around a direction in the x-y plane, falls by its
// own gravity, slows by drag, and takes its colour from a key list over its
// life. Game code may also emit a number of particles at any point.
//
// Particles never touch play: the emitter has a generator of its own seeded
// from data (never the shared host::Random), no colliders, and nothing reads
// its state but the renderer. The same seed and the same calls give the same
// particles on every machine.

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <vector>

#include "host/data/AnimationCurve.h"
#include "host/render/Renderer.h"

namespace host {

struct CameraView;

// A closed range of values a particle draws from, uniformly.
struct ParticleRange {
    float min = 1;
    float max = 1;
};

// A number of particles sent at once, `time` seconds after Play.
struct ParticleBurst {
    float time = 0;
    int32_t count = 10;
};

// The colour at `time` of a particle's life (0 born, 1 gone); keys in between blend linearly.
struct ParticleColourKey {
    float time = 0;
    Color color = Color::White();
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;  // degrees about the view axis
    float spin = 0;      // degrees per second
    Color tint = Color::White();
};

// A triangle ready for the world renderer's queue.
struct ParticleTriangle {
    SDL_Vertex v[3];
    float depth;
};

// The emitter's own generator: xorshift32 over a seed that is never zero.
class ParticleRandom {
public:
    explicit ParticleRandom(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) { m_state = seed ? seed : 0x9E3779B9u; }
    uint32_t Next();
    // In [0, 1).
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float min, float max) { return min + (max - min) * Value(); }
    uint32_t State() const { return m_state; }

private:
    uint32_t m_state = 1;
};

class ParticleSystem : public Renderer {
public:
    // At most this many particles live in one emitter, so that data cannot ask for unbounded work.
    static constexpr int32_t kMaxParticlesLimit = 65536;

    // Starts emitting from the emitter's position: the bursts due at time 0 go at once,
    // the rest and the stream follow.
    void Play();
    // The same from `position` (world) instead, as if the emitter stood there.
    void PlayAt(Vector3 position);
    // Ends emission; particles already out live on.
    void Stop();
    // Removes every particle (emission goes on if playing).
    void Clear();
    bool IsPlaying() const { return m_playing; }
    // Sends `count` particles from where the emitter plays (its position unless PlayAt moved it).
    void Emit(int32_t count);
    // Sends `count` particles from `position` (world), as if the emitter stood there.
    void EmitAt(int32_t count, Vector3 position);
    // Advances particles and emission by `dt` seconds (the frame step does this with game time).
    void Simulate(float dt);
    // Back to the seeded start: no particles, the generator reseeded, not playing.
    void Reset();

    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    // The colour over life at `t` (0..1) times a particle's tint is what is drawn.
    Color ColourOverLife(float t) const;
    // The size over life factor at `t` (0..1); 1 without a curve.
    float SizeOverLife(float t) const;

    // Checks every field, logs each bad one (object path, field, what was expected) and
    // puts something usable in its place. False when anything was mended. Run on creation.
    bool Validate();

    // Camera-facing quads of the live particles in `view`, two triangles each, all at one
    // depth (their mean), so they stay one run of plain colour in the sorted frame.
    const std::vector<ParticleTriangle>& Triangles(const CameraView& view) const;

    bool WorldBounds(Vector3& centre, float& radius) const override;
    Color AnimatedColour() const override { return m_tint; }
    void SetAnimatedColour(const Color& colour) override { m_tint = colour; }

    // Settings, as scene files name them.
    int32_t Seed() const { return m_seed; }
    void SetSeed(int32_t seed);
    int32_t MaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int32_t max) { m_maxParticles = max; }
    void SetEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    void SetDuration(float seconds) { m_duration = seconds; }
    void SetBursts(std::vector<ParticleBurst> bursts) { m_bursts = std::move(bursts); }
    void SetLifetime(ParticleRange r) { m_lifetime = r; }
    void SetSpeed(ParticleRange r) { m_speed = r; }
    void SetSize(ParticleRange r) { m_size = r; }
    void SetSpin(ParticleRange r) { m_spin = r; }
    void SetDirection(Vector3 d) { m_direction = d; }
    void SetSpreadAngle(float degrees) { m_spreadAngle = degrees; }
    void SetShapeRadius(float r) { m_shapeRadius = r; }
    void SetGravity(Vector3 g) { m_gravity = g; }
    void SetDrag(float perSecond) { m_drag = perSecond; }
    void SetStartColors(std::vector<Color> colours) { m_startColors = std::move(colours); }
    void SetColorOverLife(std::vector<ParticleColourKey> keys) {
        m_colorOverLife = std::move(keys);
    }
    void SetSizeOverLife(AnimationCurve curve) { m_sizeOverLife = std::move(curve); }
    void SetPlayOnStart(bool play) { m_playOnStart = play; }

    static void Reflect(TypeBuilder<ParticleSystem>& type);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void StartPlaying();
    void Spawn(Vector3 origin);
    void EmitDue(float from, float to);

    // Data.
    int32_t m_seed = 1;
    int32_t m_maxParticles = 256;
    bool m_playOnStart = false;
    float m_emissionRate = 0;  // particles per second while playing
    float m_duration = 0;      // seconds of the stream after Play; 0 or less: until Stop
    std::vector<ParticleBurst> m_bursts;
    ParticleRange m_lifetime{1, 1};
    ParticleRange m_speed{1, 1};
    ParticleRange m_size{0.2f, 0.2f};
    ParticleRange m_spin{0, 0};
    Vector3 m_direction{0, 1, 0};
    float m_spreadAngle = 360;  // degrees of the cone about the direction, in the x-y plane
    float m_shapeRadius = 0;    // particles start within this disc about the origin
    Vector3 m_gravity{0, 0, 0};
    float m_drag = 0;  // fraction of speed lost per second (exponential)
    std::vector<Color> m_startColors;
    std::vector<ParticleColourKey> m_colorOverLife;
    AnimationCurve m_sizeOverLife;

    // State.
    ParticleRandom m_random;
    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_playTime = 0;
    float m_streamCarry = 0;  // fraction of a particle owed by the stream
    bool m_placed = false;    // playing from m_origin rather than the transform
    Vector3 m_origin;
    Color m_tint = Color::White();
    mutable std::vector<ParticleTriangle> m_triangles;
};

// Registers the particle types with the reflection (from RegisterRenderTypes).
void RegisterParticleTypes();

}  // namespace host
