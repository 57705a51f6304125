#pragma once
// Geometric questions about colliders that do not need a world step.

#include "host/core/Math.h"

namespace host {

class Collider;
class SphereCollider;

namespace Physics {

// Tests collider `a` placed at (positionA, rotationA) against `b` at
// (positionB, rotationB), each with its own transform's scale and its own
// centre offset. True when they overlap by more than touching; then
// `direction` (unit, world) and `distance` are the shortest move of `a` that
// separates them. False (outputs zeroed) otherwise, and whenever either
// collider is disabled or inactive.
bool ComputePenetration(const Collider& a, Vector3 positionA, Quaternion rotationA,
                        const Collider& b, Vector3 positionB, Quaternion rotationB,
                        Vector3& direction, float& distance);

// A point drawn evenly inside `sphere` as it sits in the world (its centre
// offset, its transform's pose and largest planar scale), from the shared
// generator (host::Random), so a seeded run draws the same points.
Vector3 RandomPointInSphere(const SphereCollider& sphere);

}  // namespace Physics
}  // namespace host
