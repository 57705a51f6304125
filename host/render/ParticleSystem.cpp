/*
 * Simulates a particle effect on the CPU and turns the live particles into screen triangles.
 * OnCreate mends the fields and resets the state, Play or PlayAt starts the clock, and OnUpdate
 * passes the frame time to Simulate, which moves, removes and then emits particles. Emission from
 * bursts, the stream and direct calls ends in EmitAt, which enforces the particle limit, and
 * Spawn, which draws a particle's properties from one seeded generator. WorldBounds and Triangles
 * read the resulting particle list.
 */
#include "host/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"

namespace host {

namespace {

// Walks up to the root and puts each parent's name in front, giving for example
// "Level/Torch/Sparks" in quotes.
std::string PathOf(const GameObject& object) {
    std::string path = object.GetName();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().GetName() + "/" + path;
    return "\"" + path + "\"";
}

std::string Number(float v) {
    std::string s = std::to_string(v);
    // std::to_string writes six decimals, so 0.200000 becomes 0.2, and 3.000000 becomes "3." and
    // then loses its point. "inf" and "nan" pass unchanged.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Fields are mended in place; each mend is one error line naming the field.
class FieldCheck {
public:
    explicit FieldCheck(const ParticleSystem& system) : m_system(system) {}
    void Fail(const char* field, const std::string& what) {
        Log::Error("ParticleSystem of " + PathOf(m_system.GetGameObject()) + ": field \"" + field +
                       "\" " + what,
                   &m_system);
        m_ok = false;
    }
    // A range of finite values at or above `lowest` (exclusive when `positive`), min <= max.
    void Range(const char* field, ParticleRange& r, float lowest, bool positive, float fallback) {
        // With `positive`, the limit itself is refused too: a lifetime of [0, 2] fails and becomes
        // [1, 1], while a speed of [0, 2] is kept.
        auto bad = [&](float v) {
            return !std::isfinite(v) || v < lowest || (positive && v <= lowest);
        };
        if (bad(r.min) || bad(r.max)) {
            Fail(field, "is [" + Number(r.min) + ", " + Number(r.max) +
                            "], expected finite values " + (positive ? "above " : "of at least ") +
                            Number(lowest) + "; " + Number(fallback) + " used");
            r = {fallback, fallback};
        } else if (r.min > r.max) {
            // Reached only when both ends are valid, so swapping is enough: [3, 1] becomes [1, 3].
            Fail(field, "has min " + Number(r.min) + " above max " + Number(r.max) + "; swapped");
            std::swap(r.min, r.max);
        }
    }
    // A finite value at or above `lowest`.
    void AtLeast(const char* field, float& v, float lowest, float fallback) {
        if (!std::isfinite(v) || v < lowest) {
            Fail(field, "is " + Number(v) + ", expected a finite number of at least " +
                            Number(lowest) + "; " + Number(fallback) + " used");
            v = fallback;
        }
    }
    bool Ok() const { return m_ok; }

private:
    const ParticleSystem& m_system;
    // Cleared by the first Fail and not set again, so Ok() tells whether the whole pass was free
    // of mends.
    bool m_ok = true;
};

}  // namespace

// A xorshift step: a state of 1 gives 270369. Zero maps to itself and would repeat forever, so the
// state must start non-zero; from there it cannot reach zero.
uint32_t ParticleRandom::Next() {
    uint32_t x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& type) {
    type.Field("seed", &ParticleSystem::m_seed)
        .Field("maxParticles", &ParticleSystem::m_maxParticles)
        .Field("playOnStart", &ParticleSystem::m_playOnStart)
        .Field("emissionRate", &ParticleSystem::m_emissionRate)
        .Field("duration", &ParticleSystem::m_duration)
        .Field("bursts", &ParticleSystem::m_bursts)
        .Field("lifetime", &ParticleSystem::m_lifetime)
        .Field("speed", &ParticleSystem::m_speed)
        .Field("size", &ParticleSystem::m_size)
        .Field("spin", &ParticleSystem::m_spin)
        .Field("direction", &ParticleSystem::m_direction)
        .Field("spreadAngle", &ParticleSystem::m_spreadAngle)
        .Field("shapeRadius", &ParticleSystem::m_shapeRadius)
        .Field("gravity", &ParticleSystem::m_gravity)
        .Field("drag", &ParticleSystem::m_drag)
        .Field("startColors", &ParticleSystem::m_startColors)
        .Field("colorOverLife", &ParticleSystem::m_colorOverLife)
        .Field("sizeOverLife", &ParticleSystem::m_sizeOverLife)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Emit", &ParticleSystem::Emit);
}

void RegisterParticleTypes() {
    RegisterRecord<ParticleRange>("ParticleRange")
        .Field("min", &ParticleRange::min)
        .Field("max", &ParticleRange::max);
    RegisterRecord<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count);
    RegisterRecord<ParticleColourKey>("ParticleColourKey")
        .Field("time", &ParticleColourKey::time)
        .Field("color", &ParticleColourKey::color);
    RegisterComponent<ParticleSystem>("ParticleSystem");
}

// Validation comes first, so the reset and all later emission work with mended fields.
void ParticleSystem::OnCreate() {
    Validate();
    Reset();
}

void ParticleSystem::OnStart() {
    if (m_playOnStart)
        Play();
}

void ParticleSystem::OnUpdate() {
    Simulate(Time::DeltaTime());
}

// Mends the fields in place and returns true only when nothing had to change. Later code relies on
// the results without checking again, for example when Triangles divides by the lifetime.
bool ParticleSystem::Validate() {
    FieldCheck check(*this);
    // Must precede the burst loop, which clamps counts to this value: with a limit of 50, a burst
    // of 80 becomes 50.
    if (m_maxParticles < 1 || m_maxParticles > kMaxParticlesLimit) {
        check.Fail("maxParticles", "is " + std::to_string(m_maxParticles) + ", expected 1 to " +
                                       std::to_string(kMaxParticlesLimit) + "; clamped");
        m_maxParticles = std::clamp(m_maxParticles, 1, kMaxParticlesLimit);
    }
    check.AtLeast("emissionRate", m_emissionRate, 0, 0);
    // A negative duration is let through and acts like 0, since the code that uses it tests for
    // above 0.
    if (!std::isfinite(m_duration)) {
        check.Fail("duration", "is not a finite number; 0 (until stopped) used");
        m_duration = 0;
    }
    for (size_t i = 0; i < m_bursts.size(); ++i) {
        ParticleBurst& b = m_bursts[i];
        const std::string where = "[" + std::to_string(i) + "]";
        if (!std::isfinite(b.time) || b.time < 0) {
            check.Fail("bursts", where + " has time " + Number(b.time) +
                                     ", expected a finite time of 0 or more; 0 used");
            b.time = 0;
        }
        if (b.count < 0 || b.count > m_maxParticles) {
            check.Fail("bursts", where + " has count " + std::to_string(b.count) +
                                     ", expected 0 to " + std::to_string(m_maxParticles) +
                                     " (maxParticles); clamped");
            b.count = std::clamp(b.count, 0, m_maxParticles);
        }
    }
    check.Range("lifetime", m_lifetime, 0, true, 1);
    check.Range("speed", m_speed, 0, false, 0);
    check.Range("size", m_size, 0, false, 0.2f);
    // Spin has no lower limit, as negative values turn the other way, so it is checked here and
    // not by Range.
    if (!std::isfinite(m_spin.min) || !std::isfinite(m_spin.max)) {
        check.Fail("spin", "expected finite degrees per second; 0 used");
        m_spin = {0, 0};
    } else if (m_spin.min > m_spin.max) {
        check.Fail("spin", "has min " + Number(m_spin.min) + " above max " + Number(m_spin.max) +
                               "; swapped");
        std::swap(m_spin.min, m_spin.max);
    }
    if (!std::isfinite(m_spreadAngle) || m_spreadAngle < 0 || m_spreadAngle > 360) {
        check.Fail("spreadAngle", "is " + Number(m_spreadAngle) + ", expected 0 to 360 degrees; " +
                                      (std::isfinite(m_spreadAngle) ? "clamped" : "360 used"));
        m_spreadAngle =
            std::isfinite(m_spreadAngle) ? std::clamp(m_spreadAngle, 0.0f, 360.0f) : 360;
    }
    check.AtLeast("shapeRadius", m_shapeRadius, 0, 0);
    check.AtLeast("drag", m_drag, 0, 0);
    const Vector3 d = m_direction;
    // Spawn takes the launch angle from x and y alone, so z is not checked, and a direction purely
    // along z would leave no angle.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || (d.x == 0 && d.y == 0)) {
        check.Fail("direction", "expected a finite direction with an x or y part; [0, 1, 0] used");
        m_direction = {0, 1, 0};
    }
    if (!std::isfinite(m_gravity.x) || !std::isfinite(m_gravity.y) || !std::isfinite(m_gravity.z)) {
        check.Fail("gravity", "expected a finite acceleration; none used");
        m_gravity = {0, 0, 0};
    }
    float previous = 0;
    for (size_t i = 0; i < m_colorOverLife.size(); ++i) {
        const float t = m_colorOverLife[i].time;
        // Equal times are accepted and make a hard colour step. With times 0, 0.8, 0.5 the third
        // key fails, and the list becomes 0, 0.5, 0.8.
        if (!std::isfinite(t) || t < previous || t > 1) {
            check.Fail("colorOverLife",
                       "[" + std::to_string(i) + "] has time " + Number(t) +
                           ", expected times from 0 to 1 in rising order; the keys are sorted and "
                           "clamped");
            // Non-finite times are replaced before sorting, because NaN would break the ordering
            // that the sort depends on. The stable sort keeps keys of equal time in file order.
            for (ParticleColourKey& k : m_colorOverLife)
                k.time = std::isfinite(k.time) ? Mathf::Clamp01(k.time) : 0.0f;
            std::stable_sort(m_colorOverLife.begin(), m_colorOverLife.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
            // The whole list is mended by now, so going on would only check it again.
            break;
        }
        previous = t;
    }
    return check.Ok();
}

// Restarts the random sequence at once; live particles and the play clock are left alone.
void ParticleSystem::SetSeed(int32_t seed) {
    m_seed = seed;
    m_random.Seed(static_cast<uint32_t>(seed));
}

// Reseeding from m_seed makes the next run repeat the previous one, given the same fields, calls
// and time steps.
void ParticleSystem::Reset() {
    m_random.Seed(static_cast<uint32_t>(m_seed));
    m_particles.clear();
    m_playing = false;
    m_playTime = 0;
    m_streamCarry = 0;
    m_placed = false;
}

void ParticleSystem::PlayAt(Vector3 position) {
    StartPlaying();
    // Set before the bursts below, because Emit reads m_placed to choose between this fixed point
    // and the transform.
    m_placed = true;
    m_origin = position;
    for (const ParticleBurst& b : m_bursts) {
        // Bursts at time 0 are fired here because EmitDue leaves out the start of its interval and
        // would miss them.
        if (b.time <= 0)
            Emit(b.count);
    }
}

void ParticleSystem::Play() {
    // From here on Emit follows the transform again, even after an earlier PlayAt.
    m_placed = false;
    StartPlaying();
    for (const ParticleBurst& b : m_bursts) {
        if (b.time <= 0)
            Emit(b.count);
    }
}

// Particles from an earlier run stay alive and still count towards the limit; only the clock and
// the stream's fraction restart.
void ParticleSystem::StartPlaying() {
    m_playing = true;
    m_playTime = 0;
    m_streamCarry = 0;
}

// Emission ends, but Simulate goes on moving and ageing the particles that are left.
void ParticleSystem::Stop() {
    m_playing = false;
}

void ParticleSystem::Clear() {
    m_particles.clear();
}

void ParticleSystem::Emit(int32_t count) {
    EmitAt(count, m_placed ? m_origin : GetTransform().Position());
}

void ParticleSystem::EmitAt(int32_t count, Vector3 position) {
    const int32_t room = m_maxParticles - ParticleCount();
    // What does not fit is dropped, not postponed: with a limit of 50 and 45 alive, a request for
    // 10 spawns 5. A negative count spawns none.
    count = std::min(count, room);
    for (int32_t i = 0; i < count; ++i)
        Spawn(position);
}

// The order of the draws is part of the result: moving, adding or removing one changes how an
// effect looks for a given seed. Direction is used as a world direction, so the object's rotation
// plays no part.
void ParticleSystem::Spawn(Vector3 origin) {
    Particle p;
    // Every draw is made whether or not a range is empty, so one setting never shifts
    // the sequence another one sees.
    const float angle = std::atan2(m_direction.y, m_direction.x) +
                        (m_random.Value() - 0.5f) * m_spreadAngle * Mathf::DEG2RAD;
    const float speed = m_random.Range(m_speed.min, m_speed.max);
    const float where = m_random.Value() * 2 * Mathf::PI;
    // The square root spreads particles evenly over the disc instead of crowding its centre: a
    // draw of 0.25 lands at half the radius, which encloses a quarter of the area.
    const float reach = m_shapeRadius * std::sqrt(m_random.Value());
    p.lifetime = m_random.Range(m_lifetime.min, m_lifetime.max);
    p.size = m_random.Range(m_size.min, m_size.max);
    p.spin = m_random.Range(m_spin.min, m_spin.max);
    p.rotation = m_random.Value() * 360;
    // Drawn even without start colours, for the same reason as above.
    const uint32_t pick = m_random.Next();
    if (!m_startColors.empty())
        p.tint = m_startColors[pick % m_startColors.size()];
    p.position = origin + Vector3{std::cos(where) * reach, std::sin(where) * reach, 0};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
    m_particles.push_back(p);
}

void ParticleSystem::EmitDue(float from, float to) {
    for (const ParticleBurst& b : m_bursts) {
        // The interval is open at `from` and closed at `to`, so a burst on the border of two steps
        // fires in the first and not again in the second.
        if (b.time > from && b.time <= to)
            Emit(b.count);
    }
    // The stream stops exactly at the duration: with a duration of 1, a step from 0.9 to 1.1 emits
    // for 0.1 seconds.
    const float streamEnd = m_duration > 0 ? std::min(to, m_duration) : to;
    if (m_emissionRate > 0 && streamEnd > from) {
        // The fraction is carried over so that low rates still emit. At 10 per second and steps of
        // 0.016 s, 0.16 is added per step; the seventh reaches 1.12, emits one and keeps 0.12.
        m_streamCarry += m_emissionRate * (streamEnd - from);
        // The cap keeps the value within int32_t, as converting a float beyond that range is
        // undefined.
        const auto whole = static_cast<int32_t>(std::min(m_streamCarry, 1e6f));
        m_streamCarry -= static_cast<float>(whole);
        Emit(whole);
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0))
        return;
    // Exponential decay makes drag independent of the frame rate: with a drag of 1, two steps of
    // 0.5 s slow a particle as much as one step of 1 s, to about 0.37.
    const float keep = m_drag > 0 ? std::exp(-m_drag * dt) : 1.0f;
    for (Particle& p : m_particles) {
        p.age += dt;
        // Velocity is updated before position, so the new speed already moves the particle in this
        // step.
        p.velocity = (p.velocity + m_gravity * dt) * keep;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Removal comes before emission so that expired particles free their room first. It also keeps
    // age / lifetime below 1 when drawing.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (m_playing) {
        const float from = m_playTime;
        m_playTime += dt;
        // New particles are emitted after the movement loop, so they stay at their spawn point
        // until the next step.
        EmitDue(from, m_playTime);
        if (m_duration > 0 && m_playTime >= m_duration) {
            bool burstsLeft = false;
            for (const ParticleBurst& b : m_bursts)
                burstsLeft = burstsLeft || b.time > m_playTime;
            // Bursts later than the duration keep the system playing: with a duration of 1 and a
            // burst at 2, it stops in the step that fires that burst.
            m_playing = burstsLeft;
        }
    }
}

Color ParticleSystem::ColourOverLife(float t) const {
    if (m_colorOverLife.empty())
        return Color::White();
    t = Mathf::Clamp01(t);
    if (t <= m_colorOverLife.front().time)
        return m_colorOverLife.front().color;
    for (size_t i = 1; i < m_colorOverLife.size(); ++i) {
        const ParticleColourKey& a = m_colorOverLife[i - 1];
        const ParticleColourKey& b = m_colorOverLife[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return m_colorOverLife.back().color;
}

// Without a curve the size stays constant; negative curve values become 0, and Triangles then
// skips the particle.
float ParticleSystem::SizeOverLife(float t) const {
    return m_sizeOverLife.Length() == 0
               ? 1.0f
               : std::max(0.0f, m_sizeOverLife.Evaluate(Mathf::Clamp01(t)));
}

bool ParticleSystem::WorldBounds(Vector3& centre, float& radius) const {
    if (m_particles.empty())
        return false;
    Vector3 lo = m_particles[0].position, hi = lo;
    float biggest = 0;
    for (const Particle& p : m_particles) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y),
              std::min(lo.z, p.position.z)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y),
              std::max(hi.z, p.position.z)};
        biggest = std::max(biggest, p.size);
    }
    // Starts at 1, so the curve's keys can enlarge the bounds but not shrink them.
    float grow = 1;
    for (const Keyframe& k : m_sizeOverLife.Keys())
        grow = std::max(grow, std::fabs(k.value));
    centre = (lo + hi) * 0.5f;
    // Half the quad's diagonal covers any roll.
    radius = (hi - lo).Magnitude() * 0.5f + biggest * grow * 0.7072f;
    return true;
}

// Refills one member buffer per call, so the returned reference shows the new contents after the
// next call. Gradient, start colour and the system's tint are multiplied per channel.
const std::vector<ParticleTriangle>& ParticleSystem::Triangles(const CameraView& view) const {
    m_triangles.clear();
    float depthSum = 0;
    int depthCount = 0;
    for (const Particle& p : m_particles) {
        const Vector3 centre = view.ToView(p.position);
        // Judged by the centre alone, so a quad is kept or dropped whole.
        if (centre.z < view.nearClip || centre.z > view.farClip)
            continue;
        const float life = p.age / p.lifetime;
        Color colour = ColourOverLife(life);
        colour = {colour.r * p.tint.r * m_tint.r, colour.g * p.tint.g * m_tint.g,
                  colour.b * p.tint.b * m_tint.b, colour.a * p.tint.a * m_tint.a};
        const float half = 0.5f * p.size * SizeOverLife(life);
        // Invisible particles are skipped before the depth sum and do not affect the mean.
        if (colour.a <= 0 || half <= 0)
            continue;
        const float roll = p.rotation * Mathf::DEG2RAD;
        // Cosine and sine already include the half size, so `right` and `up` reach from the centre
        // to the edges. They lie in the view's x-y plane, which makes the quad face the camera.
        const float c = std::cos(roll) * half, s = std::sin(roll) * half;
        const Vector3 right{c, s, 0}, up{-s, c, 0};
        const Vector3 corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                                    centre - right + up};
        const SDL_Color sc = ToSdlColor(colour);
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const Vector2 q = view.ToScreen(corners[i]);
            v[i] = {{q.x, q.y}, sc, {0, 0}};
        }
        // The two triangles share the diagonal from corner 0 to corner 2. Their depth is a
        // placeholder until the mean is known.
        m_triangles.push_back({{v[0], v[1], v[2]}, 0});
        m_triangles.push_back({{v[0], v[2], v[3]}, 0});
        depthSum += centre.z;
        ++depthCount;
    }
    // The whole system gets one depth, so comparing depths cannot separate its triangles: centres
    // at 4 and 6 both get 5.
    const float depth = depthCount > 0 ? depthSum / static_cast<float>(depthCount) : 0.0f;
    for (ParticleTriangle& t : m_triangles)
        t.depth = depth;
    return m_triangles;
}

}  // namespace host
