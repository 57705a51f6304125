#pragma once
// A box in the plane of its object: centre and size in the object's local
// units (size.z is carried for bounds, not simulated).

#include "host/physics/Collider.h"

namespace host {

class BoxCollider final : public Collider {
public:
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    Vector3 Size() const { return m_size; }
    // Non-positive x or y sizes are logged and clamped to kMinSize.
    void SetSize(Vector3 size);
    PlanarShape ShapeAtScale(Vector3 lossyScale) const override;

    static void Reflect(TypeBuilder<BoxCollider>& type);

private:
    void ValidateShape() override { SetSize(m_size); }

    Vector3 m_center;
    Vector3 m_size = Vector3::One();
};

}  // namespace host
