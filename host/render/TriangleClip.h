#pragma once
// Polygon clipping used by the world renderer: cutting triangles at the
// camera's near plane, and cutting textured triangles at the seams of a
// repeating texture (SDL_RenderGeometry only takes coordinates in [0, 1]).

#include <SDL2/SDL_render.h>

#include <vector>

#include "host/core/Math.h"

namespace host {

// A corner in view space with the values drawn at it.
struct ClipVertex {
    Vector3 view;
    Color colour;
    Vector2 uv;
};

// Clips the triangle `in` to z >= nearZ into `out` (a polygon of 0, 3 or 4 corners); returns
// the corner count.
int ClipToNear(const ClipVertex in[3], float nearZ, ClipVertex out[4]);

// Appends to `out` triangles (three vertices each) that cover `tri`, each with texture
// coordinates inside one repeat of the texture, shifted into [0, 1]. Returns false (and
// appends nothing) when the triangle spans more than `maxRepeats` repeats.
bool SplitAtTextureSeams(const SDL_Vertex tri[3], std::vector<SDL_Vertex>& out,
                         int maxRepeats = 256);

}  // namespace host
