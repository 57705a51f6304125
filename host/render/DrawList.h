#pragma once
// What one frame draws, ready for SDL_RenderGeometry: passes (one per camera,
// then the UI), each an optional clear of its rectangle and runs of triangles
// that share a texture and a blend mode. Built by the world and UI renderers,
// submitted by SdlDrawer; kept between frames so its buffers are reused.
//
// Triangles arrive in drawing order. A triangle joins the newest run of its
// texture and blend mode when no run after that one covers any of its pixels
// (screen bounding boxes), so it may be drawn earlier than it arrived without
// changing the picture; this keeps the number of runs, and of SDL calls, low.

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Texture.h"

namespace host {

struct DrawBatch {
    TexturePtr texture;  // none: vertex colours only
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int first = 0;  // first vertex in the pass
    int count = 0;  // vertices, three per triangle
};

struct DrawPass {
    Rect clip;  // screen pixels, y from the top
    bool clear = false;
    Color clearColour;        // at the middle of the rectangle
    float clearGradient = 0;  // 0: plain; else a vertical gradient (BackgroundGradientColours)
    // Valid once the frame is finished (FrameDrawing::Finish).
    std::vector<SDL_Vertex> vertices;
    std::vector<DrawBatch> batches;

    // Appends a triangle after those already added (in drawing order).
    void AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                     const TexturePtr* texture, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    // Room for `count` triangles (three vertices each) after those already added, all
    // drawn with one texture and blend mode: fill it, then call CloseTriangles.
    SDL_Vertex* OpenTriangles(int count);
    void CloseTriangles(const TexturePtr* texture, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    // The same when the caller already knows the screen box of the open triangles'
    // vertices (as CloseTriangles would work it out), saving a pass over them.
    void CloseTriangles(const TexturePtr* texture, SDL_BlendMode blend, float x0, float y0,
                        float x1, float y1);
    int TriangleCount() const { return static_cast<int>(m_size / 3); }

    // Lays the triangles out run by run; called by FrameDrawing::Finish.
    void Finish();
    // Empties the pass, keeping its buffers; `merge` off, runs follow the drawing order
    // strictly (the reference merged runs are checked against).
    void Reset(bool merge = true);

private:
    struct Box {
        float x0, y0, x1, y1;
        bool Overlaps(const Box& o) const {
            return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
        }
        void Grow(const Box& o);
    };
    // Triangles added together, and the run they were put in.
    struct Piece {
        uint32_t run, first, count;  // vertices, as added
    };
    int RunFor(const Texture* texture, SDL_BlendMode blend, const Box& box) const;

    size_t m_size = 0;                  // vertices in use (`vertices` may hold more until Finish)
    size_t m_open = 0;                  // first vertex of the open triangles
    std::vector<Box> m_boxes;           // per run: the union of its triangles' boxes
    std::vector<Piece> m_pieces;        // in the order they were added
    std::vector<SDL_Vertex> m_scratch;  // the laid-out vertices when runs were merged
    bool m_moved = false;               // some triangles joined a run before the newest
    bool m_merge = true;
};

struct FrameDrawing {
    int width = 0, height = 0;  // screen pixels
    std::vector<DrawPass> passes;
    int passCount = 0;      // passes in use; the rest keep their buffers for later frames
    bool mergeRuns = true;  // let triangles join earlier runs where no pixel changes

    void Begin(int screenWidth, int screenHeight);
    // A new pass in use, emptied.
    DrawPass& AddPass();
    // Lays out every pass in use; the frame is then ready to draw.
    void Finish();
};

// 8-bit channels of a colour, clamped.
SDL_Color ToSdlColor(Color c);

}  // namespace host
