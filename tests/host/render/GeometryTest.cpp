// Built-in meshes and the clipping helpers the world renderer relies on.

#include <gtest/gtest.h>

#include <cmath>

#include "host/render/Mesh.h"
#include "host/render/TriangleClip.h"

namespace {

using host::PrimitiveType;
using host::Vector3;

struct MeshCase {
    PrimitiveType type;
    // A flat shape has 0 along its thin axis.
    Vector3 size;  // expected bounding box
    int minTriangles;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(PrimitiveMeshTest, HasItsSizeUnitNormalsAndOutwardWinding) {
    const MeshCase& c = GetParam();
    host::MeshPtr mesh = host::PrimitiveMesh(c.type);
    ASSERT_TRUE(mesh);
    EXPECT_GE(mesh->TriangleCount(), c.minTriangles);
    // Extents reach from the centre to one side, so they are doubled to compare with the full
    // size: a capsule 2 high has a y extent of 1.
    EXPECT_NEAR(mesh->boundsExtents.x * 2, c.size.x, 1e-3);
    EXPECT_NEAR(mesh->boundsExtents.y * 2, c.size.y, 1e-3);
    EXPECT_NEAR(mesh->boundsExtents.z * 2, c.size.z, 1e-3);
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    for (const Vector3& n : mesh->normals)
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-3);
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const Vector3& a = mesh->positions[mesh->indices[i]];
        const Vector3& b = mesh->positions[mesh->indices[i + 1]];
        const Vector3& cc = mesh->positions[mesh->indices[i + 2]];
        Vector3 face = Vector3::Cross(b - a, cc - a);
        // A triangle without area has a zero cross product and would also fail the winding check
        // below, so it is reported separately first.
        ASSERT_GT(face.Magnitude(), 0) << "degenerate triangle " << i / 3;
        // On curved shapes the corner normals differ from the face's own direction, so their sum
        // stands in for the outward side. Only the sign of the dot product matters, so neither
        // vector is normalised.
        Vector3 n = mesh->normals[mesh->indices[i]] + mesh->normals[mesh->indices[i + 1]] +
                    mesh->normals[mesh->indices[i + 2]];
        ASSERT_GT(Vector3::Dot(face, n), 0) << "triangle " << i / 3 << " is wound inward";
    }
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveMeshTest,
                         ::testing::Values(MeshCase{PrimitiveType::Cube, {1, 1, 1}, 12},
                                           MeshCase{PrimitiveType::Sphere, {1, 1, 1}, 400},
                                           MeshCase{PrimitiveType::Capsule, {1, 2, 1}, 400},
                                           MeshCase{PrimitiveType::Cylinder, {1, 2, 1}, 100},
                                           MeshCase{PrimitiveType::Plane, {10, 0, 10}, 200},
                                           MeshCase{PrimitiveType::Quad, {1, 1, 0}, 2}));

// Half the cross product of two edges. The absolute value makes the result independent of winding,
// so pieces can be summed whichever way they turn.
float Area(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y)) *
           0.5f;
}

SDL_Vertex V(float x, float y, float u, float v) {
    return {{x, y}, {255, 255, 255, 255}, {u, v}};
}

struct SeamCase {
    const char* name;
    float u0, u1, v1;  // the triangle's texture coordinates
    size_t minPieces;
};

class SeamSplitTest : public ::testing::TestWithParam<SeamCase> {};

// Here u runs along x and v along y over a triangle of area 5000. A missing piece would lower the
// summed area and overlapping pieces would raise it, so the total is compared with the original.
// Both 0 and 1 are allowed as coordinates, because a piece that ends at a seam needs 1 there and
// not a wrap back to 0.
TEST_P(SeamSplitTest, PiecesCoverTheTriangleWithCoordinatesInsideOneRepeat) {
    const SeamCase& c = GetParam();
    SDL_Vertex tri[3] = {V(0, 0, c.u0, 0), V(100, 0, c.u1, 0), V(0, 100, c.u0, c.v1)};
    std::vector<SDL_Vertex> out;
    ASSERT_TRUE(host::SplitAtTextureSeams(tri, out));
    ASSERT_EQ(out.size() % 3, 0u);
    EXPECT_GE(out.size() / 3, c.minPieces);
    float area = 0;
    for (size_t i = 0; i < out.size(); i += 3) {
        area += Area(out[i], out[i + 1], out[i + 2]);
        for (size_t k = i; k < i + 3; ++k) {
            EXPECT_GE(out[k].tex_coord.x, 0.0f);
            EXPECT_LE(out[k].tex_coord.x, 1.0f);
            EXPECT_GE(out[k].tex_coord.y, 0.0f);
            EXPECT_LE(out[k].tex_coord.y, 1.0f);
        }
    }
    EXPECT_NEAR(area, Area(tri[0], tri[1], tri[2]), 0.5f);
}

// Offset runs from 0.5 to 1.5 and crosses one seam at u = 1, giving at least two pieces. Tiled
// spans three repeats by two; its slanted side leaves five of the six cells touched, and the first
// is a full square needing two triangles, hence at least six.
INSTANTIATE_TEST_SUITE_P(Triangles, SeamSplitTest,
                         ::testing::Values(SeamCase{"Inside", 0, 1, 1, 1},
                                           SeamCase{"Offset", 0.5f, 1.5f, 1, 2},
                                           SeamCase{"Negative", -1.25f, 0.25f, 1, 2},
                                           SeamCase{"Tiled", 0, 3, 2, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal must leave the output empty, so a caller never finds half a triangle in it.
TEST(SeamSplit, RefusesTrianglesSpanningTooManyRepeats) {
    SDL_Vertex tri[3] = {V(0, 0, 0, 0), V(10, 0, 1000, 0), V(0, 10, 0, 1000)};
    std::vector<SDL_Vertex> out;
    EXPECT_FALSE(host::SplitAtTextureSeams(tri, out));
    EXPECT_TRUE(out.empty());
}

TEST(NearClip, KeepsThePartInFrontOfThePlane) {
    // The plane is at z = 1. Both edges leaving the corner at z = -1 run to z = 3 and cross it
    // halfway, at (0.5, 0, 1) and (0, 0.5, 1). Those two points and the two kept corners make
    // four, the most that one plane can leave of a triangle, so out has room for four.
    host::ClipVertex in[3] = {{{0, 0, -1}, {}, {}}, {{1, 0, 3}, {}, {}}, {{0, 1, 3}, {}, {}}};
    host::ClipVertex out[4];
    int n = host::ClipToNear(in, 1, out);
    ASSERT_EQ(n, 4);  // one corner behind: a quadrilateral
    for (int i = 0; i < n; ++i)
        EXPECT_GE(out[i].view.z, 1 - 1e-5f);
    // The corner at z = 0.5 has a positive depth but is still nearer than the plane at 1, so
    // nothing remains.
    host::ClipVertex behind[3] = {
        {{0, 0, -1}, {}, {}}, {{1, 0, -2}, {}, {}}, {{0, 1, 0.5f}, {}, {}}};
    EXPECT_EQ(host::ClipToNear(behind, 1, out), 0);
}

}  // namespace
