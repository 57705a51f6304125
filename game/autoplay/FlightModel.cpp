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

// A path's segment lengths, worked out once for the many times a flight asks
// where its hazard is (segment i runs from point i to the next, the closing
// segment last).
struct PathTable {
    std::vector<float> segments;
    float length = 0;
};

PathTable TableOf(const PathMotion& p) {
    PathTable table;
    const size_t n = p.points.size();
    if (n == 0)
        return table;
    const size_t segments = p.closed ? n : n - 1;
    table.segments.reserve(segments);
    for (size_t i = 0; i < segments; ++i)
        table.segments.push_back((p.points[(i + 1) % n] - p.points[i]).Magnitude());
    // Summed in point order, the closing segment last.
    for (size_t i = 0; i + 1 < n; ++i)
        table.length += table.segments[i];
    if (p.closed && n > 1)
        table.length += table.segments[n - 1];
    return table;
}

host::Vector3 PointAlong(const PathMotion& p, const PathTable& table, float d) {
    if (p.points.empty())
        return {};
    float walked = 0;
    const size_t segments = table.segments.size();
    for (size_t i = 0; i < segments; ++i) {
        const host::Vector3 a = p.points[i];
        const host::Vector3 b = p.points[(i + 1) % p.points.size()];
        const float len = table.segments[i];
        if (d <= walked + len || i + 1 == segments) {
            const float t = len > 0 ? std::clamp((d - walked) / len, 0.0f, 1.0f) : 0.0f;
            return host::Vector3::Lerp(a, b, t);
        }
        walked += len;
    }
    return p.points.back();
}

host::Vector3 CentreAlong(const PathMotion& p, const PathTable& table, float t) {
    const float length = table.length;
    const float speed = p.speed, distance = p.distance;
    if (length <= 0 || speed <= 0)
        return PointAlong(p, table, distance) + p.offset;
    float d;
    if (p.pingPong) {
        // Unfold the back-and-forth run onto one line of twice the length.
        const float unfolded = p.forward ? distance : 2 * length - distance;
        const float u = std::fmod(unfolded + speed * t, 2 * length);
        d = u <= length ? u : 2 * length - u;
    } else {
        d = std::fmod(distance + speed * t, length);
    }
    return PointAlong(p, table, d) + p.offset;
}

// BoxAt with the path's table at hand (`table` is read for path obstacles only).
host::Bounds BoxAlong(const Obstacle& o, const PathTable* table, float t,
                      const std::vector<float>& enteredAt, const std::vector<GateTrigger>& gates) {
    switch (o.motion) {
        case Obstacle::Motion::Still:
            return o.now;
        case Obstacle::Motion::Path:
            return Shifted(o.now, CentreAlong(o.path, *table, t));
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

}  // namespace

float PathMotion::Length() const {
    return TableOf(*this).length;
}

host::Vector3 PathMotion::PointAt(float d) const {
    return PointAlong(*this, TableOf(*this), d);
}

host::Vector3 PathMotion::CentreAfter(float t) const {
    return CentreAlong(*this, TableOf(*this), t);
}

host::Bounds BoxAt(const Obstacle& o, float t, const std::vector<float>& enteredAt,
                   const std::vector<GateTrigger>& gates) {
    if (o.motion == Obstacle::Motion::Path) {
        const PathTable table = TableOf(o.path);
        return BoxAlong(o, &table, t, enteredAt, gates);
    }
    return BoxAlong(o, nullptr, t, enteredAt, gates);
}

FlightResult SimulateFlight(const FlightQuery& q) {
    FlightResult result;
    std::vector<float> entered(q.gates.size(), -1.0f);
    std::vector<PathTable> tables(q.obstacles.size());
    for (size_t i = 0; i < q.obstacles.size(); ++i) {
        if (q.obstacles[i].motion == Obstacle::Motion::Path)
            tables[i] = TableOf(q.obstacles[i].path);
    }
    // The flight is straight up: what never comes near the animal's column
    // (with the widest margin, and a little to spare for rounding) cannot be met.
    const float column = q.animalCentre.x;
    const float reach =
        q.animalExtents.x + std::max({q.hazardMargin, q.solidMargin, 0.02f}) + 1e-3f;
    std::vector<char> inColumn(q.obstacles.size(), 1);
    for (size_t i = 0; i < q.obstacles.size(); ++i) {
        const Obstacle& o = q.obstacles[i];
        if (o.motion == Obstacle::Motion::Path)
            continue;
        float lo = o.now.Min().x, hi = o.now.Max().x;
        if (o.motion == Obstacle::Motion::Door) {
            lo = std::min({lo, o.door.open.Min().x, o.door.closed.Min().x});
            hi = std::max({hi, o.door.open.Max().x, o.door.closed.Max().x});
        }
        inColumn[i] = lo < column + reach && hi > column - reach;
    }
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
        const host::Bounds hazardBox = Inflated(c, ext, q.hazardMargin);
        const host::Bounds solidBox = Inflated(c, ext, q.solidMargin);
        const host::Bounds landBox = Inflated(c, ext, 0.02f);
        for (size_t oi = 0; oi < q.obstacles.size(); ++oi) {
            if (!inColumn[oi])
                continue;
            const Obstacle& o = q.obstacles[oi];
            const host::Bounds box = BoxAlong(
                o, &tables[oi], o.motion == Obstacle::Motion::Still ? s : t, entered, q.gates);
            const bool unscheduled = o.motion == Obstacle::Motion::Still ||
                                     (o.motion == Obstacle::Motion::Door && !o.door.scheduled &&
                                      (o.door.gate < 0 || entered[o.door.gate] < 0));
            // What the animal stands on does not count.
            if (o.kind == Obstacle::Kind::Solid && unscheduled &&
                o.now.Max().y <= startBottom + 0.05f)
                continue;
            if (o.kind == Obstacle::Kind::Hazard) {
                if (Overlaps(hazardBox, box)) {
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
                if (Overlaps(solidBox, box)) {
                    result.outcome = FlightOutcome::Dies;
                    return result;
                }
                continue;
            }
            if (vy < 0 && Overlaps(landBox, box)) {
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
