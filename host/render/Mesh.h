#pragma once
// Triangle meshes: positions, normals and texture coordinates per vertex,
// three indices per triangle, wound so that cross(b - a, c - a) points out of
// the surface. The built-in primitives are made once and shared.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Math.h"

namespace host {

struct Mesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;  // origin at the bottom left of the texture
    std::vector<uint32_t> indices;
    // Local bounding box, for culling.
    Vector3 boundsCentre;
    Vector3 boundsExtents;

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Recomputes the bounding box from the positions.
    void RecalculateBounds();
};

using MeshPtr = std::shared_ptr<const Mesh>;

// The built-in shapes, in the sizes scenes expect: a unit cube, a sphere of
// diameter 1, a cylinder and a capsule of diameter 1 and height 2 along y, a
// unit quad in the x-y plane facing -z, a 10 x 10 plane in x-z facing +y.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// The shared mesh of a primitive.
MeshPtr PrimitiveMesh(PrimitiveType type);

}  // namespace host
