#pragma once
// A sphere, simulated as a circle in the plane of its object. Scale applies
// as its largest planar component, so the circle stays round.

#include "host/physics/Collider.h"

namespace host {

class SphereCollider final : public Collider {
public:
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    float Radius() const { return m_radius; }
    // A non-positive radius is logged and clamped to kMinSize.
    void SetRadius(float radius);
    PlanarShape ShapeAtScale(Vector3 lossyScale) const override;

    // Centre of the sphere in world space.
    Vector3 WorldCenter() const;
    // Radius in world units (the radius times the largest planar scale).
    float WorldRadius() const;
    // True when the world point lies inside or on the sphere.
    bool ContainsPoint(Vector3 worldPoint) const;

    static void Reflect(TypeBuilder<SphereCollider>& type);

private:
    void ValidateShape() override { SetRadius(m_radius); }

    Vector3 m_center;
    float m_radius = 0.5f;
};

}  // namespace host
