/*
 * Turns the scene into a depth-sorted pass for each camera with a visible area. Build picks the
 * live cameras and renderers and gathers the lights; DrawCamera culls renderers, collects their
 * triangles as runs over a shared vertex pool, orders them far to near and copies them out in
 * groups of equal look. Mesh work is cached in stages (world geometry, light shares, colours,
 * projected vertices), and a stage is redone when its inputs change. Adding a renderer leaves
 * notes in the m_run members for its run, Order uses the runs, and SortKept needs the finished
 * order, so these steps must keep their sequence.
 */
#include "host/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/LineRenderer.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/render/RenderSettings.h"
#include "host/render/SpriteImage.h"
#include "host/render/SpriteRenderer.h"

namespace host {

namespace {

// A rotation as a 3 x 3 matrix, for transforming many vertices by one rotation.
struct Mat3 {
    float m[3][3];
    // Needs a quaternion of length 1; with another length the matrix would not be a pure rotation.
    static Mat3 From(Quaternion q) {
        const float x = q.x, y = q.y, z = q.z, w = q.w;
        return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                 {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                 {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
    }
    Vector3 operator*(Vector3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
};

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A scale of zero, or nearly so, gives 0 instead of an infinity that would spread through the
// normals.
float SafeInverse(float s) {
    return std::fabs(s) > 1e-12f ? 1.0f / s : 0.0f;
}

// Texture coordinates with the material's scale and offset, flipped to SDL's top-left origin.
Vector2 MaterialUv(Vector2 uv, const Material* m) {
    // With scale 2 and offset 0.5, a v of 0.25 becomes 1.0 here and 0.0 after the flip.
    if (m)
        uv = {uv.x * m->MainTextureScale().x + m->MainTextureOffset().x,
              uv.y * m->MainTextureScale().y + m->MainTextureOffset().y};
    return {uv.x, 1.0f - uv.y};
}

// Gives the address of the TexturePtr that MainTexture() refers to, without taking a share in the
// texture, so the material's pointer has to outlive the use of the look.
const TexturePtr* TextureOf(const Material* m) {
    return m && m->MainTexture() ? &m->MainTexture() : nullptr;
}

// A float's bits as a key that sorts far (large) to near, -0 and +0 alike.
uint32_t FarFirstKey(float depth) {
    uint32_t bits;
    const float d = depth + 0.0f;
    std::memcpy(&bits, &d, sizeof bits);
    // Bits of positive floats already rise with the value, so setting the top bit places them
    // above the negatives, whose order is reversed by flipping all bits. The last inversion puts
    // large depths first: 1.0 (0x3F800000) gives 0x407FFFFF and 2.0 (0x40000000) gives 0x3FFFFFFF,
    // which is smaller.
    const uint32_t rising = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return ~rising;
}

// Sorts triangle indices (given in rising order) far to near, equal depths keeping
// their order: insertion sort for a few, merge sort for some, else a three-pass radix sort.
void SortFarToNear(uint32_t* idx, size_t n, const float* depthOf, std::vector<uint64_t>& a,
                   std::vector<uint64_t>& b) {
    if (n < 2)
        return;
    if (n <= 24) {
        for (size_t i = 1; i < n; ++i) {
            const uint32_t v = idx[i];
            size_t j = i;
            // The strict comparison stops at an equal depth, which keeps equal triangles in their
            // given order.
            for (; j > 0 && depthOf[idx[j - 1]] < depthOf[v]; --j)
                idx[j] = idx[j - 1];
            idx[j] = v;
        }
        return;
    }
    if (n <= 1024) {
        // A merge sort: the radix sort's tables cost more than it saves here.
        std::stable_sort(idx, idx + n,
                         [depthOf](uint32_t x, uint32_t y) { return depthOf[x] > depthOf[y]; });
        return;
    }
    a.resize(n);
    b.resize(n);
    // An element holds the depth key in its upper 32 bits and the index below. The passes take key
    // bits 0-10, 11-21 and 22-31, lowest first, and each pass is stable, so equal depths keep
    // their index order without sorting by index.
    constexpr int kShifts[3] = {32, 43, 54};
    constexpr uint64_t kMasks[3] = {2047, 2047, 1023};
    static thread_local size_t count[3][2048];
    std::memset(count, 0, sizeof count);
    // One scan fills the tables of all three passes, which works because moving elements about
    // does not change how often a digit occurs.
    for (size_t i = 0; i < n; ++i) {
        const uint64_t v = (static_cast<uint64_t>(FarFirstKey(depthOf[idx[i]])) << 32) | idx[i];
        a[i] = v;
        for (int pass = 0; pass < 3; ++pass)
            ++count[pass][(v >> kShifts[pass]) & kMasks[pass]];
    }
    for (int pass = 0; pass < 3; ++pass) {
        size_t* c = count[pass];
        if (c[(a[0] >> kShifts[pass]) & kMasks[pass]] == n)
            continue;  // every key has the same digit here
        // Turns counts into starting positions: counts 3, 0, 2 become 0, 3, 3. The loop below then
        // advances a position as it places an element.
        size_t sum = 0;
        for (size_t k = 0; k <= kMasks[pass]; ++k) {
            const size_t here = c[k];
            c[k] = sum;
            sum += here;
        }
        for (size_t i = 0; i < n; ++i)
            b[c[(a[i] >> kShifts[pass]) & kMasks[pass]]++] = a[i];
        a.swap(b);
    }
    // The swaps leave the newest order in `a`, even when passes were skipped; the cast drops the
    // depth key and keeps the index.
    for (size_t i = 0; i < n; ++i)
        idx[i] = static_cast<uint32_t>(a[i]);
}

// As ToSdlColor, inline for the per-vertex loops.
inline SDL_Color ToSdl(Color c) {
    // The ends are settled before the conversion, so light brighter than 1 stays at 255 instead of
    // wrapping; 0.5 gives 128.
    auto to8 = [](float v) {
        return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

// Merges ranges [bounds[k], bounds[k + 1]) of `keys`, each rising, into one rising order.
// Keys are a triangle's far-first depth key over its index, all different, so the result
// is what sorting the whole far to near, equal depths in making order, gives.
void MergeRising(uint64_t* keys, std::vector<size_t>& bounds, std::vector<uint64_t>& scratch) {
    const size_t n = bounds.back();
    scratch.resize(n);
    uint64_t* from = keys;
    uint64_t* to = scratch.data();
    // A round merges neighbouring ranges in pairs: bounds {0, 3, 5, 9} become {0, 5, 9} and then
    // {0, 9}. The bounds are rewritten in place, which works because `kept` does not overtake `r`.
    while (bounds.size() > 2) {
        size_t kept = 0, r = 0;
        for (; r + 2 < bounds.size(); r += 2) {
            std::merge(from + bounds[r], from + bounds[r + 1], from + bounds[r + 1],
                       from + bounds[r + 2], to + bounds[r]);
            bounds[kept++] = bounds[r];
        }
        // An odd range at the end has no partner, but must still be copied because the next round
        // reads from the other buffer.
        if (r + 1 < bounds.size()) {
            std::copy(from + bounds[r], from + bounds[r + 1], to + bounds[r]);
            bounds[kept++] = bounds[r];
        }
        bounds[kept++] = n;
        bounds.resize(kept);
        std::swap(from, to);
    }
    // After an odd number of rounds the result lies in the scratch buffer and has to be brought
    // back.
    if (from != keys)
        std::copy(from, from + n, keys);
}

// Whether a component belongs to `engine` and is drawn at all.
bool Live(const Component& c, const Engine& engine) {
    const GameObject& go = c.GetGameObject();
    return &go.GetEngine() == &engine && c.IsAlive() && c.IsActiveAndEnabled() && go.GetScene();
}

}  // namespace

void WorldRenderer::Build(const Engine& engine, FrameDrawing& frame) {
    m_stats = {};
    ++m_build;
    std::vector<Camera*>& cameras = m_cameraScratch;
    cameras.clear();
    for (Camera* c : Camera::AllEnabled()) {
        if (Live(*c, engine))
            cameras.push_back(c);
    }
    // Cameras with a lower depth get their pass first; equal depths keep the order in which they
    // were listed.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    // Leaving here keeps the lights, merged groups and cached meshes of the previous build as they
    // were.
    if (cameras.empty())
        return;

    std::vector<Renderer*>& renderers = m_rendererScratch;
    renderers.clear();
    for (Renderer* r : Renderer::AllEnabled()) {
        if (Live(*r, engine))
            renderers.push_back(r);
    }
    GatherLights(engine);
    for (Camera* camera : cameras)
        DrawCamera(*camera, renderers, frame);
    // Groups reused or made in this build were put in m_mergedNext; after the swap those are kept
    // and the unmatched old ones are dropped.
    m_merged.swap(m_mergedNext);
    m_mergedNext.clear();
    // A mesh last drawn in build 10 is still kept at build 120 and is dropped at build 240,
    // because 10 + 120 is below 240.
    if (m_build % 120 == 0) {
        // Forget the vertices of meshes not drawn for a while (destroyed, or long out of view).
        std::erase_if(m_litMeshes,
                      [&](const auto& entry) { return entry.second.usedInBuild + 120 < m_build; });
    }
}

void WorldRenderer::GatherLights(const Engine& engine) {
    m_ambient = RenderSettings::AmbientLight();
    // The previous list is kept beside the new one so that the stamps below can be carried over.
    m_lastLights.swap(m_lights);
    m_lights.clear();
    for (Light* l : Light::AllEnabled()) {
        if (!Live(*l, engine) || l->Intensity() <= 0)
            continue;
        const Transform& t = l->GetTransform();
        Color c = l->GetColor();
        Color scaled{c.r * l->Intensity(), c.g * l->Intensity(), c.b * l->Intensity(), 1};
        if (l->Type() == LightType::Directional) {
            // For a directional light the vector points towards the light, so its dot product with
            // a normal is positive on the lit side. For other lights the vector is the position.
            m_lights.push_back({l, true, (-t.Forward()).Normalized(), scaled, 0});
        } else if (l->Range() > 0) {
            m_lights.push_back({l, false, t.Position(), scaled, l->Range()});
        }
    }
    // A light keeps its stamps while it stays where it is and as bright as it was, so
    // cached vertices keep what that light gave them.
    for (LightData& now : m_lights) {
        // Lights are matched by their source object and not by list position, since other lights
        // may have come or gone in between.
        const LightData* before = nullptr;
        for (const LightData& last : m_lastLights) {
            if (last.source == now.source) {
                before = &last;
                break;
            }
        }
        // Both stamps draw from one counter, so two lights do not share a place stamp. A mesh can
        // therefore tell by comparing numbers that a light moved, or that another light now has
        // its slot in the list.
        now.placeStamp = before && now.SamePlace(*before) ? before->placeStamp : ++m_lightStamps;
        now.colourStamp =
            before && now.colour == before->colour ? before->colourStamp : ++m_lightStamps;
    }
}

uint32_t WorldRenderer::LookOf(const TexturePtr* texture, SDL_BlendMode blend) {
    // A pointer to an empty TexturePtr counts as no texture, so both forms share one look.
    if (texture && !*texture)
        texture = nullptr;
    const Texture* t = texture ? texture->get() : nullptr;
    // Looks are compared by the texture object, not by the address of the pointer to it, so two
    // materials with the same texture can be drawn together. The index returned is valid for the
    // current camera, as DrawCamera empties the list.
    for (size_t i = 0; i < m_looks.size(); ++i) {
        const Look& l = m_looks[i];
        if ((l.texture ? l.texture->get() : nullptr) == t && l.blend == blend)
            return static_cast<uint32_t>(i);
    }
    m_looks.push_back({texture, blend});
    return static_cast<uint32_t>(m_looks.size() - 1);
}

void WorldRenderer::DrawCamera(const Camera& camera, const std::vector<Renderer*>& renderers,
                               FrameDrawing& frame) {
    CameraView view = camera.ViewFor(frame.width, frame.height);
    if (view.pixels.width < 1 || view.pixels.height < 1)
        return;
    ++m_stats.cameras;
    // Kept projections hold screen positions, so the key covers the viewport as well as the eye,
    // the lens and the clip distances. A change in one of these numbers makes the meshes project
    // again.
    m_viewKey = {view.eye.x,
                 view.eye.y,
                 view.eye.z,
                 view.inverseRotation.x,
                 view.inverseRotation.y,
                 view.inverseRotation.z,
                 view.inverseRotation.w,
                 view.orthographic ? 1.0f : 0.0f,
                 view.tanHalfFov,
                 view.orthoHalfHeight,
                 view.aspect,
                 view.nearClip,
                 view.farClip,
                 view.pixels.x,
                 view.pixels.y,
                 view.pixels.width,
                 view.pixels.height};
    // Triangles, looks and runs refer to each other by index, so they are reset together for each
    // camera. The pool has its count reset but keeps its storage.
    m_tris.clear();
    m_poolSize = 0;
    m_looks.clear();
    m_runs.clear();

    for (Renderer* r : renderers) {
        ++m_stats.renderers;
        Vector3 centre;
        float radius = 0;
        // A renderer that reports no bounds is counted as culled, just like one outside the view.
        if (!r->WorldBounds(centre, radius) || !view.SphereVisible(view.ToView(centre), radius)) {
            ++m_stats.culled;
            continue;
        }
        ++m_stats.drawn;
        const auto first = static_cast<uint32_t>(m_tris.size());
        // Mesh code may set these flags; other kinds of renderer leave them false, and their depth
        // range is then found by scanning below.
        m_runSorted = false;
        m_runKept = false;
        AddRenderer(*r, view);
        const auto count = static_cast<uint32_t>(m_tris.size()) - first;
        if (count == 0)
            continue;
        // For runs that are neither sorted nor kept, source and generation may be left over from
        // an earlier mesh. They must not be read without checking those flags first.
        Run run{first,       count,     m_tris[first].depth, m_tris[first].depth,
                m_runSorted, m_runKept, m_runSource,         m_runGeneration};
        if (m_runSorted || m_runKept) {
            run.nearest = m_runNearest;
            run.farthest = m_runFarthest;
        } else {
            for (uint32_t i = first + 1; i < first + count; ++i) {
                run.nearest = std::min(run.nearest, m_tris[i].depth);
                run.farthest = std::max(run.farthest, m_tris[i].depth);
            }
        }
        m_runs.push_back(run);
    }
    Order();
    // Has to follow Order(), because it reads m_order. Without it the kept triangles would stay in
    // making order, while ReuseProjected reports them as sorted.
    if (m_cacheOn)
        SortKept();

    // The pass is added even when there are no triangles, so the camera's clearing and background
    // settings still reach the frame.
    DrawPass& pass = frame.AddPass();
    pass.clip = {std::round(view.pixels.x), std::round(view.pixels.y),
                 std::round(view.pixels.width), std::round(view.pixels.height)};
    pass.clear = camera.ClearFlags() == CameraClearFlags::SolidColor;
    pass.clearColour = camera.BackgroundColor();
    pass.clearGradient = camera.BackgroundGradient();
    pass.vertices.reserve(m_tris.size() * 3);
    // Consecutive triangles drawn alike go to the pass together.
    const SDL_Vertex* pool = m_pool.data();
    // Only neighbours in the depth order are joined: looks A, A, B, A give three groups, because
    // moving the last A forward would draw it before the B that lies behind it.
    for (size_t i = 0; i < m_order.size();) {
        const uint32_t lookIndex = m_tris[m_order[i]].look;
        size_t j = i + 1;
        while (j < m_order.size() && m_tris[m_order[j]].look == lookIndex)
            ++j;
        SDL_Vertex* out = pass.OpenTriangles(static_cast<int>(j - i));
        // The run's screen box as the pass would work it out, while the vertices are at hand.
        const SDL_FPoint first = pool[m_tris[m_order[i]].v[0]].position;
        float x0 = first.x, y0 = first.y, x1 = first.x, y1 = first.y;
        for (size_t k = i; k < j; ++k, out += 3) {
            const Tri& t = m_tris[m_order[k]];
            for (int c = 0; c < 3; ++c) {
                out[c] = pool[t.v[c]];
                const SDL_FPoint p = out[c].position;
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
        const Look& look = m_looks[lookIndex];
        pass.CloseTriangles(look.texture, look.blend, x0, y0, x1, y1);
        i = j;
    }
    // Counts triangles after cutting, so a mesh triangle split at a plane or seam may add several.
    m_stats.triangles += static_cast<int>(m_tris.size());
}

SDL_Vertex* WorldRenderer::PoolRoom(size_t count) {
    // The pointer returned holds until the next call, which may move the pool as it grows.
    // Triangles therefore store pool indices and not pointers.
    const size_t at = m_poolSize;
    m_poolSize += count;
    if (m_pool.size() < m_poolSize)
        m_pool.resize(std::max(m_poolSize, m_pool.size() * 2));  // kept from frame to frame
    return m_pool.data() + at;
}

void WorldRenderer::AddRenderer(const Renderer& r, const CameraView& view) {
    if (auto* mesh = dynamic_cast<const MeshRenderer*>(&r)) {
        AddMesh(*mesh, view);
    } else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(&r)) {
        AddSprite(*sprite, view);
    } else if (auto* line = dynamic_cast<const LineRenderer*>(&r)) {
        AddLine(*line, view);
    } else if (auto* particles = dynamic_cast<const ParticleSystem*>(&r)) {
        // Particle triangles arrive with finished screen vertices and their own depth, so they
        // skip the near-plane cut and share one untextured look.
        const uint32_t look = LookOf(nullptr);
        for (const ParticleTriangle& t : particles->Triangles(view))
            QueueTriangle(t.v, t.depth, look);
    }
}

void WorldRenderer::Order() {
    // Far to near, equal depths in the order they were made: runs whose depth ranges do not
    // overlap keep their own order; overlapping ones are sorted together.
    m_order.resize(m_tris.size());
    // Depths are copied into a plain array so that the sorts can look them up by triangle index
    // without loading whole triangles.
    m_depths.resize(m_tris.size());
    for (size_t i = 0; i < m_tris.size(); ++i)
        m_depths[i] = m_tris[i].depth;
    m_runOrder.resize(m_runs.size());
    for (size_t i = 0; i < m_runs.size(); ++i)
        m_runOrder[i] = static_cast<uint32_t>(i);
    // Runs go by their farthest depth, largest first, which lets the loop below find overlaps by
    // looking at the next run alone.
    std::sort(m_runOrder.begin(), m_runOrder.end(), [&](uint32_t a, uint32_t b) {
        const float fa = m_runs[a].farthest + 0.0f, fb = m_runs[b].farthest + 0.0f;
        return fa != fb ? fa > fb : a < b;
    });
    size_t out = 0;
    for (size_t i = 0; i < m_runOrder.size();) {
        size_t j = i + 1;
        float nearest = m_runs[m_runOrder[i]].nearest;
        // Ranges of 10 to 6, 8 to 5, 5 to 3 and 2 to 1 form a group of three and a single run: 8
        // reaches 6, then 5 reaches 5, but 2 does not reach 3. Touching ranges join as well,
        // because equal depths must keep their making order across runs.
        while (j < m_runOrder.size() && m_runs[m_runOrder[j]].farthest >= nearest) {
            nearest = std::min(nearest, m_runs[m_runOrder[j]].nearest);
            ++j;
        }
        // The runs in [i, j) share depths; their triangles go in their making order first.
        if (j - i > 1)
            std::sort(m_runOrder.begin() + static_cast<std::ptrdiff_t>(i),
                      m_runOrder.begin() + static_cast<std::ptrdiff_t>(j));
        const size_t start = out;
        if (j - i == 1) {
            const Run& run = m_runs[m_runOrder[i]];
            for (uint32_t t = run.first; t < run.first + run.count; ++t)
                m_order[out++] = t;
            // A mesh drawn from its kept projection is already far to near, so its indices can
            // stand as they are.
            if (!run.sorted)
                SortFarToNear(m_order.data() + start, out - start, m_depths.data(), m_sortA,
                              m_sortB);
        } else {
            out = MergeGroup(i, j, out);
        }
        if (j - i > 1)
            m_stats.sortedJointly += static_cast<int>(out - start);
        i = j;
    }
}

size_t WorldRenderer::MergeGroup(size_t i, size_t j, size_t out) {
    const size_t start = out;
    // Drawn again exactly as in an earlier frame: the order is known.
    bool keep = m_cacheOn && j - i <= 255;
    // A remembered order packs the run's number in the group into the upper 8 bits and the
    // triangle's number in its run into the lower 24, hence both limits. Runs must also be sorted,
    // since otherwise their source and generation mean nothing here.
    for (size_t k = i; keep && k < j; ++k)
        keep = m_runs[m_runOrder[k]].sorted && m_runs[m_runOrder[k]].count < (1u << 24);
    if (keep) {
        for (MergedGroup& g : m_merged) {
            if (g.sources.size() != j - i)
                continue;
            bool same = true;
            for (size_t k = i; same && k < j; ++k) {
                const Run& run = m_runs[m_runOrder[k]];
                // The generation rises whenever a mesh is projected anew, so an equal one means
                // the same depths in the same order. Runs are compared in making order, so the
                // same meshes made in another order do not match.
                same = g.sources[k - i] == run.source && g.generations[k - i] == run.generation &&
                       g.counts[k - i] == run.count;
            }
            if (!same)
                continue;
            // The value 0x02000005 stands for triangle 5 of the group's third run. Adding that
            // run's first index in this frame gives the triangle to draw, wherever the run now
            // starts.
            for (const uint32_t at : g.order)
                m_order[out++] = m_runs[m_runOrder[i + (at >> 24)]].first + (at & 0xFFFFFFu);
            m_mergedNext.push_back(std::move(g));
            g.sources.clear();  // moved from: matches nothing
            return out;
        }
    }
    bool allSorted = true;
    for (size_t k = i; allSorted && k < j; ++k)
        allSorted = m_runs[m_runOrder[k]].sorted;
    // The runs are in making order here, so the indices laid out below rise, as SortFarToNear
    // requires to keep equal depths in order.
    if (!allSorted) {
        // Freshly made triangles: one sort of the whole group.
        for (size_t k = i; k < j; ++k) {
            const Run& run = m_runs[m_runOrder[k]];
            for (uint32_t t = run.first; t < run.first + run.count; ++t)
                m_order[out++] = t;
        }
        SortFarToNear(m_order.data() + start, out - start, m_depths.data(), m_sortA, m_sortB);
        return out;
    }
    // Each run far to near on its own, then merged.
    m_mergeBounds.assign(1, 0);
    for (size_t k = i; k < j; ++k) {
        const Run& run = m_runs[m_runOrder[k]];
        const size_t runStart = out;
        for (uint32_t t = run.first; t < run.first + run.count; ++t)
            m_order[out++] = t;
        if (!run.sorted)
            SortFarToNear(m_order.data() + runStart, out - runStart, m_depths.data(), m_sortA,
                          m_sortB);
        m_mergeBounds.push_back(out - start);
    }
    m_mergeKeys.resize(out - start);
    // Along a sorted run the depths fall or stay equal while the indices rise, so the keys rise,
    // which is what MergeRising needs from each range.
    for (size_t t = start; t < out; ++t) {
        const uint32_t tri = m_order[t];
        m_mergeKeys[t - start] = (static_cast<uint64_t>(FarFirstKey(m_depths[tri])) << 32) | tri;
    }
    // m_sortA serves as scratch space here; its contents do not matter between sorts.
    MergeRising(m_mergeKeys.data(), m_mergeBounds, m_sortA);
    for (size_t t = start; t < out; ++t)
        m_order[t] = static_cast<uint32_t>(m_mergeKeys[t - start]);
    if (keep) {
        MergedGroup g;
        // Which run each triangle came from, by its index.
        const uint32_t lowest = m_runs[m_runOrder[i]].first;
        const Run& last = m_runs[m_runOrder[j - 1]];
        // Runs in making order put the highest index in the last one, so this spans the whole
        // group. Triangles of other runs may lie in between; their slots are not read, because the
        // group's order does not contain them.
        m_triRun.resize(last.first + last.count - lowest);
        for (size_t k = i; k < j; ++k) {
            const Run& run = m_runs[m_runOrder[k]];
            g.sources.push_back(run.source);
            g.generations.push_back(run.generation);
            g.counts.push_back(run.count);
            std::fill_n(m_triRun.begin() + (run.first - lowest), run.count,
                        static_cast<uint8_t>(k - i));
        }
        g.order.resize(out - start);
        for (size_t t = start; t < out; ++t) {
            const uint32_t tri = m_order[t];
            const uint32_t k = m_triRun[tri - lowest];
            g.order[t - start] = (k << 24) | (tri - m_runs[m_runOrder[i + k]].first);
        }
        m_mergedNext.push_back(std::move(g));
    }
    return out;
}

// Works out how strongly one light falls on each vertex, leaving its colour out so that a change
// of brightness needs no new shares. Returns true when the mesh's colours may have to change,
// which includes a light that has just stopped reaching it.
bool WorldRenderer::UpdateShares(LitMesh& c, size_t light) {
    const LightData& l = m_lights[light];
    const size_t n = c.worldPositions.size();
    float* shares = c.shares.data() + light * n;
    const bool reachedBefore = c.reached[light] != 0;
    c.sharePlaces[light] = l.placeStamp;
    if (!l.directional) {
        // Wholly out of range (with room for rounding): every share is nothing.
        const float apart = Vector3::Distance(l.vector, c.worldCentre);
        const float reach = l.range + c.worldRadius;
        // Compares the light's distance with the mesh's bounding sphere. With range 5, radius 6
        // and distance 12 the limit is about 11.002, so the vertices are not visited.
        if (apart > reach + 1e-4f * (apart + reach)) {
            // Shares are cleared only if the light reached the mesh before; otherwise no stored
            // share counts as light and the old values can stay.
            if (reachedBefore)
                std::fill(shares, shares + n, 0.0f);
            c.reached[light] = 0;
            return reachedBefore;
        }
    }
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = c.worldPositions[i], normal = c.worldNormals[i];
        float k = 0;
        if (l.directional) {
            k = Vector3::Dot(normal, l.vector);
        } else {
            Vector3 d = l.vector - p;
            float dist = d.Magnitude();
            if (dist < l.range) {
                // The fade is squared: a surface facing a light of range 10 from distance 5 gets
                // (1 - 0.5) squared, or 0.25.
                float fade = 1.0f - dist / l.range;
                // At the light's own position there is no direction to divide out, so the vertex
                // counts as fully facing the light.
                k = dist > 1e-6f ? Vector3::Dot(normal, d / dist) * fade * fade : fade * fade;
            }
        }
        shares[i] = k;
        // Written as a negation so that a NaN counts as reached, in step with the colour loop,
        // which skips k <= 0 and would add a NaN. Negative shares are stored but give no light.
        any |= !(k <= 0);  // as the colours count it
    }
    c.reached[light] = any ? 1 : 0;
    return any || reachedBefore;
}

WorldRenderer::LitMesh& WorldRenderer::LitVertices(const MeshRenderer& r, Vector3 pos,
                                                   Quaternion rot, Vector3 scale) {
    const Mesh& mesh = r.GetMesh();
    const Material* material = r.SharedMaterial().get();
    const Color albedo = material ? material->GetColor() : Color::White();
    const bool lit = !material || !material->Unlit();
    const Vector2 uvScale = material ? material->MainTextureScale() : Vector2{1, 1};
    const Vector2 uvOffset = material ? material->MainTextureOffset() : Vector2{0, 0};
    const size_t n = mesh.positions.size();

    // Without the cache one entry serves all meshes, so the reference returned holds its contents
    // only until the next call.
    LitMesh& c = m_cacheOn ? m_litMeshes[r.GetInstanceID()] : m_uncached;
    c.usedInBuild = m_build;
    // Anything that feeds the positions, normals or texture coordinates below has to be compared
    // here, or a change in it would go unnoticed. `textured` records that there is a material,
    // since without one the coordinates are not scaled or offset.
    const bool geometry = !m_cacheOn || c.mesh != &mesh || c.meshVersion != r.MeshVersion() ||
                          c.scaled.size() != n || !(c.position == pos) || !(c.rotation == rot) ||
                          !(c.scale == scale) || c.textured != (material != nullptr) ||
                          !(c.uvScale == uvScale) || !(c.uvOffset == uvOffset);
    if (geometry) {
        c.mesh = &mesh;
        c.meshVersion = r.MeshVersion();
        c.position = pos;
        c.rotation = rot;
        c.scale = scale;
        c.textured = material != nullptr;
        c.uvScale = uvScale;
        c.uvOffset = uvOffset;
        // The kept screen vertices were made from the old geometry, so ReuseProjected must not
        // accept them.
        c.projected = false;
        const Mat3 world = Mat3::From(rot);
        const Vector3 invScale{SafeInverse(scale.x), SafeInverse(scale.y), SafeInverse(scale.z)};
        c.scaled.resize(n);
        c.uvs.resize(n);
        c.worldPositions.resize(n);
        c.worldNormals.resize(n);
        Vector3 low, high;
        for (size_t i = 0; i < n; ++i) {
            const Vector3 s = Vector3::Scale(mesh.positions[i], scale);
            // Kept scaled but not rotated: AddMesh turns it with one matrix that joins the
            // object's rotation to the camera's.
            c.scaled[i] = s;
            const Vector2 uv = MaterialUv(i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{}, material);
            c.uvs[i] = {uv.x, uv.y};
            const Vector3 normal = i < mesh.normals.size() ? mesh.normals[i] : Vector3{};
            const Vector3 p = world * s + pos;
            c.worldPositions[i] = p;
            // Normals take the inverse scale to stay perpendicular when the axes differ: a scale
            // of (2, 1, 1) turns (1, 1, 0) into (0.5, 1, 0) before normalising.
            c.worldNormals[i] = (world * Vector3::Scale(normal, invScale)).Normalized();
            if (i == 0)
                low = high = p;
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        // The sphere around the middle of the bounding box lets UpdateShares reject a distant
        // light without visiting the vertices.
        c.worldCentre = (low + high) * 0.5f;
        float farthest = 0;  // squared: one root for the whole mesh
        for (const Vector3& p : c.worldPositions)
            farthest = std::max(farthest, (p - c.worldCentre).SqrMagnitude());
        c.worldRadius = std::sqrt(farthest);
    }
    // An unlit material has no light slots, so the loops over lights below do nothing and the
    // plain albedo is used.
    const size_t lights = lit ? m_lights.size() : 0;
    // Shares of light: every light again for new geometry or another set of lights,
    // else only those of lights that moved.
    bool recolour = geometry || c.lit != lit || c.sharePlaces.size() != lights ||
                    !(c.albedo == albedo) || (lit && !(c.ambient == m_ambient));
    // Slot l belongs to light l of the current list, so another number of lights starts the tables
    // afresh. With the same number, a different light in a slot shows by its place stamp.
    if (geometry || c.sharePlaces.size() != lights) {
        c.shares.assign(n * lights, 0.0f);
        c.sharePlaces.assign(lights, 0);
        c.shareColours.assign(lights, 0);
        c.reached.assign(lights, 0);
    }
    for (size_t l = 0; l < lights; ++l) {
        if (c.sharePlaces[l] != m_lights[l].placeStamp)
            recolour |= UpdateShares(c, l);
        // A light that reaches no vertex leaves the colours alone, however bright.
        if (c.reached[l] && c.shareColours[l] != m_lights[l].colourStamp)
            recolour = true;
    }
    if (recolour) {
        c.lit = lit;
        c.albedo = albedo;
        c.ambient = m_ambient;
        for (size_t l = 0; l < lights; ++l)
            c.shareColours[l] = m_lights[l].colourStamp;
        // Tells ReuseProjected that the colours copied into the kept screen vertices are out of
        // date.
        ++c.colourStamp;
        ++m_stats.meshesLit;
        c.colours.resize(n);
        c.sdlColours.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Color colour = albedo;
            if (lit) {
                Color light = m_ambient;
                for (size_t l = 0; l < lights; ++l) {
                    // Shares lie light by light: with 100 vertices, vertex 7 under light 2 is at 2
                    // * 100 + 7 = 207.
                    const float k = c.shares[l * n + i];
                    if (k <= 0)
                        continue;
                    light.r += m_lights[l].colour.r * k;
                    light.g += m_lights[l].colour.g * k;
                    light.b += m_lights[l].colour.b * k;
                }
                // Light changes the colour channels alone; transparency comes from the albedo.
                colour = {albedo.r * light.r, albedo.g * light.g, albedo.b * light.b, albedo.a};
            }
            // The float colours go to triangles that are cut, so mixing loses no precision; the
            // 8-bit ones go straight into pooled vertices.
            c.colours[i] = colour;
            c.sdlColours[i] = ToSdl(colour);
        }
    }
    return c;
}

void WorldRenderer::AddMesh(const MeshRenderer& r, const CameraView& view) {
    const Mesh& mesh = r.GetMesh();
    const Material* material = r.SharedMaterial().get();
    const uint32_t look = LookOf(TextureOf(material));
    const bool textured = m_looks[look].texture != nullptr;

    const Transform& t = r.GetTransform();
    const Vector3 pos = t.Position(), scale = t.LossyScale();
    const Quaternion rot = t.Rotation();
    LitMesh& lit = LitVertices(r, pos, rot, scale);
    // Comes after LitVertices, which drops the kept projection when the geometry changed and
    // brings the colours up to date.
    if (ReuseProjected(lit, look))
        return;
    const size_t firstTri = m_tris.size();
    const Mat3 toView = Mat3::From(view.inverseRotation * rot);
    const Vector3 viewOrigin = view.ToView(pos);
    // A mirroring scale turns the winding inside out.
    const float winding = scale.x * scale.y * scale.z < 0 ? -1.0f : 1.0f;

    const size_t n = mesh.positions.size();
    const auto base = static_cast<uint32_t>(m_poolSize);
    SDL_Vertex* pooled = PoolRoom(n);
    m_viewScratch.resize(n);
    // Vertices behind the near plane are projected too, to keep pool positions equal to mesh
    // indices. Triangles that touch them are built again from m_viewScratch on the cutting path.
    for (size_t i = 0; i < n; ++i) {
        const Vector3 v = toView * lit.scaled[i] + viewOrigin;
        m_viewScratch[i] = v;
        const Vector2 s = view.ToScreen(v);
        pooled[i] = {{s.x, s.y}, lit.sdlColours[i], lit.uvs[i]};
    }

    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        // An index past the last vertex drops its triangle, because the arrays below are read
        // without further checks.
        if (ia >= n || ib >= n || ic >= n)
            continue;
        const Vector3 &a = m_viewScratch[ia], &b = m_viewScratch[ib], &c = m_viewScratch[ic];
        const Vector3 normal = Vector3::Cross(b - a, c - a) * winding;
        // In perspective the eye is the origin of view space, so -a points to it; in orthographic
        // views the viewing direction is the same everywhere. A triangle without area has a zero
        // normal and is dropped as well.
        const Vector3 toEye = view.orthographic ? Vector3{0, 0, -1} : -a;
        if (Vector3::Dot(normal, toEye) <= 0)
            continue;  // facing away
        const float z0 = a.z, z1 = b.z, z2 = c.z;
        // Only triangles wholly outside the clip distances go. One that crosses the far plane is
        // drawn whole, while one that crosses the near plane is cut.
        if (std::max({z0, z1, z2}) < view.nearClip || std::min({z0, z1, z2}) > view.farClip)
            continue;
        bool inside = std::min({z0, z1, z2}) >= view.nearClip;
        if (inside && textured) {
            for (uint32_t k : {ia, ib, ic}) {
                const SDL_FPoint& uv = lit.uvs[k];
                if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1)
                    inside = false;
            }
        }
        if (!inside) {
            // Cut at the near plane or at texture seams: the general path.
            auto corner = [&](uint32_t k) {
                return ClipVertex{m_viewScratch[k], lit.colours[k], {lit.uvs[k].x, lit.uvs[k].y}};
            };
            const ClipVertex tri[3] = {corner(ia), corner(ib), corner(ic)};
            AddViewTriangle(tri, view, look);
            continue;
        }
        // The same sums in the same order as in AddViewTriangle, so an uncut triangle gets the
        // same depth on either path.
        float depth = 0;
        depth += z0;
        depth += z1;
        depth += z2;
        depth /= 3.0f;
        // Uncut triangles share the mesh's pooled vertices, which saves copies and lets a change
        // of colour be applied vertex by vertex later.
        m_tris.push_back({depth, {base + ia, base + ib, base + ic}, look});
    }
    KeepProjected(lit, look, base, firstTri, n);
}

bool WorldRenderer::ReuseProjected(LitMesh& lit, uint32_t look) {
    if (!m_cacheOn)
        return false;
    const Texture* texture = m_looks[look].texture ? m_looks[look].texture->get() : nullptr;
    // The texture matters because it decides whether triangles are cut at seams. A mesh keeps a
    // single projection, so two cameras with different views replace each other's.
    if (!lit.projected || lit.projectedTexture != texture || lit.projectedView != m_viewKey)
        return false;
    if (lit.projectedColours != lit.colourStamp) {
        // Colours can be replaced by index only while the kept vertices match the mesh's vertices
        // one for one.
        if (!lit.projectedPlain)
            return false;  // cut corners mix colours: work them out again
        for (size_t i = 0; i < lit.projectedVertices.size(); ++i)
            lit.projectedVertices[i].color = lit.sdlColours[i];
        lit.projectedColours = lit.colourStamp;
    }
    const auto base = static_cast<uint32_t>(m_poolSize);
    std::copy(lit.projectedVertices.begin(), lit.projectedVertices.end(),
              PoolRoom(lit.projectedVertices.size()));
    // Look numbers differ from camera to camera, so kept triangles store 0 for the mesh's own look
    // and another value for the plain one; both are translated into current numbers here.
    const uint32_t plain = LookOf(nullptr, m_looks[look].blend);
    const size_t at = m_tris.size();
    m_tris.resize(at + lit.projectedTris.size());
    Tri* out = m_tris.data() + at;
    for (const Tri& t : lit.projectedTris) {
        *out++ = {
            t.depth, {t.v[0] + base, t.v[1] + base, t.v[2] + base}, t.look == 0 ? look : plain};
    }
    // Relies on SortKept having put the kept triangles far to near at the end of the DrawCamera
    // call that stored them.
    m_runSorted = true;
    m_runNearest = lit.projectedNearest;
    m_runFarthest = lit.projectedFarthest;
    m_runSource = &lit;
    m_runGeneration = lit.projectedGeneration;
    return true;
}

void WorldRenderer::KeepProjected(LitMesh& lit, uint32_t look, uint32_t firstVertex,
                                  size_t firstTri, size_t n) {
    if (!m_cacheOn)
        return;
    lit.projected = true;
    // True when the pool grew by exactly the mesh's own vertices; cut triangles would have added
    // vertices of their own.
    lit.projectedPlain = m_poolSize - firstVertex == n;
    lit.projectedColours = lit.colourStamp;
    lit.projectedTexture = m_looks[look].texture ? m_looks[look].texture->get() : nullptr;
    lit.projectedView = m_viewKey;
    lit.projectedVertices.assign(m_pool.begin() + firstVertex,
                                 m_pool.begin() + static_cast<std::ptrdiff_t>(m_poolSize));
    // In making order for now; the frame's sort puts them far to near (SortKept), so that
    // drawing them again needs no sorting.
    const size_t tris = m_tris.size() - firstTri;
    lit.projectedTris.resize(tris);
    lit.projectedNearest = lit.projectedFarthest = tris > 0 ? m_tris[firstTri].depth : 0;
    for (size_t i = 0; i < tris; ++i) {
        Tri t = m_tris[firstTri + i];
        lit.projectedNearest = std::min(lit.projectedNearest, t.depth);
        lit.projectedFarthest = std::max(lit.projectedFarthest, t.depth);
        // Made relative to the mesh's first vertex: with the mesh at 500, vertex 503 is kept as 3,
        // and becomes 83 when the mesh is next placed at 80.
        for (uint32_t& v : t.v)
            v -= firstVertex;
        t.look = t.look == look ? 0 : 1;  // 1: drawn plain (too many texture repeats)
        lit.projectedTris[i] = t;
    }
    m_runNearest = lit.projectedNearest;
    m_runFarthest = lit.projectedFarthest;
    m_runSource = &lit;
    // A new generation stops MergeGroup from applying an order remembered for the earlier
    // projection.
    m_runGeneration = ++lit.projectedGeneration;
    m_runKept = true;
}

void WorldRenderer::SortKept() {
    // The frame's order, restricted to one mesh's triangles, is that mesh's own far-to-near
    // order (equal depths in making order).
    bool any = false;
    // Maps a triangle to its run; UINT32_MAX marks triangles whose run was not freshly kept, which
    // the loop below passes over.
    m_triRunAll.assign(m_tris.size(), UINT32_MAX);
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const Run& run = m_runs[r];
        if (!run.kept)
            continue;
        any = true;
        std::fill_n(m_triRunAll.begin() + run.first, run.count, static_cast<uint32_t>(r));
    }
    if (!any)
        return;
    // Counts how many triangles of each run have been placed, which gives the next free slot in
    // that run's part of m_keptTris.
    m_keptScratch.assign(m_runs.size(), 0);
    m_keptTris.resize(m_tris.size());
    for (const uint32_t tri : m_order) {
        const uint32_t r = m_triRunAll[tri];
        if (r == UINT32_MAX)
            continue;
        const Run& run = m_runs[r];
        auto* lit = static_cast<LitMesh*>(const_cast<void*>(run.source));
        // Walking the frame's order fills each part far to near: for a run that starts at 40, the
        // first triangle met goes to slot 40 and the next to 41.
        m_keptTris[run.first + m_keptScratch[r]++] = lit->projectedTris[tri - run.first];
    }
    // Copied back in a second step, because the loop above still reads projectedTris in making
    // order.
    for (const Run& run : m_runs) {
        if (!run.kept)
            continue;
        auto* lit = static_cast<LitMesh*>(const_cast<void*>(run.source));
        std::copy_n(m_keptTris.begin() + run.first, run.count, lit->projectedTris.begin());
    }
}

void WorldRenderer::AddViewTriangle(const ClipVertex corners[3], const CameraView& view,
                                    uint32_t look) {
    float z0 = corners[0].view.z, z1 = corners[1].view.z, z2 = corners[2].view.z;
    if (std::max({z0, z1, z2}) < view.nearClip || std::min({z0, z1, z2}) > view.farClip)
        return;
    ClipVertex poly[4];
    int count = 3;
    if (std::min({z0, z1, z2}) < view.nearClip) {
        count = ClipToNear(corners, view.nearClip, poly);
    } else {
        std::copy(corners, corners + 3, poly);
    }
    // The mean is taken over the corners left after the cut, and the pieces of one polygon share
    // it, so the stable ordering keeps them in sequence.
    float depth = 0;
    for (int i = 0; i < count; ++i)
        depth += poly[i].view.z;
    depth /= static_cast<float>(std::max(count, 1));
    SDL_Vertex sv[4];
    for (int i = 0; i < count; ++i) {
        Vector2 s = view.ToScreen(poly[i].view);
        sv[i].position = {s.x, s.y};
        sv[i].color = ToSdlColor(poly[i].colour);
        sv[i].tex_coord = {poly[i].uv.x, poly[i].uv.y};
    }
    // Fans the polygon from its first corner: four corners give triangles 0, 1, 2 and 0, 2, 3.
    for (int k = 1; k + 1 < count; ++k) {
        SDL_Vertex tri[3] = {sv[0], sv[k], sv[k + 1]};
        QueueTriangle(tri, depth, look);
    }
}

void WorldRenderer::QueueTriangle(const SDL_Vertex v[3], float depth, uint32_t look) {
    bool inside = true;
    // Without a texture the coordinates have no effect, so the triangle is not cut.
    if (m_looks[look].texture) {
        for (int i = 0; i < 3; ++i) {
            const SDL_FPoint& uv = v[i].tex_coord;
            if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1)
                inside = false;
        }
    }
    // Gives a triangle three vertices of its own in the pool. Pieces of a split triangle keep the
    // depth of the whole, so they stay together when sorted.
    auto pooled = [&](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                      uint32_t drawnWith) {
        const auto at = static_cast<uint32_t>(m_poolSize);
        SDL_Vertex* v = PoolRoom(3);
        v[0] = a;
        v[1] = b;
        v[2] = c;
        m_tris.push_back({depth, {at, at + 1, at + 2}, drawnWith});
    };
    if (inside) {
        pooled(v[0], v[1], v[2], look);
        return;
    }
    m_splitScratch.clear();
    if (!SplitAtTextureSeams(v, m_splitScratch)) {
        // Too many repeats to cut: draw the plain colour instead.
        pooled(v[0], v[1], v[2], LookOf(nullptr, m_looks[look].blend));
        return;
    }
    for (size_t i = 0; i + 2 < m_splitScratch.size(); i += 3)
        pooled(m_splitScratch[i], m_splitScratch[i + 1], m_splitScratch[i + 2], look);
}

void WorldRenderer::AddSprite(const SpriteRenderer& r, const CameraView& view) {
    const Material* material = r.SharedMaterial().get();
    Color colour = r.GetColor();
    if (material)
        colour = Multiply(colour, material->GetColor());
    // Leaves before SpriteTexture is called, so an invisible sprite does not cause its image to be
    // loaded.
    if (colour.a <= 0)
        return;
    const TexturePtr* texture = nullptr;
    if (r.GetSprite()) {
        const TexturePtr& picture = SpriteTexture(*r.GetSprite());
        if (picture)
            texture = &picture;
    }

    const Transform& t = r.GetTransform();
    Vector3 centre = view.ToView(t.Position());
    // The quad faces the camera, so its corners share the centre's depth; it is dropped or kept as
    // a whole and needs no near-plane cut.
    if (centre.z < view.nearClip || centre.z > view.farClip)
        return;
    Vector2 size = r.WorldSize();
    // The quad faces the camera, turned by the object's roll about the view axis.
    float roll = t.EulerAngles().z * Mathf::DEG2RAD;
    float c = std::cos(roll), s = std::sin(roll);
    // The half-width and half-height axes, both turned by the roll: a roll of 90 degrees points
    // `right` along +y and `up` along -x.
    Vector3 right{c * size.x * 0.5f, s * size.x * 0.5f, 0};
    Vector3 up{-s * size.y * 0.5f, c * size.y * 0.5f, 0};
    const Vector3 corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                                centre - right + up};
    // The lower corners take v = 1, because pictures store their top row first.
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Color sc = ToSdlColor(colour);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vector2 p = view.ToScreen(corners[i]);
        v[i] = {{p.x, p.y}, sc, {uvs[i].x, uvs[i].y}};
    }
    SDL_Vertex a[3] = {v[0], v[1], v[2]}, b[3] = {v[0], v[2], v[3]};
    const uint32_t look = LookOf(texture);
    QueueTriangle(a, centre.z, look);
    QueueTriangle(b, centre.z, look);
}

void WorldRenderer::AddLine(const LineRenderer& r, const CameraView& view) {
    const Material* material = r.SharedMaterial().get();
    Color colour = r.GetColor();
    if (material)
        colour = Multiply(colour, material->GetColor());
    if (colour.a <= 0)
        return;
    const uint32_t look = LookOf(TextureOf(material));

    std::vector<Vector3>& pts = m_pointScratch;
    pts = r.WorldPositions();
    const size_t n = pts.size();
    if (n < 2)
        return;
    // Position along the line goes by distance and not by point number: points at 0, 1 and 4 units
    // get t = 0, 0.25 and 1, so width and texture spread evenly over uneven segments.
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    const float length = along[n - 1];
    for (Vector3& p : pts)
        p = view.ToView(p);

    // Each point gets a left and a right corner, across the line and across the view.
    std::vector<ClipVertex> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, which averages the bend at a
        // joint; at the ends the point itself stands in for the missing neighbour.
        Vector3 dir = (pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0]).Normalized();
        // Perpendicular to both the line and the direction to the eye, so the ribbon shows its
        // full width to the camera.
        Vector3 side = Vector3::Cross(dir, view.ToEye(pts[i])).Normalized();
        // A line whose points coincide has no length to divide by, so all its points use t = 0.
        float t = length > 0 ? along[i] / length : 0.0f;
        float half = r.WidthAt(t) * 0.5f;
        left[i] = {pts[i] - side * half, colour, MaterialUv({t, 0}, material)};
        right[i] = {pts[i] + side * half, colour, MaterialUv({t, 1}, material)};
    }
    // Neighbouring segments share the corners at their joint, so the ribbon has no gap there. The
    // cutting path is used because a segment may cross the near plane.
    for (size_t i = 0; i + 1 < n; ++i) {
        ClipVertex a[3] = {left[i], right[i], right[i + 1]};
        ClipVertex b[3] = {left[i], right[i + 1], left[i + 1]};
        AddViewTriangle(a, view, look);
        AddViewTriangle(b, view, look);
    }
}

}  // namespace host
