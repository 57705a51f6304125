#pragma once
// Submits a frame's passes to an SDL renderer (a window's, or a software one
// on a memory surface) with SDL_RenderGeometry, one call per run of a texture and blend mode.
// Keeps an SDL texture per image, re-uploaded only when the image changes.
//
// On a GL driver that rasterises on the CPU (SetCpuRasteriser), each large run of
// triangles is handed to the driver as soon as it is queued (SDL_RenderFlush, then
// glFlush), so the driver rasterises the frame in several smaller scenes instead of one:
// measured faster on Mesa's llvmpipe (bench/WindowFrameBench.cpp); and triangles that
// cover no pixel centre in their pass's rectangle (by a margin) are left out, as they
// cost such a driver their setup and draw nothing. The picture is the same.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace host {

class SdlDrawer {
public:
    explicit SdlDrawer(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    // Clears the whole target to black (bands outside every viewport), then draws the passes.
    void Draw(const FrameDrawing& frame);
    // Uploads made so far (for tests: unchanged images are not uploaded again).
    int Uploads() const { return m_uploads; }
    // SDL_RenderGeometry calls the last Draw made.
    int GeometryCalls() const { return m_geometryCalls; }
    // On: the renderer draws with GL on the CPU; large runs are flushed as they are queued
    // and triangles that cover no pixel are left out (ignored when the renderer has no
    // current GL context).
    void SetCpuRasteriser(bool on);
    bool FlushesRuns() const { return m_glFlush != nullptr; }
    // Flushes the last Draw made (0 unless SetCpuRasteriser is on).
    int Flushes() const { return m_flushes; }
    // Triangles the last Draw left out as covering no pixel (0 unless SetCpuRasteriser is on).
    int Dropped() const { return m_dropped; }
    // The fewest triangles in a run that is flushed as soon as it is queued.
    static constexpr int kFlushTriangles = 256;

private:
    struct Cached {
        std::weak_ptr<Texture> image;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    SDL_Texture* TextureFor(const TexturePtr& image);
    void DropExpired();
    // Clears the target: with the first pass's colour when it clears (true; only the rest
    // of the target is filled black), else black.
    bool ClearWithFirstPass(const FrameDrawing& frame);

    SDL_Renderer* m_renderer;
    std::unordered_map<const Texture*, Cached> m_textures;
    int m_uploads = 0;
    int m_geometryCalls = 0;
    int m_framesSinceSweep = 0;
    void (*m_glFlush)() = nullptr;  // the GL context's glFlush while flushing runs
    int m_flushes = 0;
    int m_dropped = 0;
    std::vector<SDL_Vertex> m_kept;  // a run's triangles that may cover a pixel
};

}  // namespace host
