#include "game/autoplay/FlightModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

namespace {

// Slack for the rounding of box corners when a box is ruled out by its bounds alone.
float Tolerance(float v) {
    return 1e-3f + 1e-5f * std::fabs(v);
}

}  // namespace

struct FlightForesight::State {
    std::vector<PathTable> tables;  // by obstacle; filled for paths
    std::vector<char> inColumn;     // by obstacle: can come near the animal's column
    // By obstacle: below and above every box it can have (with slack for rounding).
    std::vector<float> lowY, highY;
    std::vector<int> pathSlot;  // by obstacle: its index among the paths, or -1
    size_t paths = 0;
    float reachY = 0;  // the animal's widest half height with any margin
    // The physics step times, as repeated addition of the step makes them.
    std::vector<float> stepTimes;
    // Where each path's box centre is at each step, for one time shift.
    struct Shift {
        float shift = 0;
        std::vector<host::Vector3> centres;  // [step * paths + slot]
        std::vector<char> known;
    };
    std::vector<Shift> shifts;
    // Per flight, kept to spare the allocations.
    std::vector<float> ys, vys;
    size_t first = 0;  // the flight's first step
    std::vector<size_t> near, nearGates;
    std::vector<char> gateNear;  // by gate: in nearGates
    bool mayLand = false;
    std::vector<float> entered;

    // Makes the step times reach past `t`.
    void Cover(float t, float first, float step) {
        if (stepTimes.empty())
            stepTimes.push_back(first);
        while (!(stepTimes.back() > t))
            stepTimes.push_back(stepTimes.back() + step);
    }
    Shift& ShiftFor(float shift) {
        for (Shift& s : shifts)
            if (std::memcmp(&s.shift, &shift, sizeof shift) == 0)
                return s;
        shifts.push_back({shift, {}, {}});
        return shifts.back();
    }
};

FlightForesight::FlightForesight(const FlightQuery& q)
    : m_query(q), m_state(std::make_unique<State>()) {
    State& st = *m_state;
    const size_t n = q.obstacles.size();
    st.tables.resize(n);
    st.inColumn.assign(n, 1);
    st.lowY.assign(n, 0);
    st.highY.assign(n, 0);
    st.pathSlot.assign(n, -1);
    // The flight is straight up: what never comes near the animal's column
    // (with the widest margin, and a little to spare for rounding) cannot be met.
    const float column = q.animalCentre.x;
    const float reach =
        q.animalExtents.x + std::max({q.hazardMargin, q.solidMargin, 0.02f}) + 1e-3f;
    for (size_t i = 0; i < n; ++i) {
        const Obstacle& o = q.obstacles[i];
        host::Vector3 lo = o.now.Min(), hi = o.now.Max();
        auto take = [&](const host::Bounds& b) {
            const host::Vector3 p = b.Min(), r = b.Max();
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), lo.z};
            hi = {std::max(hi.x, r.x), std::max(hi.y, r.y), hi.z};
        };
        if (o.motion == Obstacle::Motion::Door) {
            take(o.door.open);
            take(o.door.closed);
        }
        if (o.motion == Obstacle::Motion::Path) {
            st.tables[i] = TableOf(o.path);
            st.pathSlot[i] = static_cast<int>(st.paths++);
            // The box centre runs between the path's points (the origin when it has none).
            host::Vector3 a = o.path.points.empty() ? host::Vector3{} : o.path.points.front();
            host::Vector3 b = a;
            for (const host::Vector3& p : o.path.points) {
                a = {std::min(a.x, p.x), std::min(a.y, p.y), a.z};
                b = {std::max(b.x, p.x), std::max(b.y, p.y), b.z};
            }
            const host::Vector3 e = o.now.extents;
            lo = {a.x + o.path.offset.x - e.x, a.y + o.path.offset.y - e.y, lo.z};
            hi = {b.x + o.path.offset.x + e.x, b.y + o.path.offset.y + e.y, hi.z};
            lo.x -= Tolerance(lo.x);
            hi.x += Tolerance(hi.x);
        }
        st.inColumn[i] = lo.x < column + reach && hi.x > column - reach;
        st.lowY[i] = lo.y - Tolerance(lo.y);
        st.highY[i] = hi.y + Tolerance(hi.y);
    }
    for (float m : {0.0f, q.hazardMargin, q.solidMargin, 0.02f})
        st.reachY = std::max(st.reachY, Inflated(q.animalCentre, q.animalExtents, m).extents.y);
}

FlightForesight::~FlightForesight() = default;

FlightResult SimulateFlight(const FlightQuery& q) {
    FlightForesight foresight(q);
    return foresight.Simulate(q.launchSpeed, q.launchTime, q.timeShift);
}

FlightResult FlightForesight::Simulate(float launchSpeed, float launchTime, float timeShift) {
    if (!Prepare(launchSpeed, launchTime)) {
        FlightResult result;
        result.apexY = m_query.animalCentre.y;
        return result;
    }
    return Run(timeShift);
}

bool FlightForesight::Lands(float launchSpeed, float launchTime, float timeShift) {
    if (!Prepare(launchSpeed, launchTime) || !m_state->mayLand)
        return false;
    return Run(timeShift).outcome == FlightOutcome::Lands;
}

bool FlightForesight::Prepare(float launchSpeed, float launchTime) {
    const FlightQuery& q = m_query;
    State& st = *m_state;
    // Without a step forward in time there are no steps to take.
    if (!(q.step > 0) || !std::isfinite(launchTime) || !std::isfinite(q.firstStepTime))
        return false;
    // The step times rise, so the flight's first and last steps can be looked up.
    const float from = launchTime + 1e-5f, until = launchTime + 4.0f;
    st.Cover(std::max(from, until), q.firstStepTime, q.step);
    const auto begin = st.stepTimes.begin();
    const size_t first =
        static_cast<size_t>(std::upper_bound(begin, st.stepTimes.end(), from) - begin);
    // One past the final step.
    const size_t last = std::max(
        first, static_cast<size_t>(std::lower_bound(begin, st.stepTimes.end(), until) - begin));
    st.first = first;

    // The heights first: they decide what the flight can meet at all.
    st.ys.clear();
    st.vys.clear();
    float lowest = q.animalCentre.y, highest = q.animalCentre.y;
    {
        float y = q.animalCentre.y, vy = launchSpeed;
        for (size_t j = first; j < last; ++j) {
            vy -= q.gravity * q.step;
            y += vy * q.step;
            st.ys.push_back(y);
            st.vys.push_back(vy);
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            if (vy < 0 && y < q.animalCentre.y - 1.0f)
                break;
        }
    }
    const float below = lowest - st.reachY - Tolerance(lowest);
    const float above = highest + st.reachY + Tolerance(highest);
    // Gates the flight can enter: armed ones that reach its column and heights.
    const float halfWidth = Inflated(q.animalCentre, q.animalExtents, 0.0f).extents.x;
    const float left = q.animalCentre.x - halfWidth - Tolerance(q.animalCentre.x);
    const float right = q.animalCentre.x + halfWidth + Tolerance(q.animalCentre.x);
    st.nearGates.clear();
    st.gateNear.assign(q.gates.size(), 0);
    for (size_t i = 0; i < q.gates.size(); ++i) {
        const host::Vector3 lo = q.gates[i].volume.Min(), hi = q.gates[i].volume.Max();
        if (q.gates[i].armed && hi.y + Tolerance(hi.y) > below && lo.y - Tolerance(lo.y) < above &&
            hi.x + Tolerance(hi.x) > left && lo.x - Tolerance(lo.x) < right) {
            st.nearGates.push_back(i);
            st.gateNear[i] = 1;
        }
    }
    // Landing takes a door of the target whose trigger the flight can enter.
    st.mayLand = false;
    st.near.clear();
    for (size_t i = 0; i < q.obstacles.size(); ++i) {
        if (!st.inColumn[i] || !(st.highY[i] > below) || !(st.lowY[i] < above))
            continue;
        st.near.push_back(i);
        const Obstacle& o = q.obstacles[i];
        const int gate = o.door.gate;
        if (o.motion == Obstacle::Motion::Door && gate >= 0 &&
            static_cast<size_t>(gate) < q.gates.size() && st.gateNear[static_cast<size_t>(gate)] &&
            q.gates[static_cast<size_t>(gate)].target)
            st.mayLand = true;
    }
    return true;
}

FlightResult FlightForesight::Run(float timeShift) {
    const FlightQuery& q = m_query;
    State& st = *m_state;
    FlightResult result;
    const float x = q.animalCentre.x, z = q.animalCentre.z;
    const host::Vector3 ext = q.animalExtents;
    const float startBottom = q.animalCentre.y - ext.y;
    result.apexY = q.animalCentre.y;
    const size_t first = st.first;
    const float* times = st.stepTimes.data();

    State::Shift& shift = st.ShiftFor(timeShift);
    st.entered.assign(q.gates.size(), -1.0f);
    std::vector<float>& entered = st.entered;
    for (size_t k = 0; k < st.ys.size(); ++k) {
        const size_t j = first + k;
        const float s = times[j];
        const float y = st.ys[k], vy = st.vys[k];
        result.apexY = std::max(result.apexY, y);
        result.endTime = s;
        const host::Vector3 c{x, y, z};
        const float reachLow = y - st.reachY - Tolerance(y);
        const float reachHigh = y + st.reachY + Tolerance(y);
        if (!st.nearGates.empty()) {
            const host::Bounds tight = Inflated(c, ext, 0.0f);
            for (size_t i : st.nearGates)
                if (entered[i] < 0 && Overlaps(tight, q.gates[i].volume))
                    entered[i] = s;
        }
        const float t = s + timeShift;
        // The animal's boxes, made when something is within reach.
        bool boxes = false;
        host::Bounds hazardBox, solidBox, landBox;
        for (size_t oi : st.near) {
            // Out of reach at this height: none of the animal's boxes can touch it.
            if (st.highY[oi] <= reachLow || st.lowY[oi] >= reachHigh)
                continue;
            if (!boxes) {
                hazardBox = Inflated(c, ext, q.hazardMargin);
                solidBox = Inflated(c, ext, q.solidMargin);
                landBox = Inflated(c, ext, 0.02f);
                boxes = true;
            }
            const Obstacle& o = q.obstacles[oi];
            host::Bounds box;
            if (o.motion == Obstacle::Motion::Path) {
                const size_t slot = j * st.paths + static_cast<size_t>(st.pathSlot[oi]);
                if (shift.known.size() <= slot) {
                    shift.known.resize((j + 1) * st.paths, 0);
                    shift.centres.resize((j + 1) * st.paths);
                }
                if (!shift.known[slot]) {
                    shift.centres[slot] = CentreAlong(o.path, st.tables[oi], t);
                    shift.known[slot] = 1;
                }
                box = Shifted(o.now, shift.centres[slot]);
            } else {
                box = BoxAlong(o, nullptr, o.motion == Obstacle::Motion::Still ? s : t, entered,
                               q.gates);
            }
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
            const bool lower = box.center.y < y;
            if (!lower || sweeping) {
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
    }
    result.outcome = FlightOutcome::FallsBack;
    return result;
}

}  // namespace autoplay
