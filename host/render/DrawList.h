#pragma once
// What one frame draws, ready for SDL_RenderGeometry: passes (one per camera,
// then the UI), each an optional clear of its rectangle and runs of triangles
// that share a texture, in drawing order. Built by the world and UI
// renderers, submitted by SdlDrawer; kept between frames so its buffers are reused.

#include <SDL2/SDL_render.h>

#include <vector>

#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace host {

struct DrawBatch {
    TexturePtr texture;  // none: vertex colours only
    int first = 0;       // first vertex in the pass
    int count = 0;       // vertices, three per triangle
};

struct DrawPass {
    Rect clip;  // screen pixels, y from the top
    bool clear = false;
    Color clearColour;        // at the middle of the rectangle
    float clearGradient = 0;  // 0: plain; else a vertical gradient (BackgroundGradientColours)
    std::vector<SDL_Vertex> vertices;
    std::vector<DrawBatch> batches;

    // Appends a triangle, starting a new batch when the texture changes.
    void AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                     const TexturePtr* texture);
    int TriangleCount() const { return static_cast<int>(vertices.size() / 3); }
};

struct FrameDrawing {
    int width = 0, height = 0;  // screen pixels
    std::vector<DrawPass> passes;
    int passCount = 0;  // passes in use; the rest keep their buffers for later frames

    void Begin(int screenWidth, int screenHeight);
    // A new pass in use, emptied.
    DrawPass& AddPass();
};

// 8-bit channels of a colour, clamped.
SDL_Color ToSdlColor(Color c);

}  // namespace host
