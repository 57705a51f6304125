#pragma once
// Draws the world on the CPU: for each active camera (lowest depth first) it
// culls the enabled renderers by their bounding spheres, transforms the
// surviving meshes (Lambert with ambient, per vertex), builds camera-facing
// quads for sprites and particles and ribbons for lines, clips at the near plane, puts the
// triangles far to near and appends one pass per camera to the frame.
//
// Two savings keep a frame cheap without changing the picture:
// - a mesh keeps its lit, model-space vertices between frames; they are
//   worked out again only when its mesh, transform or material changes; a
//   light that moves works out again only its own share of the meshes it
//   reaches (or reached), and a light that changes brightness re-tints only
//   those;
// - each renderer's triangles are ordered on their own (a mesh keeps its
//   triangles far to near with its projected vertices), and triangles of
//   different renderers are merged only where their depth ranges overlap;
//   a group of unchanged meshes merges as it did the frame before. The
//   order is the same as sorting every triangle far to near, equal depths
//   in the order they were made.

#include <cstdint>
#include <unordered_map>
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
    int renderers = 0;      // active renderers looked at
    int culled = 0;         // of those, outside a camera's view
    int drawn = 0;          // of those, drawn
    int triangles = 0;      // triangles sent to the drawing
    int meshesLit = 0;      // meshes whose vertices were lit again (not from the cache)
    int sortedJointly = 0;  // triangles sorted with other renderers' (overlapping depths)
};

class WorldRenderer {
public:
    // Appends the passes of every active camera of `engine` to `frame`.
    void Build(const Engine& engine, FrameDrawing& frame);
    const RenderStats& Stats() const { return m_stats; }
    // Off, every mesh is lit again each frame (the reference the cache is checked against).
    void SetMeshCache(bool on) { m_cacheOn = on; }

private:
    // A triangle: three vertices of the frame's pool, its depth and what it is drawn with.
    struct Tri {
        float depth;
        uint32_t v[3];
        uint32_t look;  // index into m_looks
    };
    // How triangles are drawn: texture (or none) and blend mode.
    struct Look {
        const TexturePtr* texture;
        SDL_BlendMode blend;
    };
    // One renderer's triangles in m_tris, with their depth range.
    struct Run {
        uint32_t first, count;
        float nearest, farthest;
        bool sorted;         // the triangles are already far to near (equal depths in making order)
        bool kept;           // freshly projected: the cached mesh takes them back far to near
        const void* source;  // sorted or kept: the cached mesh they came from
        uint64_t generation;  // sorted or kept: which of its projections
    };
    // The merged order of a group of sorted runs that share depths, kept for the next
    // frame: the same runs from the same projections merge the same way.
    struct MergedGroup {
        std::vector<const void*> sources;
        std::vector<uint64_t> generations;
        std::vector<uint32_t> counts;
        std::vector<uint32_t> order;  // per triangle: run (high byte) and place in it
    };
    struct LightData {
        const void* source;  // the Light, to follow it from frame to frame
        bool directional;
        Vector3 vector;  // direction toward the light, or the light's position
        Color colour;    // colour times intensity
        float range;
        uint64_t placeStamp = 0;   // new whenever the light's place (or kind, or range) changes
        uint64_t colourStamp = 0;  // new whenever its colour or brightness changes
        bool SamePlace(const LightData& o) const {
            return directional == o.directional && vector == o.vector && range == o.range;
        }
    };
    // A mesh's vertices as last lit: scaled model-space positions, texture coordinates,
    // world positions and normals, per light the share of that light each vertex gets,
    // and colours. Each light's shares are worked out again only when that light moved,
    // and colours only when a light that reaches the mesh changed.
    struct LitMesh {
        uint64_t usedInBuild = 0;
        // what they were made from
        const void* mesh = nullptr;
        uint32_t meshVersion = 0;
        Vector3 position, scale;
        Quaternion rotation;
        bool lit = false, textured = false;
        Vector2 uvScale, uvOffset;
        Color albedo, ambient;
        // per light: the place its shares were worked out for, whether any vertex gets
        // some of it, and the colour the colours were worked out with
        std::vector<uint64_t> sharePlaces, shareColours;
        std::vector<uint8_t> reached;
        // what they are
        std::vector<Vector3> scaled;
        std::vector<SDL_FPoint> uvs;
        std::vector<Vector3> worldPositions, worldNormals;
        Vector3 worldCentre;  // a sphere round the world positions
        float worldRadius = 0;
        std::vector<float> shares;  // light-major: n per light
        std::vector<Color> colours;
        std::vector<SDL_Color> sdlColours;
        uint64_t colourStamp = 0;  // counts colour changes
        // The triangles as last drawn, for the view they were drawn from: reused while
        // neither the view nor the vertices changed; re-tinted when only colours did.
        bool projected = false;
        bool projectedPlain = false;  // no vertex was cut: colours can be copied over
        uint64_t projectedColours = 0;
        const Texture* projectedTexture = nullptr;
        std::vector<float> projectedView;
        std::vector<SDL_Vertex> projectedVertices;
        std::vector<Tri> projectedTris;  // vertices counted from 0, far to near
        float projectedNearest = 0, projectedFarthest = 0;
        uint64_t projectedGeneration = 0;  // counts the projections kept
    };

    void GatherLights(const Engine& engine);
    void DrawCamera(const Camera& camera, const std::vector<Renderer*>& renderers,
                    FrameDrawing& frame);
    // The one place that sends each kind of renderer to its builder.
    void AddRenderer(const Renderer& r, const CameraView& view);
    void AddMesh(const MeshRenderer& r, const CameraView& view);
    // Draws a mesh again as it was last drawn, when nothing it depends on changed.
    bool ReuseProjected(LitMesh& lit, uint32_t look);
    void KeepProjected(LitMesh& lit, uint32_t look, uint32_t firstVertex, size_t firstTri,
                       size_t n);
    void AddSprite(const SpriteRenderer& r, const CameraView& view);
    void AddLine(const LineRenderer& r, const CameraView& view);
    LitMesh& LitVertices(const MeshRenderer& r, Vector3 pos, Quaternion rot, Vector3 scale);
    // Clips a view-space triangle at the near plane and queues what is left.
    void AddViewTriangle(const ClipVertex corners[3], const CameraView& view, uint32_t look);
    // Queues a screen triangle (cut at texture seams when needed).
    void QueueTriangle(const SDL_Vertex v[3], float depth, uint32_t look);
    uint32_t LookOf(const TexturePtr* texture, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    void Order();
    // Brings one light's shares of a mesh's vertices up to date; true when they changed.
    bool UpdateShares(LitMesh& c, size_t light);

    RenderStats m_stats;
    bool m_cacheOn = true;
    uint64_t m_build = 0;
    std::vector<LightData> m_lights, m_lastLights;
    Color m_ambient;
    uint64_t m_lightStamps = 0;                        // the last place or colour stamp handed out
    std::unordered_map<int64_t, LitMesh> m_litMeshes;  // by renderer instance id
    LitMesh m_uncached;

    // Room for `count` vertices at the end of the frame's pool.
    SDL_Vertex* PoolRoom(size_t count);

    std::vector<SDL_Vertex> m_pool;  // the first m_poolSize are this camera's
    size_t m_poolSize = 0;
    std::vector<Tri> m_tris;
    std::vector<Look> m_looks;
    std::vector<Run> m_runs;
    // Set by ReuseProjected for the renderer being added: its triangles came sorted.
    bool m_runSorted = false, m_runKept = false;
    float m_runNearest = 0, m_runFarthest = 0;
    const void* m_runSource = nullptr;
    uint64_t m_runGeneration = 0;
    std::vector<MergedGroup> m_merged, m_mergedNext;  // last build's groups, and this one's
    // Orders the triangles of the runs m_runOrder[i, j) far to near at m_order[out...];
    // returns the end.
    size_t MergeGroup(size_t i, size_t j, size_t out);
    // Gives the meshes projected in this pass their triangles back in the frame's order.
    void SortKept();
    std::vector<uint32_t> m_order, m_runOrder;
    std::vector<float> m_depths;
    std::vector<uint32_t> m_triRunAll, m_keptScratch;
    std::vector<Tri> m_keptTris;
    std::vector<size_t> m_mergeBounds;
    std::vector<uint64_t> m_mergeKeys;
    std::vector<uint8_t> m_triRun;
    std::vector<uint64_t> m_sortA, m_sortB;
    std::vector<Camera*> m_cameraScratch;
    std::vector<Renderer*> m_rendererScratch;
    std::vector<Vector3> m_viewScratch;
    std::vector<float> m_viewKey;  // the camera view being drawn, as numbers
    std::vector<SDL_Vertex> m_splitScratch;
    std::vector<Vector3> m_pointScratch;
};

}  // namespace host
