#pragma once
// A mesh read from an asset file, for shapes the built-in primitives cannot
// make (a toothed blade, a spiked ball). The files are written by the asset
// tools, never by hand:
//
//   {"type": "Mesh", "fields": {"positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
//                               "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1]],
//                               "indices": [0, 2, 1]}}
//
// Triangles are wound as host/render/Mesh.h says. Normals may be left out:
// each vertex then gets the area-weighted mean of its triangles' normals. A
// file whose lists do not fit together is logged with the file and the field
// and gives no mesh, so its renderers draw their primitive instead.

#include <cstdint>
#include <vector>

#include "host/core/Math.h"
#include "host/data/Asset.h"
#include "host/render/Mesh.h"

namespace host {

template <class T>
class TypeBuilder;

class MeshAsset : public Asset {
public:
    // The mesh built from the file; none when the file was refused.
    const MeshPtr& GetMesh() const { return m_mesh; }

    static void Reflect(TypeBuilder<MeshAsset>& type);

protected:
    void OnLoaded() override;

private:
    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_normals;
    std::vector<int32_t> m_indices;
    MeshPtr m_mesh;
};

using MeshAssetPtr = AssetRef<MeshAsset>;

// Checks the lists of a mesh file and builds the mesh; on a misfit returns
// none with the field and the reason in `*error`.
MeshPtr BuildMesh(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                  const std::vector<int32_t>& indices, std::string* error);

}  // namespace host
