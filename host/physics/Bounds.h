#pragma once
// An axis-aligned box in world space: what a collider covers, and the box
// that placement helpers draw random points from.

#include "host/core/Math.h"

namespace host {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis, never negative

    constexpr Bounds() = default;
    // A box around `center_` of `size` (the sign of each size component is ignored).
    constexpr Bounds(Vector3 center_, Vector3 size)
        : center(center_), extents(Half(size.x), Half(size.y), Half(size.z)) {}

    // Full size on each axis.
    constexpr Vector3 Size() const { return extents * 2.0f; }
    // Smallest corner.
    constexpr Vector3 Min() const { return center - extents; }
    // Largest corner.
    constexpr Vector3 Max() const { return center + extents; }
    // True when `p` lies inside or on the box.
    constexpr bool Contains(Vector3 p) const {
        const Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // True when the two boxes share any point.
    constexpr bool Intersects(const Bounds& o) const {
        const Vector3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
        return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
    }

private:
    static constexpr float Half(float v) { return (v < 0 ? -v : v) * 0.5f; }
};

}  // namespace host
