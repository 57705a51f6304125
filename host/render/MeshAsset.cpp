/*
 * Turns the lists of a mesh file into an immutable Mesh, or into an error text when they do not
 * fit together. OnLoaded hands the three loaded lists to BuildMesh, which checks positions,
 * normals and indices in that order and stops at the first misfit. Missing normals are computed by
 * SmoothNormals once the indices are known to be in range. The result is kept as a shared pointer,
 * null after a failure.
 */
#include "host/render/MeshAsset.h"

#include <cmath>
#include <string>

#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace host {

namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Area-weighted mean of the normals of the triangles that use each vertex.
std::vector<Vector3> SmoothNormals(const Mesh& m) {
    std::vector<Vector3> sum(m.positions.size(), Vector3::Zero());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // The cross product is left unnormalised because its length is twice the triangle's area,
        // which gives the weighting: legs of 2 and 2 count 4, legs of 1 and 1 count 1.
        const Vector3 n =
            Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        sum[a] += n;
        sum[b] += n;
        sum[c] += n;
    }
    // A vertex that no triangle uses, or whose normals cancel out, has no direction to normalise
    // and gets -z.
    for (Vector3& n : sum)
        n = n.Magnitude() > 1e-12f ? n.Normalized() : Vector3{0, 0, -1};
    return sum;
}

}  // namespace

MeshPtr BuildMesh(const std::vector<Vector3>& positions, const std::vector<Vector3>& normals,
                  const std::vector<int32_t>& indices, std::string* error) {
    auto fail = [&](std::string why) -> MeshPtr {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    if (positions.empty())
        return fail("field \"positions\": expected at least three points");
    for (size_t i = 0; i < positions.size(); ++i) {
        if (!Finite(positions[i]))
            return fail("field \"positions\": point " + std::to_string(i) + " is not finite");
    }
    if (!normals.empty() && normals.size() != positions.size()) {
        return fail("field \"normals\": expected one normal per position (" +
                    std::to_string(positions.size()) + "), found " +
                    std::to_string(normals.size()));
    }
    for (size_t i = 0; i < normals.size(); ++i) {
        if (!Finite(normals[i]) || normals[i].Magnitude() < 1e-6f)
            return fail("field \"normals\": normal " + std::to_string(i) +
                        " is not a finite non-zero vector");
    }
    if (indices.empty() || indices.size() % 3 != 0) {
        return fail("field \"indices\": expected three indices per triangle, found " +
                    std::to_string(indices.size()));
    }
    Mesh mesh;
    // Only positions, indices and normals are filled in; uvs stays empty for a mesh from a file.
    mesh.positions = positions;
    mesh.indices.reserve(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        const int32_t v = indices[i];
        // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
        // With 4 positions, 0 to 3 pass and 4 is refused.
        if (v < 0 || static_cast<size_t>(v) >= positions.size()) {
            return fail("field \"indices\": index " + std::to_string(i) + " is " +
                        std::to_string(v) + ", expected 0 to " +
                        std::to_string(positions.size() - 1));
        }
        mesh.indices.push_back(static_cast<uint32_t>(v));
    }
    if (normals.empty()) {
        // SmoothNormals reads positions by index without checking, so it has to run after the loop
        // above.
        mesh.normals = SmoothNormals(mesh);
    } else {
        mesh.normals.reserve(normals.size());
        for (const Vector3& n : normals)
            mesh.normals.push_back(n.Normalized());
    }
    mesh.RecalculateBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

void MeshAsset::Reflect(TypeBuilder<MeshAsset>& type) {
    type.Field("positions", &MeshAsset::m_positions)
        .Field("normals", &MeshAsset::m_normals)
        .Field("indices", &MeshAsset::m_indices);
}

void MeshAsset::OnLoaded() {
    std::string error;
    m_mesh = BuildMesh(m_positions, m_normals, m_indices, &error);
    if (!m_mesh)
        Log::Error(Path() + ": " + error + "; the renderers draw their primitive instead");
    // The mesh holds its own copy; the file's lists are not needed any more.
    m_positions = {};
    m_normals = {};
    m_indices = {};
}

}  // namespace host
