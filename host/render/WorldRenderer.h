#pragma once
// Draws the world on the CPU: for each active camera (lowest depth first) it
// culls renderers by their bounding spheres, transforms and shades the
// surviving meshes (Lambert with ambient, per vertex), builds camera-facing
// quads for sprites and ribbons for lines, clips at the near plane, sorts
// every triangle far to near and appends one pass per camera to the frame.

#include <cstdint>
#include <vector>

#include "host/render/DrawList.h"
#include "host/render/TriangleClip.h"

namespace host {

class Engine;
class Camera;
class Renderer;
class MeshRenderer;
class SpriteRenderer;
class LineRenderer;
struct CameraView;

// What the last Build did, summed over cameras.
struct RenderStats {
    int cameras = 0;
    int renderers = 0;  // active renderers looked at
    int culled = 0;     // of those, outside a camera's view
    int drawn = 0;      // of those, drawn
    int triangles = 0;  // triangles sent to the drawing
};

class WorldRenderer {
public:
    // Appends the passes of every active camera of `engine` to `frame`.
    void Build(const Engine& engine, FrameDrawing& frame);
    const RenderStats& Stats() const { return m_stats; }

private:
    struct Tri {
        float depth;
        const TexturePtr* texture;
        SDL_Vertex v[3];
    };
    struct LightData {
        bool directional;
        Vector3 vector;  // direction toward the light, or the light's position
        Color colour;    // colour times intensity
        float range;
    };

    void DrawCamera(const Camera& camera, const std::vector<Renderer*>& renderers,
                    FrameDrawing& frame);
    void AddMesh(const MeshRenderer& r, const CameraView& view);
    void AddSprite(const SpriteRenderer& r, const CameraView& view);
    void AddLine(const LineRenderer& r, const CameraView& view);
    // Clips a view-space triangle at the near plane and queues what is left.
    void AddViewTriangle(const ClipVertex corners[3], const CameraView& view,
                         const TexturePtr* texture);
    void QueueTriangle(const SDL_Vertex v[3], float depth, const TexturePtr* texture);
    Color Shade(Vector3 worldPos, Vector3 worldNormal, Color albedo) const;

    RenderStats m_stats;
    std::vector<LightData> m_lights;
    Color m_ambient;
    std::vector<Tri> m_tris;
    std::vector<std::pair<float, uint32_t>> m_order;
    std::vector<ClipVertex> m_vertexScratch;
    std::vector<SDL_Vertex> m_splitScratch;
    std::vector<Vector3> m_pointScratch;
};

}  // namespace host
