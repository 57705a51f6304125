#pragma once
// Random points for placement code: inside a sphere collider as it sits in
// the world, or inside a box. Drawn from the shared generator, so a seeded
// run places the same points.

#include "host/core/Math.h"
#include "host/physics/Bounds.h"

namespace host {
class SphereCollider;
}  // namespace host

class ColliderExtension {
public:
    // A point inside `col` where it sits: its centre offset, its object's
    // world pose and scale apply, so every point lies in the collider.
    static host::Vector3 RandomPointInSphere(const host::SphereCollider& col);
    // Each coordinate drawn between the box's minimum and maximum on its
    // axis, x first, then y, then z.
    static host::Vector3 RandomPointInBounds(const host::Bounds& bounds);
};
