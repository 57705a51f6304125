/*
 * Evaluates and edits a chain of cubic Bezier curves whose neighbours share an anchor, so n curves
 * take 3n + 1 points and n + 1 modes. OnCreate repairs the authored arrays first and then measures
 * each curve's share of the length, as the shares depend on the final points. Reads turn a
 * parameter from 0 to 1 into a curve and a local parameter, optionally respaced by those shares.
 * Edits work on local points and then restore the handle rule around the anchor concerned;
 * CalculateDistribution has to run again for the shares to match the edited points.
 */
#include "game/gameplay-toolkit/Spline.h"

#include <cmath>
#include <limits>
#include <string>

#include "game/core-gameplay/ObjectPath.h"
#include "game/gameplay-toolkit/ToolkitSupport.h"
#include "host/core/Check.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

using host::Vector3;
using Mode = Spline::BezierControlPointMode;

// The length shares are not listed, because OnCreate computes them from the points.
void Spline::Reflect(host::TypeBuilder<Spline>& type) {
    type.Field("m_points", &Spline::m_points)
        .Field("m_modes", &Spline::m_modes)
        .Field("m_loop", &Spline::m_loop)
        .Field("m_distributedEvaluation", &Spline::m_distributedEvaluation)
        .Field("m_isInWorldSpace", &Spline::m_isInWorldSpace)
        .Field("m_showDirection", &Spline::m_showDirection)
        .Field("m_directionColour", &Spline::m_directionColour)
        .Field("m_stepsPerCurve", &Spline::m_stepsPerCurve)
        .Field("m_directionScale", &Spline::m_directionScale)
        .Field("m_renderWhenNotSelected", &Spline::m_renderWhenNotSelected);
}

void Spline::OnCreate() {
    RepairAuthoredData();
    CalculateDistribution();
}

void Spline::RepairAuthoredData() {
    if (m_points.empty()) {
        // As when the component is first added: a default curve to start from.
        InitSpline();
        return;
    }
    const std::string where = "Spline on " + QuotedObjectPath(GetGameObject());
    const size_t count = m_points.size();
    // The points are left as they are: CurveCount gives 0 for them, and evaluation then falls back
    // to the first point.
    if (count < 4) {
        host::Log::Error(where + ": field \"m_points\" has " + std::to_string(count) +
                             " points; a spline needs 3 per curve and 1 more (at least 4); it "
                             "has no curve and stays at its first point",
                         this);
        return;
    }
    // With 9 points, (9 - 1) % 3 = 2, so the last two go and 7 points, or two curves, remain.
    if (const size_t extra = (count - 1) % 3; extra != 0) {
        host::Log::Error(where + ": field \"m_points\" has " + std::to_string(count) +
                             " points; expected 3 per curve and 1 more; the last " +
                             std::to_string(extra) + " are ignored",
                         this);
        m_points.resize(count - extra);
    }
    // Counted after the trim above, so that the modes are matched to the points that are kept.
    const size_t anchors = static_cast<size_t>(CurveCount()) + 1;
    if (m_modes.size() != anchors) {
        host::Log::Error(where + ": field \"m_modes\" has " + std::to_string(m_modes.size()) +
                             " entries; expected one per anchor (" + std::to_string(anchors) +
                             "); " +
                             (m_modes.size() < anchors ? "the missing ones are Free"
                                                       : "the extra ones are ignored"),
                         this);
        m_modes.resize(anchors, Mode::Free);
    }
    if (m_loop && (m_points.back() != m_points.front() || m_modes.back() != m_modes.front())) {
        host::Log::Error(where +
                             ": field \"m_loop\" is set but the last point or mode differs "
                             "from the first; the loop is closed onto the first",
                         this);
        m_points.back() = m_points.front();
        m_modes.back() = m_modes.front();
    }
}

// ---- evaluation

Vector3 Spline::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = host::Mathf::Clamp01(t);
    const float u = 1.0f - t;
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

Vector3 Spline::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = host::Mathf::Clamp01(t);
    const float u = 1.0f - t;
    // This is the rate of change per local parameter of one curve, not per parameter of the whole
    // chain; at t = 0 it is 3 * (p1 - p0).
    return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

int Spline::CurveCount() const {
    // Testing the size first also keeps size() - 1 from wrapping round on an empty vector.
    return m_points.size() < 4 ? 0 : static_cast<int>((m_points.size() - 1) / 3);
}

// Splits a chain parameter into the index of a curve's first point and the position within that
// curve. It needs at least one curve. With 4 curves, t = 0.625 gives x = 2.5, so first = 6 and
// local = 0.5.
void Spline::Locate(float t, int& first, float& local) const {
    const int n = CurveCount();
    if (t >= 1.0f) {
        first = 3 * (n - 1);
        local = 1.0f;
        return;
    }
    if (!(t > 0.0f))
        t = 0.0f;  // also a NaN parameter: the start rather than an undefined curve index
    const float x = t * static_cast<float>(n);
    int c = static_cast<int>(x);
    if (c >= n)
        c = n - 1;  // t just below 1 may round up to n on long chains
    first = 3 * c;
    local = x - static_cast<float>(c);
}

// Turns a fraction of the length into the evenly spaced parameter that Locate expects. With shares
// 0.25 and 0.75, t = 0.625 falls in the second curve at (0.625 - 0.25) / 0.75 = 0.5, so the result
// is (1 + 0.5) / 2 = 0.75.
float Spline::Distribute(float t) const {
    const int n = CurveCount();
    const std::vector<float>& s = m_segmentDistribution;
    // Shares computed for another chain (points changed since) would be read
    // past their end; the equal spread is used until they are computed again.
    if (static_cast<int>(s.size()) != n)
        return t;
    int i = 0;
    float before = 0.0f;  // s0 + ... + s(i-1)
    // Stopping at n - 1 leaves the last curve to take t when rounding makes the shares add up to
    // slightly less than it.
    while (i < n - 1 && before + s[static_cast<size_t>(i)] < t) {
        before += s[static_cast<size_t>(i)];
        ++i;
    }
    const float share = s[static_cast<size_t>(i)];
    // A curve of no length takes no parameter range: it is either passed or reached.
    const float within = share > 0.0f ? (t - before) / share : (t > before ? 1.0f : 0.0f);
    return (static_cast<float>(i) + within) / static_cast<float>(n);
}

Vector3 Spline::GetPointInternal(float t, bool distributedEvaluation) const {
    // Distribute and Locate both rely on at least one curve, so this test comes before them.
    if (CurveCount() == 0)
        return m_points.empty() ? Vector3::Zero() : m_points.front();
    // The end is the same point under either spacing, and Locate maps it exactly.
    if (t < 1.0f && distributedEvaluation)
        t = Distribute(t);
    int first = 0;
    float local = 0.0f;
    Locate(t, first, local);
    const Vector3* p = &m_points[static_cast<size_t>(first)];
    return GetPoint(p[0], p[1], p[2], p[3], local);
}

Vector3 Spline::GetPoint(float t) const {
    const Vector3 local = GetPointInternal(t, m_distributedEvaluation);
    return m_isInWorldSpace ? GetTransform().TransformPoint(local) : local;
}

Vector3 Spline::GetVelocity(float t) const {
    if (CurveCount() == 0)
        return Vector3::Zero();
    int first = 0;
    float local = 0.0f;
    Locate(t, first, local);
    const Vector3* p = &m_points[static_cast<size_t>(first)];
    return GetFirstDerivative(p[0], p[1], p[2], p[3], local) - GetTransform().LocalPosition();
}

// The step is a fraction of the range: accuracy 100 gives 0.01. The clamp allows steps for about 5
// to 1000 samples, and a zero, negative or NaN accuracy takes the coarsest step.
float Spline::AccuracyToStepSize(float accuracy) {
    if (!(accuracy > 0.0f))
        return 0.2f;
    return host::Mathf::Clamp(1.0f / accuracy, 0.001f, 0.2f);
}

float Spline::GetLengthApproximately(float startNormalizedT, float endNormalizedT,
                                     float accuracy) const {
    // The ends may come in either order and are cut to 0 and 1. std::fmin and std::fmax pass over
    // a NaN operand, so one NaN end collapses the range and gives length 0.
    const float a = std::fmax(0.0f, std::fmin(startNormalizedT, endNormalizedT));
    const float b = std::fmin(1.0f, std::fmax(startNormalizedT, endNormalizedT));
    if (!(b > a))
        return 0.0f;
    // The step scales with the range, so the number of samples does not depend on its width.
    const float step = AccuracyToStepSize(accuracy) * (b - a);
    // Sampled without respacing, because the shares that Distribute uses are themselves computed
    // from this method.
    Vector3 prev = GetPointInternal(a, false);
    float sum = 0.0f;
    for (float t = a + step; t < b;) {
        const Vector3 p = GetPointInternal(t, false);
        sum += Vector3::Distance(prev, p);
        prev = p;
        const float next = t + step;
        if (!(next > t))
            break;  // a range so narrow that the step no longer moves t: stop rather than hang
        t = next;
    }
    // The last chord reaches b itself, wherever the stepping stopped.
    return sum + Vector3::Distance(prev, GetPointInternal(b, false));
}

// Tries samples at even steps and keeps the nearest, so the result is no finer than the step. The
// samples come from GetPoint(t), so worldPos has to be in the space which that returns.
Vector3 Spline::FindClosestPoint(Vector3 worldPos, float& normalizedT, float accuracy) const {
    // Stays -1 when no sample passes the comparison below, as with a NaN in worldPos.
    normalizedT = -1.0f;
    float best = std::numeric_limits<float>::infinity();
    Vector3 result = Vector3::Zero();
    const float step = AccuracyToStepSize(accuracy);
    for (float t = 0.0f; t < 1.0f; t += step) {
        const Vector3 p = GetPoint(t);
        // Squared distances rank the samples in the same order without a square root.
        const float d = (worldPos - p).SqrMagnitude();
        if (d < best) {
            best = d;
            normalizedT = t;
            result = p;
        }
    }
    return result;
}

Vector3 Spline::GetControlPoint(int index) const {
    if (index < 0 || index >= ControlPointCount())
        return Vector3::Zero();
    return m_points[static_cast<size_t>(index)];
}

Mode Spline::GetControlPointMode(int index) const {
    // An anchor shares its mode with the handles beside it: indices 2, 3 and 4 all give 1. Index
    // -1 would give 0, so the sign is tested on the index itself.
    const int m = (index + 1) / 3;
    if (index < 0 || m >= static_cast<int>(m_modes.size()))
        return Mode::Free;
    return m_modes[static_cast<size_t>(m)];
}

// ---- editing

void Spline::SetControlPoint(int index, Vector3 point) {
    // Undoes the conversion made by GetPoint(t), since the points are stored in local space.
    if (m_isInWorldSpace)
        point = GetTransform().InverseTransformPoint(point);
    SetControlPointLocal(index, point);
}

void Spline::SetControlPointLocal(int index, Vector3 point) {
    const int count = ControlPointCount();
    HOST_CHECK(count >= 4, "Spline::SetControlPoint on a spline of fewer than 4 points");
    HOST_CHECK(index >= 0 && index < count, "Spline::SetControlPoint index outside the points");
    std::vector<Vector3>& p = m_points;
    const auto at = [](int i) { return static_cast<size_t>(i); };
    if (index % 3 == 0) {
        // The handles beside an anchor move by the same amount, which keeps their offsets from it.
        // Moving a handle skips this block.
        const Vector3 delta = point - p[at(index)];
        // The first and last points of a loop are one anchor: with 7 points, moving point 0 also
        // shifts handles 1 and 5 and copies the new position to point 6.
        if (m_loop) {
            if (index == 0) {
                p[1] += delta;
                p[at(count - 2)] += delta;
                p[at(count - 1)] = point;
            } else if (index == count - 1) {
                p[0] = point;
                p[1] += delta;
                p[at(index - 1)] += delta;
            } else {
                p[at(index - 1)] += delta;
                p[at(index + 1)] += delta;
            }
        } else {
            if (index > 0)
                p[at(index - 1)] += delta;
            if (index + 1 < count)
                p[at(index + 1)] += delta;
        }
    }
    // Has to follow the block above, which takes delta from the old position.
    p[at(index)] = point;
    EnforceMode(index);
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    const int m = (index + 1) / 3;
    const int last = static_cast<int>(m_modes.size()) - 1;
    HOST_CHECK(index >= 0 && m <= last, "Spline::SetControlPointMode index outside the modes");
    m_modes[static_cast<size_t>(m)] = mode;
    // Both ends of a loop are one anchor, and EnforceMode reads the mode of whichever end the
    // index names, so the two entries must agree.
    if (m_loop) {
        if (m == 0)
            m_modes.back() = mode;
        else if (m == last)
            m_modes.front() = mode;
    }
    EnforceMode(index);
}

// Rewrites the handle opposite the edited one, so that both follow the anchor's mode. When the
// index is the anchor itself, the handle before it is the one kept.
void Spline::EnforceMode(int index) {
    const int count = ControlPointCount();
    const int m = (index + 1) / 3;
    const int last = static_cast<int>(m_modes.size()) - 1;
    if (index < 0 || m > last || count < 4)
        return;
    const Mode mode = m_modes[static_cast<size_t>(m)];
    if (mode == Mode::Free)
        return;
    // The ends of an open chain have a single handle.
    if (!m_loop && (m == 0 || m == last))
        return;
    const int middle = 3 * m;
    if (middle >= count)
        return;  // more modes than anchors: nothing to enforce there
    // Around anchor 3, index 4 keeps handle 4 and rewrites handle 2; index 2 or 3 keeps handle 2
    // and rewrites handle 4.
    int fixed = index <= middle ? middle - 1 : middle + 1;
    int enforced = index <= middle ? middle + 1 : middle - 1;
    // In a loop of 7 points the handle before anchor 0 is 5 and the one after anchor 6 is 1; the
    // duplicate anchor is stepped over.
    const auto wrap = [count](int i) { return i < 0 ? count - 2 : (i >= count ? 1 : i); };
    fixed = wrap(fixed);
    enforced = wrap(enforced);

    std::vector<Vector3>& p = m_points;
    const Vector3 anchor = p[static_cast<size_t>(middle)];
    Vector3 tangent = anchor - p[static_cast<size_t>(fixed)];
    // Aligned takes only the direction from the kept handle and leaves the other handle its own
    // length; otherwise the length is copied too.
    if (mode == Mode::Aligned)
        tangent =
            tangent.Normalized() * Vector3::Distance(anchor, p[static_cast<size_t>(enforced)]);
    p[static_cast<size_t>(enforced)] = anchor + tangent;
}

void Spline::SetLoop(bool loop) {
    m_loop = loop;
    if (!loop || ControlPointCount() < 4 || m_modes.empty())
        return;
    // The modes are matched first, because the call below ends by enforcing them. That call moves
    // the last point onto the first, and its delta is zero, so no handle shifts along with the
    // anchor.
    m_modes.back() = m_modes.front();
    // The stored point as it is: going through the world-space conversion
    // would move the first anchor of a spline whose transform is not the identity.
    SetControlPointLocal(0, m_points.front());
}

void Spline::AddPointAtIndex(int point) {
    HOST_CHECK(point >= 0, "Spline::AddPointAtIndex with a negative anchor");
    const int count = ControlPointCount();
    // 3 * point must name an anchor after the first; written so it cannot overflow.
    if (point == 0 || count < 4 || point > (count - 1) / 3)
        return;
    const int i = 3 * point;
    std::vector<Vector3>& p = m_points;
    const Vector3 mid = (p[static_cast<size_t>(i - 3)] + p[static_cast<size_t>(i)]) / 2.0f;
    const Vector3 side{1, 0, 0};
    // Inserting before i - 1 leaves the old curve's first handle with the earlier anchor and its
    // second with the later one: for point = 1 the order becomes p0, p1, three new points, p2, p3.
    p.insert(p.begin() + (i - 1), {mid - side, mid, mid + side});
    m_modes.push_back(m_modes.empty() ? Mode::Free : m_modes.back());
    EnforceMode(ControlPointCount() - 4);
    if (m_loop) {
        p.back() = p.front();
        m_modes.back() = m_modes.front();
        EnforceMode(0);
    }
}

void Spline::Reset() {
    m_points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    m_modes = {Mode::Free, Mode::Free};
}

void Spline::InitSpline() {
    if (m_points.empty())
        Reset();
}

// ---- length shares

void Spline::CalculateDistribution() {
    const int n = CurveCount();
    m_segmentDistribution.assign(static_cast<size_t>(n), 0.0f);
    if (n == 0)
        return;
    // The whole chain and each curve below are sampled with about 100 chords apiece, so the shares
    // add up to roughly 1 and not exactly.
    const float total = GetLengthApproximately(0.0f, 1.0f, 100.0f);
    // Points that all coincide still give a length of float noise; below this
    // the chain counts as having no length.
    float extent = 1.0f;
    for (const Vector3& p : m_points)
        extent =
            std::fmax(extent, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
    // The limit grows with the largest coordinate, as float rounding does: at 1000 the length must
    // exceed 0.1. Because extent starts at 1, the limit does not drop below 0.0001. An infinite or
    // NaN total also falls back to equal shares.
    const bool hasLength = std::isfinite(total) && total > 1e-4f * extent;
    const float nf = static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // A chain of no length would divide by zero: its curves share the parameter equally.
        m_segmentDistribution[static_cast<size_t>(i)] =
            hasLength ? GetLengthApproximately(static_cast<float>(i) / nf,
                                               static_cast<float>(i + 1) / nf, 100.0f) /
                            total
                      : 1.0f / nf;
    }
}

}  // namespace OBGameplay
