/*
 * Stores a line's points and answers queries about its shape: the width along it, its points in
 * world space and a sphere around it. SetPositionCount clamps a bad count and SetPosition ignores
 * a bad index, both with a logged error. WorldBounds builds on WorldPositions, so both treat local
 * points alike.
 */
#include "host/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"
#include "host/core/Transform.h"

namespace host {

namespace {
// A line is drawn with at most this many points, so that data cannot ask for unbounded work.
constexpr int kMaxPoints = 65536;
}  // namespace

void LineRenderer::SetPositionCount(int count) {
    if (count < 0 || count > kMaxPoints) {
        Log::Error("LineRenderer: a point count of " + std::to_string(count) + " is outside 0.." +
                       std::to_string(kMaxPoints) + "; clamped",
                   this);
        count = std::clamp(count, 0, kMaxPoints);
    }
    m_positions.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer: point index " + std::to_string(index) + " is outside the " +
                       std::to_string(PositionCount()) + " points",
                   this);
        return;
    }
    m_positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Unlike SetPosition, a bad index is not logged here; it reads as the origin.
    if (index < 0 || index >= PositionCount())
        return Vector3::Zero();
    return m_positions[static_cast<size_t>(index)];
}

float LineRenderer::WidthAt(float t) const {
    float w = m_widthCurve.Length() == 0 ? 1.0f : m_widthCurve.Evaluate(t);
    // A negative product counts as no width: a curve value of 0.5 with a multiplier of -2 gives 0.
    return std::max(0.0f, w * m_widthMultiplier);
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (m_useWorldSpace)
        return m_positions;
    std::vector<Vector3> out;
    out.reserve(m_positions.size());
    const Transform& t = GetTransform();
    for (const Vector3& p : m_positions)
        out.push_back(t.TransformPoint(p));
    return out;
}

bool LineRenderer::WorldBounds(Vector3& centre, float& radius) const {
    // Fewer than two points make no segment, so there are no bounds and the outputs stay
    // untouched.
    if (m_positions.size() < 2)
        return false;
    std::vector<Vector3> pts = WorldPositions();
    Vector3 lo = pts[0], hi = pts[0];
    for (const Vector3& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    float widest = 0;
    for (const Keyframe& k : m_widthCurve.Keys())
        widest = std::max(widest, std::fabs(k.value));
    // Matches WidthAt, where an empty curve means a width of 1.
    if (m_widthCurve.Length() == 0)
        widest = 1;
    centre = (lo + hi) * 0.5f;
    // Half the box's diagonal plus the full widest width. Points (0, 0, 0) and (6, 8, 0) with
    // width 1 give centre (3, 4, 0) and radius 5 + 1 = 6.
    radius = (hi - lo).Magnitude() * 0.5f + widest * std::fabs(m_widthMultiplier);
    return true;
}

}  // namespace host
