/*
 * Picks random points in a sphere collider, through the physics library, or in an axis-aligned
 * box.
 */
#include "game/gameplay-toolkit/ColliderExtension.h"

#include "host/core/Random.h"
#include "host/physics/PhysicsQueries.h"
#include "host/physics/SphereCollider.h"

host::Vector3 ColliderExtension::RandomPointInSphere(const host::SphereCollider& col) {
    return host::Physics::RandomPointInSphere(col);
}

host::Vector3 ColliderExtension::RandomPointInBounds(const host::Bounds& bounds) {
    const host::Vector3 lo = bounds.Min(), hi = bounds.Max();
    // Separate statements fix the order of the draws, which a seeded run depends on.
    const float x = host::Random::Range(lo.x, hi.x);
    const float y = host::Random::Range(lo.y, hi.y);
    const float z = host::Random::Range(lo.z, hi.z);
    return {x, y, z};
}
