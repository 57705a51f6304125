/*
 * Builds the six built-in shapes and computes mesh bounds. Cube, quad and plane place their
 * vertices directly, while sphere, capsule and cylinder describe a profile that Lathe turns into
 * rings of vertices joined by bands of triangles. The builders return a plain Mesh, Build adds the
 * bounds and freezes it as const, and PrimitiveMesh keeps the results in a static table. Vertices
 * go in through AddVertex, so the three per-vertex lists stay equally long.
 */
#include "host/render/Mesh.h"

#include <algorithm>
#include <array>

namespace host {

void Mesh::RecalculateBounds() {
    // Returning here keeps positions[0] below from being read on an empty mesh, whose box is a
    // point at the origin.
    if (positions.empty()) {
        boundsCentre = boundsExtents = Vector3::Zero();
        return;
    }
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    boundsCentre = (lo + hi) * 0.5f;
    boundsExtents = (hi - lo) * 0.5f;
}

namespace {

constexpr int kSegments = 32;  // around the y axis: enough for a smooth outline on a phone

uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

Mesh Cube() {
    struct Face {
        Vector3 n, u, v;  // cross(u, v) == n
    };
    const std::array<Face, 6> faces = {{{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                        {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                                        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
                                        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}};
    // Faces share no vertices, since a corner needs a different normal on each of its three faces:
    // 6 x 4 gives 24 vertices.
    Mesh m;
    for (const Face& f : faces) {
        // Keep cross(u, v) == n while letting u run left to right as seen from outside.
        Vector3 u = f.u, v = f.v;
        // Swapping two axes negates their cross product, so the quad ends up wound outward
        // whichever way round the table lists them. The +x face lists z then y, whose cross is -x,
        // so it is swapped.
        if (Vector3::Dot(Vector3::Cross(u, v), f.n) < 0)
            std::swap(u, v);
        const std::array<Vector2, 4> corners = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        uint32_t first = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            Vector3 p = f.n * 0.5f + u * (corners[i].x * 0.5f) + v * (corners[i].y * 0.5f);
            uint32_t id =
                AddVertex(m, p, f.n, {corners[i].x * 0.5f + 0.5f, corners[i].y * 0.5f + 0.5f});
            if (i == 0)
                first = id;
        }
        m.indices.insert(m.indices.end(),
                         {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return m;
}

// One point of a profile turned about the y axis: radius, height and the
// normal's radial and vertical parts.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Turns a profile (top to bottom) about the y axis.
Mesh Lathe(const std::vector<ProfilePoint>& profile) {
    Mesh m;
    const int rings = static_cast<int>(profile.size());
    for (int i = 0; i < rings; ++i) {
        const ProfilePoint& p = profile[i];
        // The inclusive end repeats the first position with u = 1 instead of 0, so the texture
        // does not run backwards across the last segment. That makes 33 vertices per ring.
        for (int j = 0; j <= kSegments; ++j) {
            float a = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
            float c = std::cos(a), s = std::sin(a);
            AddVertex(m, {p.r * c, p.y, p.r * s}, Vector3{p.nr * c, p.ny, p.nr * s}.Normalized(),
                      {static_cast<float>(j) / kSegments,
                       1.0f - static_cast<float>(i) / static_cast<float>(rings - 1)});
        }
    }
    const uint32_t row = kSegments + 1;
    for (int i = 0; i + 1 < rings; ++i) {
        // At a pole the whole ring sits on one point, so one of the two triangles per segment
        // would have no area and is left out.
        const bool topPole = profile[i].r <= 1e-6f, bottomPole = profile[i + 1].r <= 1e-6f;
        if (topPole && bottomPole)
            continue;
        // Repeated points only change the normal at a sharp edge, so no band joins them. The exact
        // comparison holds because Cylinder repeats the same literals.
        if (profile[i].r == profile[i + 1].r && profile[i].y == profile[i + 1].y)
            continue;
        for (uint32_t j = 0; j < static_cast<uint32_t>(kSegments); ++j) {
            uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            if (!topPole)
                m.indices.insert(m.indices.end(), {a, b, c});
            if (!bottomPole)
                m.indices.insert(m.indices.end(), {b, d, c});
        }
    }
    return m;
}

// A half sphere of `radius` centred at height `centreY`, from its pole to its equator.
void AddCap(std::vector<ProfilePoint>& out, float radius, float centreY, bool top, int steps) {
    for (int k = 0; k <= steps; ++k) {
        float t = static_cast<float>(k) / steps;  // 0 at the pole, 1 at the equator
        // The bottom cap is walked from equator to pole, so the profile keeps descending as
        // Lathe's winding needs.
        float a = (top ? t : 1.0f - t) * Mathf::PI * 0.5f;
        float s = std::sin(a), c = std::cos(a);
        float sign = top ? 1.0f : -1.0f;
        out.push_back({radius * s, centreY + sign * radius * c, s, sign * c});
    }
}

Mesh Sphere() {
    std::vector<ProfilePoint> profile;
    constexpr int kRings = 20;
    for (int i = 0; i <= kRings; ++i) {
        float a = Mathf::PI * static_cast<float>(i) / kRings;
        // The sine of a rounded pi is not exactly 0; setting it puts the last ring on the axis.
        float s = i == kRings ? 0.0f : std::sin(a);
        profile.push_back({0.5f * s, 0.5f * std::cos(a), s, std::cos(a)});
    }
    return Lathe(profile);
}

Mesh Capsule() {
    std::vector<ProfilePoint> top, bottom;
    AddCap(top, 0.5f, 0.5f, true, 10);
    AddCap(bottom, 0.5f, -0.5f, false, 10);
    // The two equators, at y = 0.5 and y = -0.5, become neighbours here, and the band Lathe puts
    // between them is the straight side.
    top.insert(top.end(), bottom.begin(), bottom.end());
    return Lathe(top);
}

Mesh Cylinder() {
    // Caps and side meet at sharp edges: each edge appears twice, with both normals.
    return Lathe({{0, 1, 0, 1},
                  {0.5f, 1, 0, 1},
                  {0.5f, 1, 1, 0},
                  {0.5f, -1, 1, 0},
                  {0.5f, -1, 0, -1},
                  {0, -1, 0, -1}});
}

Mesh Quad() {
    Mesh m;
    AddVertex(m, {-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0});
    AddVertex(m, {0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0});
    AddVertex(m, {0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1});
    AddVertex(m, {-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1});
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

Mesh Plane() {
    constexpr int n = 10;
    Mesh m;
    for (int iz = 0; iz <= n; ++iz) {
        for (int ix = 0; ix <= n; ++ix) {
            float u = static_cast<float>(ix) / n, v = static_cast<float>(iz) / n;
            AddVertex(m, {(u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f}, {0, 1, 0}, {u, v});
        }
    }
    for (uint32_t iz = 0; iz < static_cast<uint32_t>(n); ++iz) {
        for (uint32_t ix = 0; ix < static_cast<uint32_t>(n); ++ix) {
            // Here b is one step along z and c one step along x; cross(z, x) is +y, so both
            // triangles face up.
            uint32_t a = iz * (n + 1) + ix, b = a + n + 1, c = a + 1, d = b + 1;
            m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
        }
    }
    return m;
}

MeshPtr Build(Mesh m) {
    m.RecalculateBounds();
    return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

MeshPtr PrimitiveMesh(PrimitiveType type) {
    // The entries must stay in the order of PrimitiveType, whose value is the index.
    static const std::array<MeshPtr, 6> meshes = {Build(Cube()),    Build(Sphere()),
                                                  Build(Capsule()), Build(Cylinder()),
                                                  Build(Plane()),   Build(Quad())};
    size_t i = static_cast<size_t>(type);
    // A value outside the enum gets the cube; a negative one turns into a huge index and ends up
    // here too.
    return i < meshes.size() ? meshes[i] : meshes[0];
}

}  // namespace host
