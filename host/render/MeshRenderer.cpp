/*
 * Picks the mesh a renderer draws and derives its world bounding sphere; the setters raise a
 * version number so that cached vertices can be recognised as stale.
 */
#include "host/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "host/core/Transform.h"
#include "host/render/RenderBounds.h"

namespace host {

void MeshRenderer::SetPrimitive(PrimitiveType type) {
    m_primitive = type;
    ++m_meshVersion;
}

void MeshRenderer::SetMesh(MeshPtr mesh) {
    m_customMesh = std::move(mesh);
    ++m_meshVersion;
}

void MeshRenderer::SetMeshAsset(MeshAssetPtr asset) {
    m_meshAsset = std::move(asset);
    ++m_meshVersion;
}

const Mesh& MeshRenderer::GetMesh() const {
    if (m_customMesh)
        return *m_customMesh;
    if (m_meshAsset && m_meshAsset->GetMesh())
        return *m_meshAsset->GetMesh();
    // The reference outlives the temporary pointer because PrimitiveMesh's static table also holds
    // the mesh.
    return *PrimitiveMesh(m_primitive);
}

bool MeshRenderer::WorldBounds(Vector3& centre, float& radius) const {
    const Mesh& mesh = GetMesh();
    if (mesh.indices.empty())
        return false;
    const Transform& t = GetTransform();
    centre = t.TransformPoint(mesh.boundsCentre);
    // Unit cube extents have length 0.866, so a scale factor of 3 gives a radius of about 2.6.
    radius = mesh.boundsExtents.Magnitude() * MaxAbsScale(t.LossyScale());
    return true;
}

}  // namespace host
