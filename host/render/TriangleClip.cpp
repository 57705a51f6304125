/*
 * Cuts triangles by walking a polygon's edges, keeping the corners on the inner side and adding an
 * interpolated corner where an edge crosses the boundary. ClipToNear does this in view space,
 * before projection. SplitAtTextureSeams works on finished screen vertices: for each texture
 * repeat in the triangle's range it clips a fresh copy against the repeat's four sides with
 * ClipPolygon, then fans what is left into triangles.
 */
#include "host/render/TriangleClip.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, float t) {
    return {
        Vector3::LerpUnclamped(a.view, b.view, t),
        {a.colour.r + (b.colour.r - a.colour.r) * t, a.colour.g + (b.colour.g - a.colour.g) * t,
         a.colour.b + (b.colour.b - a.colour.b) * t, a.colour.a + (b.colour.a - a.colour.a) * t},
        a.uv + (b.uv - a.uv) * t};
}

// A vertex with float colour, for cutting without losing precision.
struct Corner {
    float x, y, u, v, r, g, b, a;
};

Corner FromSdl(const SDL_Vertex& s) {
    return {s.position.x,
            s.position.y,
            s.tex_coord.x,
            s.tex_coord.y,
            static_cast<float>(s.color.r),
            static_cast<float>(s.color.g),
            static_cast<float>(s.color.b),
            static_cast<float>(s.color.a)};
}

SDL_Vertex ToSdl(const Corner& c, float du, float dv) {
    // Colours are on the 0 to 255 scale here; adding one half before the cut to an integer rounds
    // to the nearest value.
    auto to8 = [](float v) { return static_cast<Uint8>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    SDL_Vertex s;
    s.position = {c.x, c.y};
    s.color = {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
    // The clamp removes rounding left by the cuts, which could put a coordinate just outside [0,
    // 1].
    s.tex_coord = {std::clamp(c.u - du, 0.0f, 1.0f), std::clamp(c.v - dv, 0.0f, 1.0f)};
    return s;
}

Corner Lerp(const Corner& a, const Corner& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t,
            a.v + (b.v - a.v) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
            a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Keeps the part of `poly` where sign * (coordinate - bound) >= 0.
void ClipPolygon(std::vector<Corner>& poly, std::vector<Corner>& scratch, bool onU, float bound,
                 float sign) {
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Corner& a = poly[i];
        const Corner& b = poly[(i + 1) % n];
        float da = sign * ((onU ? a.u : a.v) - bound);
        float db = sign * ((onU ? b.u : b.v) - bound);
        if (da >= 0)
            scratch.push_back(a);
        // The two ends lie on different sides, so da - db is not zero: da = 0.25 and db = -0.75
        // put the new corner a quarter of the way from a to b.
        if ((da >= 0) != (db >= 0))
            scratch.push_back(Lerp(a, b, da / (da - db)));
    }
    poly.swap(scratch);
}

}  // namespace

int ClipToNear(const ClipVertex in[3], float nearZ, ClipVertex out[4]) {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % 3];
        // One corner in front leaves a triangle and two leave a polygon of four; the corners keep
        // their winding order.
        bool aIn = a.view.z >= nearZ, bIn = b.view.z >= nearZ;
        if (aIn)
            out[n++] = a;
        if (aIn != bIn)
            out[n++] = Mix(a, b, (nearZ - a.view.z) / (b.view.z - a.view.z));
    }
    return n;
}

bool SplitAtTextureSeams(const SDL_Vertex tri[3], std::vector<SDL_Vertex>& out, int maxRepeats) {
    float u0 = tri[0].tex_coord.x, u1 = u0, v0 = tri[0].tex_coord.y, v1 = v0;
    for (int i = 1; i < 3; ++i) {
        u0 = std::min(u0, tri[i].tex_coord.x);
        u1 = std::max(u1, tri[i].tex_coord.x);
        v0 = std::min(v0, tri[i].tex_coord.y);
        v1 = std::max(v1, tri[i].tex_coord.y);
    }
    if (!std::isfinite(u0 + u1 + v0 + v1))
        return false;
    // For u from 0.5 to 2.0 this gives repeats 0 to 1. For u constantly 1.0 the floor is 1 and
    // ceil - 1 is 0, which the max below raises to 1, so one repeat remains.
    const float iu0 = std::floor(u0), iv0 = std::floor(v0);
    // A coordinate exactly on a whole number belongs to the repeat below it.
    const float iu1 = std::max(iu0, std::ceil(u1) - 1), iv1 = std::max(iv0, std::ceil(v1) - 1);
    if ((iu1 - iu0 + 1) * (iv1 - iv0 + 1) > static_cast<float>(maxRepeats))
        return false;

    std::vector<Corner> poly, scratch;
    for (float iu = iu0; iu <= iu1; iu += 1) {
        for (float iv = iv0; iv <= iv1; iv += 1) {
            poly = {FromSdl(tri[0]), FromSdl(tri[1]), FromSdl(tri[2])};
            ClipPolygon(poly, scratch, true, iu, 1);
            ClipPolygon(poly, scratch, true, iu + 1, -1);
            ClipPolygon(poly, scratch, false, iv, 1);
            ClipPolygon(poly, scratch, false, iv + 1, -1);
            // Written as k + 1 < size because size - 1 would wrap round for an empty polygon;
            // fewer than three corners give no triangle.
            for (size_t k = 1; k + 1 < poly.size(); ++k) {
                out.push_back(ToSdl(poly[0], iu, iv));
                out.push_back(ToSdl(poly[k], iu, iv));
                out.push_back(ToSdl(poly[k + 1], iu, iv));
            }
        }
    }
    return true;
}

}  // namespace host
