#pragma once
// A collider for a mesh. The planar simulation uses the mesh's bounds in the
// plane: until the renderer's meshes exist, those bounds are the centre and
// size fields, set from data like a box's. The convex flag is kept for the
// placement helpers, which can only test convex meshes for overlap.

#include "host/physics/Collider.h"

namespace host {

class MeshCollider final : public Collider {
public:
    bool IsConvex() const { return m_convex; }
    void SetConvex(bool convex) { m_convex = convex; }
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center) { m_center = center; }
    // Size of the mesh's bounds, in local units.
    Vector3 Size() const { return m_size; }
    // Non-positive x or y sizes are logged and clamped to kMinSize.
    void SetSize(Vector3 size);
    PlanarShape ShapeAtScale(Vector3 lossyScale) const override;

    static void Reflect(TypeBuilder<MeshCollider>& type);

private:
    void ValidateShape() override { SetSize(m_size); }

    bool m_convex = false;
    Vector3 m_center;
    Vector3 m_size = Vector3::One();
};

}  // namespace host
