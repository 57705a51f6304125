// The concrete colliders: box, sphere and mesh bounds.
#include <algorithm>
#include <cmath>

#include "host/core/Transform.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/SphereCollider.h"

namespace host {

namespace {

// `v` when above `floor`, else `floor` (also for NaN).
float AtLeast(float v, float floor) {
    // Every comparison with NaN is false, so putting `v` on the left of `>` sends NaN to the
    // floor. std::max(v, floor) would hand the NaN on.
    return v > floor ? v : floor;
}

// A box of `size` around `center`, both in local units, at `scale`.
PlanarShape BoxShape(Vector3 center, Vector3 size, Vector3 scale) {
    constexpr float kMinHalf = Collider::kMinSize * 0.5f;
    PlanarShape shape;
    shape.kind = PlanarShape::Kind::Box;
    shape.center = Vector3::Scale(center, scale);
    // The sizes drop the sign of the scale, so a mirrored object keeps positive extents: size.x 2
    // at scale.x -3 gives 3. Only x and y are held at half of kMinSize; z may come out as 0.
    shape.halfExtents = {AtLeast(std::fabs(size.x * scale.x) * 0.5f, kMinHalf),
                         AtLeast(std::fabs(size.y * scale.y) * 0.5f, kMinHalf),
                         AtLeast(std::fabs(size.z * scale.z) * 0.5f, 0.0f)};
    return shape;
}

// The largest planar component of a scale: what a round shape grows by.
float PlanarScale(Vector3 scale) {
    // z is ignored and signs are dropped: a scale of (2, -3, 10) gives 3.
    return std::max(std::fabs(scale.x), std::fabs(scale.y));
}

}  // namespace

// ---------------------------------------------------------------- box

void BoxCollider::SetSize(Vector3 size) {
    // Only x and y need the check. z is stored as given, because BoxShape takes its absolute value
    // and accepts 0.
    m_size = {CheckedSize(size.x, "BoxCollider size.x"), CheckedSize(size.y, "BoxCollider size.y"),
              size.z};
}

PlanarShape BoxCollider::ShapeAtScale(Vector3 lossyScale) const {
    return BoxShape(m_center, m_size, lossyScale);
}

// ---------------------------------------------------------------- mesh

void MeshCollider::SetSize(Vector3 size) {
    m_size = {CheckedSize(size.x, "MeshCollider size.x"),
              CheckedSize(size.y, "MeshCollider size.y"), size.z};
}

PlanarShape MeshCollider::ShapeAtScale(Vector3 lossyScale) const {
    return BoxShape(m_center, m_size, lossyScale);
}

// ---------------------------------------------------------------- sphere

void SphereCollider::SetRadius(float radius) {
    m_radius = CheckedSize(radius, "SphereCollider radius");
}

PlanarShape SphereCollider::ShapeAtScale(Vector3 lossyScale) const {
    PlanarShape shape;
    shape.kind = PlanarShape::Kind::Circle;
    shape.center = Vector3::Scale(m_center, lossyScale);
    // The floor applies after scaling, so a zero scale still leaves a circle of half kMinSize. A
    // radius of 0.5 at scale (2, -3, 1) gives 1.5.
    shape.radius = AtLeast(m_radius * PlanarScale(lossyScale), kMinSize * 0.5f);
    shape.halfExtents = {shape.radius, shape.radius, shape.radius};
    return shape;
}

Vector3 SphereCollider::WorldCenter() const {
    return GetTransform().TransformPoint(m_center);
}

float SphereCollider::WorldRadius() const {
    // Asks ShapeAtScale instead of multiplying here, so the minimum radius applies to point tests
    // as well.
    return ShapeAtScale(GetTransform().LossyScale()).radius;
}

bool SphereCollider::ContainsPoint(Vector3 worldPoint) const {
    const float r = WorldRadius();
    // Comparing squares avoids a square root, and `<=` counts the surface as inside.
    return (worldPoint - WorldCenter()).SqrMagnitude() <= r * r;
}

}  // namespace host
