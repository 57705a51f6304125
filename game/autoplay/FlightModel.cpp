#include "game/autoplay/FlightModel.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

namespace {

host::Bounds Shifted(const host::Bounds& b, host::Vector3 centre) {
    host::Bounds out = b;
    out.center = centre;
    return out;
}

host::Bounds Union(const host::Bounds& a, const host::Bounds& b) {
    const host::Vector3 p = a.Min(), q = b.Min(), r = a.Max(), t = b.Max();
    const host::Vector3 lo{std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)};
    const host::Vector3 hi{std::max(r.x, t.x), std::max(r.y, t.y), std::max(r.z, t.z)};
    return host::Bounds((lo + hi) * 0.5f, hi - lo);
}

host::Bounds Inflated(host::Vector3 centre, host::Vector3 extents, float margin) {
    return host::Bounds(centre, (extents + host::Vector3{margin, margin, margin}) * 2.0f);
}

// Planar overlap: z is carried, not simulated.
bool Overlaps(const host::Bounds& a, const host::Bounds& b) {
    const host::Vector3 p = a.Min(), q = a.Max(), r = b.Min(), s = b.Max();
    return p.x < s.x && r.x < q.x && p.y < s.y && r.y < q.y;
}

// Doors that close under the animal sweep the whole gap for this long after their trigger.
constexpr float kCloseSlack = 0.05f;

}  // namespace

float PathMotion::Length() const {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += (points[i] - points[i - 1]).Magnitude();
    if (closed && points.size() > 1)
        length += (points.front() - points.back()).Magnitude();
    return length;
}

host::Vector3 PathMotion::PointAt(float d) const {
    if (points.empty())
        return {};
    float walked = 0;
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const host::Vector3 a = points[i];
        const host::Vector3 b = points[(i + 1) % points.size()];
        const float len = (b - a).Magnitude();
        if (d <= walked + len || i + 1 == segments) {
            const float t = len > 0 ? std::clamp((d - walked) / len, 0.0f, 1.0f) : 0.0f;
            return host::Vector3::Lerp(a, b, t);
        }
        walked += len;
    }
    return points.back();
}

host::Vector3 PathMotion::CentreAfter(float t) const {
    const float length = Length();
    if (length <= 0 || speed <= 0)
        return PointAt(distance) + offset;
    float d;
    if (pingPong) {
        // Unfold the back-and-forth run onto one line of twice the length.
        const float unfolded = forward ? distance : 2 * length - distance;
        const float u = std::fmod(unfolded + speed * t, 2 * length);
        d = u <= length ? u : 2 * length - u;
    } else {
        d = std::fmod(distance + speed * t, length);
    }
    return PointAt(d) + offset;
}

host::Bounds BoxAt(const Obstacle& o, float t, const std::vector<float>& enteredAt,
                   const std::vector<GateTrigger>& gates) {
    switch (o.motion) {
        case Obstacle::Motion::Still:
            return o.now;
        case Obstacle::Motion::Path:
            return Shifted(o.now, o.path.CentreAfter(t));
        case Obstacle::Motion::Door: {
            const DoorMotion& d = o.door;
            const bool known = d.gate >= 0 && static_cast<size_t>(d.gate) < gates.size();
            const float entered = known ? enteredAt[static_cast<size_t>(d.gate)] : -1.0f;
            if (entered >= 0 && t >= entered) {
                const float closing = gates[static_cast<size_t>(d.gate)].closeTime + kCloseSlack;
                return t < entered + closing ? Union(d.open, d.closed) : d.closed;
            }
            if (!d.scheduled)
                return o.now;
            for (const Window& w : d.openWindows)
                if (t >= w.from && t <= w.to)
                    return d.open;
            return Union(d.open, d.closed);
        }
    }
    return o.now;
}

FlightResult SimulateFlight(const FlightQuery& q) {
    FlightResult result;
    std::vector<float> entered(q.gates.size(), -1.0f);
    const float x = q.animalCentre.x, z = q.animalCentre.z;
    const host::Vector3 ext = q.animalExtents;
    const float startBottom = q.animalCentre.y - ext.y;
    float y = q.animalCentre.y, vy = q.launchSpeed;
    result.apexY = y;
    float s = q.firstStepTime;
    while (s <= q.launchTime + 1e-5f)
        s += q.step;
    for (; s < q.launchTime + 4.0f; s += q.step) {
        vy -= q.gravity * q.step;
        y += vy * q.step;
        result.apexY = std::max(result.apexY, y);
        result.endTime = s;
        const host::Vector3 c{x, y, z};
        const host::Bounds tight = Inflated(c, ext, 0.0f);
        for (size_t i = 0; i < q.gates.size(); ++i)
            if (q.gates[i].armed && entered[i] < 0 && Overlaps(tight, q.gates[i].volume))
                entered[i] = s;
        const float t = s + q.timeShift;
        for (const Obstacle& o : q.obstacles) {
            const host::Bounds box =
                BoxAt(o, o.motion == Obstacle::Motion::Still ? s : t, entered, q.gates);
            const bool unscheduled = o.motion == Obstacle::Motion::Still ||
                                     (o.motion == Obstacle::Motion::Door && !o.door.scheduled &&
                                      (o.door.gate < 0 || entered[o.door.gate] < 0));
            // What the animal stands on does not count.
            if (o.kind == Obstacle::Kind::Solid && unscheduled &&
                o.now.Max().y <= startBottom + 0.05f)
                continue;
            if (o.kind == Obstacle::Kind::Hazard) {
                if (Overlaps(Inflated(c, ext, q.hazardMargin), box)) {
                    result.outcome = FlightOutcome::Dies;
                    return result;
                }
                continue;
            }
            const bool door = o.motion == Obstacle::Motion::Door && o.door.gate >= 0;
            const float doorEntered = door ? entered[o.door.gate] : -1.0f;
            const bool sweeping =
                doorEntered >= 0 && t < doorEntered + q.gates[o.door.gate].closeTime + kCloseSlack;
            const bool below = box.center.y < y;
            if (!below || sweeping) {
                if (Overlaps(Inflated(c, ext, q.solidMargin), box)) {
                    result.outcome = FlightOutcome::Dies;
                    return result;
                }
                continue;
            }
            if (vy < 0 && Overlaps(Inflated(c, ext, 0.02f), box)) {
                const bool onTarget = door && doorEntered >= 0 && q.gates[o.door.gate].target;
                result.outcome = onTarget ? FlightOutcome::Lands : FlightOutcome::FallsBack;
                return result;
            }
        }
        if (vy < 0 && y < q.animalCentre.y - 1.0f)
            break;
    }
    result.outcome = FlightOutcome::FallsBack;
    return result;
}

}  // namespace autoplay
