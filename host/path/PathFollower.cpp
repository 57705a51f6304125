/*
 * Turns seconds of play into a local position on a chain of straight segments. Rebuild measures
 * the points into a table of running lengths, DistanceAfter maps time to a distance through speed,
 * loop mode and easing, and PointAt looks that distance up in the table. OnUpdate runs this chain
 * while playing, and Restart runs it for time zero. Code that changes m_points or m_closed has to
 * call Rebuild before the next lookup, because PointAt uses the table's indices on the points.
 */
#include "host/path/PathFollower.h"

#include <cmath>
#include <string>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"

namespace host {

namespace {

std::string PathOf(const GameObject& object) {
    std::string path = object.GetName();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().GetName() + "/" + path;
    return "\"" + path + "\"";
}

}  // namespace

void PathFollower::Reflect(TypeBuilder<PathFollower>& type) {
    type.Field("points", &PathFollower::m_points)
        .Field("closed", &PathFollower::m_closed)
        .Field("speed", &PathFollower::m_speed)
        .Field("mode", &PathFollower::m_mode)
        .Field("easing", &PathFollower::m_easing)
        .Field("startOffset", &PathFollower::m_startOffset)
        .Field("playOnStart", &PathFollower::m_playOnStart)
        .Method("Play", &PathFollower::Play)
        .Method("Stop", &PathFollower::Stop);
}

void PathFollower::OnCreate() {
    // The comparison is negated so that NaN, which fails every comparison, is caught along with
    // negative speeds.
    if (!(m_speed >= 0.0f) || !std::isfinite(m_speed)) {
        Log::Error("PathFollower of " + PathOf(GetGameObject()) + ": field \"speed\" is " +
                       std::to_string(m_speed) + ", expected a finite speed of 0 or more",
                   this);
        m_speed = 0;
    }
    if (!(m_startOffset >= 0.0f && m_startOffset <= 1.0f)) {
        Log::Error("PathFollower of " + PathOf(GetGameObject()) +
                       ": field \"startOffset\" is outside 0..1; clamped",
                   this);
        // An offset of 1.5 becomes 1, while NaN and both infinities become 0.
        m_startOffset = std::isfinite(m_startOffset) ? Mathf::Clamp01(m_startOffset) : 0.0f;
    }
    Rebuild();
    if (!m_valid) {
        Log::Error("PathFollower of " + PathOf(GetGameObject()) + ": field \"points\" holds " +
                       std::to_string(m_points.size()) +
                       " points, expected at least 2; it stays still",
                   this);
    }
    // Restart needs the lengths from Rebuild to place the object, and it clears m_playing, so Play
    // has to come after it.
    Restart();
    if (m_playOnStart)
        Play();
}

void PathFollower::SetPoints(std::vector<Vector3> points) {
    m_points = std::move(points);
    Rebuild();
}

void PathFollower::SetClosed(bool closed) {
    m_closed = closed;
    Rebuild();
}

void PathFollower::SetSpeed(float unitsPerSecond) {
    if (!(unitsPerSecond >= 0.0f) || !std::isfinite(unitsPerSecond)) {
        Log::Error("PathFollower: speed " + std::to_string(unitsPerSecond) +
                       " refused, expected a finite speed of 0 or more",
                   this);
        unitsPerSecond = 0;
    }
    // Keep the object where it is: the new speed applies from here on.
    const float lap = m_speed > 0 ? m_length / m_speed : 0;
    const float newLap = unitsPerSecond > 0 ? m_length / unitsPerSecond : 0;
    // Scaling the clock by the ratio of lap times keeps the fraction of the lap: on a length of
    // 10, 3 s at speed 2 is 6 units, and at speed 4 the clock becomes 1.5 s, still 6 units.
    if (lap > 0 && newLap > 0)
        m_elapsed *= newLap / lap;
    m_speed = unitsPerSecond;
}

void PathFollower::Rebuild() {
    m_cumulative.clear();
    m_length = 0;
    m_valid = m_points.size() >= 2;
    if (!m_valid)
        return;
    m_cumulative.push_back(0);
    for (size_t i = 1; i < m_points.size(); ++i) {
        m_length += Vector3::Distance(m_points[i - 1], m_points[i]);
        m_cumulative.push_back(m_length);
    }
    // The closing segment makes the table one entry longer than the points: (0,0), (4,0), (4,3)
    // give 0, 4, 7 when open and 0, 4, 7, 12 when closed.
    if (m_closed) {
        m_length += Vector3::Distance(m_points.back(), m_points.front());
        m_cumulative.push_back(m_length);
    }
}

Vector3 PathFollower::PointAt(float distance) const {
    if (m_points.empty())
        return GetTransform().LocalPosition();
    if (!m_valid || m_length <= 0)
        return m_points.front();
    distance = Mathf::Clamp(distance, 0.0f, m_length);
    for (size_t i = 1; i < m_cumulative.size(); ++i) {
        if (distance <= m_cumulative[i] || i + 1 == m_cumulative.size()) {
            const Vector3 a = m_points[i - 1];
            // Index i equals the point count only on the closing segment, whose end is the first
            // point.
            const Vector3 b = i < m_points.size() ? m_points[i] : m_points.front();
            const float segment = m_cumulative[i] - m_cumulative[i - 1];
            // With entries 0, 4, 7 a distance of 5 falls in the second segment at t = 1/3.
            // Repeated points give a zero-length segment, which must not be divided by.
            const float t = segment > 0 ? (distance - m_cumulative[i - 1]) / segment : 0.0f;
            return Vector3::Lerp(a, b, t);
        }
    }
    return m_points.back();
}

float PathFollower::DistanceAfter(double elapsed) const {
    if (!m_valid || m_length <= 0)
        return 0;
    const auto ease = [this](double x) {
        const float f = static_cast<float>(x);
        return m_easing.Length() > 0 ? Mathf::Clamp01(m_easing.Evaluate(f)) : Mathf::Clamp01(f);
    };
    const double laps = (m_speed > 0 ? elapsed * m_speed / m_length : 0.0) + m_startOffset;
    float fraction;
    if (m_mode == PathLoopMode::PingPong) {
        const double p = std::fmod(laps, 2.0);
        // The way back is eased from its own start and then mirrored: without easing keys, 1.25
        // laps give p = 1.25 and a fraction of 0.75.
        fraction = p <= 1.0 ? ease(p) : 1.0f - ease(p - 1.0);
    } else {
        double whole = 0;
        const double f = std::modf(laps, &whole);
        // A lap that just ended shows its end point, not the next lap's start.
        fraction = (f == 0.0 && whole > 0) ? ease(1.0) : ease(f);
    }
    return fraction * m_length;
}

void PathFollower::Place() {
    // Without this check a path of a single point would still move the object there.
    if (m_valid)
        GetTransform().SetLocalPosition(PointAt(m_distance));
}

void PathFollower::Restart() {
    m_elapsed = 0;
    m_playing = false;
    m_distance = DistanceAfter(0);
    Place();
}

void PathFollower::Play() {
    m_playing = true;
}

void PathFollower::Stop() {
    m_playing = false;
}

void PathFollower::OnUpdate() {
    // A zero speed or length would make the divisions below meaningless, for example when all
    // points coincide.
    if (!m_playing || !m_valid || m_speed <= 0 || m_length <= 0)
        return;
    m_elapsed += Time::DeltaTime();
    // Keep the clock within one period so long runs lose no precision.
    const double lap = m_length / m_speed;
    const double period = m_mode == PathLoopMode::PingPong ? 2 * lap : lap;
    if (m_elapsed > 4 * period)
        m_elapsed = std::fmod(m_elapsed, period) + period;
    m_distance = DistanceAfter(m_elapsed);
    Place();
}

}  // namespace host
