#pragma once
// Draws a mesh (a built-in primitive, a mesh file, or one set in code) with
// its material, shaded by the scene's lights unless the material is unlit.

#include "host/render/Mesh.h"
#include "host/render/MeshAsset.h"
#include "host/render/Renderer.h"

namespace host {

class MeshRenderer : public Renderer {
public:
    PrimitiveType Primitive() const { return m_primitive; }
    // Draws a built-in primitive (the default is the cube).
    void SetPrimitive(PrimitiveType type);
    // Draws `mesh` instead of a primitive; none returns to the primitive.
    void SetMesh(MeshPtr mesh);
    // The mesh file drawn instead of the primitive (field "meshAsset"); a
    // file that was refused leaves the primitive drawn.
    const MeshAssetPtr& GetMeshAsset() const { return m_meshAsset; }
    void SetMeshAsset(MeshAssetPtr asset);
    // What is drawn: the mesh set in code, else the mesh file's, else the primitive.
    const Mesh& GetMesh() const;
    // Changes with every SetPrimitive and SetMesh, so cached vertices know their mesh.
    uint32_t MeshVersion() const { return m_meshVersion; }

    bool WorldBounds(Vector3& centre, float& radius) const override;

    static void Reflect(TypeBuilder<MeshRenderer>& type);

private:
    PrimitiveType m_primitive = PrimitiveType::Cube;
    MeshAssetPtr m_meshAsset;
    MeshPtr m_customMesh;
    uint32_t m_meshVersion = 0;
};

}  // namespace host
