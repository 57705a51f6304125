#include "host/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "host/core/Engine.h"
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

float SafeInverse(float s) {
    return std::fabs(s) > 1e-12f ? 1.0f / s : 0.0f;
}

// Texture coordinates with the material's scale and offset, flipped to SDL's top-left origin.
Vector2 MaterialUv(Vector2 uv, const Material* m) {
    if (m)
        uv = {uv.x * m->MainTextureScale().x + m->MainTextureOffset().x,
              uv.y * m->MainTextureScale().y + m->MainTextureOffset().y};
    return {uv.x, 1.0f - uv.y};
}

const TexturePtr* TextureOf(const Material* m) {
    return m && m->MainTexture() ? &m->MainTexture() : nullptr;
}

}  // namespace

void WorldRenderer::Build(const Engine& engine, FrameDrawing& frame) {
    m_stats = {};
    std::vector<Camera*> cameras = engine.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](Camera* c) { return !c->IsActiveAndEnabled(); });
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    if (cameras.empty())
        return;

    std::vector<Renderer*> renderers = engine.FindObjectsOfType<Renderer>();
    std::erase_if(renderers, [](Renderer* r) { return !r->IsActiveAndEnabled(); });

    m_ambient = RenderSettings::AmbientLight();
    m_lights.clear();
    for (Light* l : engine.FindObjectsOfType<Light>()) {
        if (!l->IsActiveAndEnabled() || l->Intensity() <= 0)
            continue;
        const Transform& t = l->GetTransform();
        Color c = l->GetColor();
        Color scaled{c.r * l->Intensity(), c.g * l->Intensity(), c.b * l->Intensity(), 1};
        if (l->Type() == LightType::Directional) {
            m_lights.push_back({true, (-t.Forward()).Normalized(), scaled, 0});
        } else if (l->Range() > 0) {
            m_lights.push_back({false, t.Position(), scaled, l->Range()});
        }
    }
    for (Camera* camera : cameras)
        DrawCamera(*camera, renderers, frame);
}

void WorldRenderer::DrawCamera(const Camera& camera, const std::vector<Renderer*>& renderers,
                               FrameDrawing& frame) {
    CameraView view = camera.ViewFor(frame.width, frame.height);
    if (view.pixels.width < 1 || view.pixels.height < 1)
        return;
    ++m_stats.cameras;
    m_tris.clear();

    for (Renderer* r : renderers) {
        ++m_stats.renderers;
        Vector3 centre;
        float radius = 0;
        if (!r->WorldBounds(centre, radius) || !view.SphereVisible(view.ToView(centre), radius)) {
            ++m_stats.culled;
            continue;
        }
        ++m_stats.drawn;
        if (auto* mesh = dynamic_cast<const MeshRenderer*>(r)) {
            AddMesh(*mesh, view);
        } else if (auto* sprite = dynamic_cast<const SpriteRenderer*>(r)) {
            AddSprite(*sprite, view);
        } else if (auto* line = dynamic_cast<const LineRenderer*>(r)) {
            AddLine(*line, view);
        } else if (auto* particles = dynamic_cast<const ParticleSystem*>(r)) {
            for (const ParticleTriangle& t : particles->Triangles(view))
                QueueTriangle(t.v, t.depth, nullptr);
        }
    }

    // Far to near; equal depths keep the order they were queued in.
    m_order.resize(m_tris.size());
    for (size_t i = 0; i < m_tris.size(); ++i)
        m_order[i] = {m_tris[i].depth, static_cast<uint32_t>(i)};
    std::sort(m_order.begin(), m_order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });

    DrawPass& pass = frame.AddPass();
    pass.clip = {std::round(view.pixels.x), std::round(view.pixels.y),
                 std::round(view.pixels.width), std::round(view.pixels.height)};
    pass.clear = camera.ClearFlags() == CameraClearFlags::SolidColor;
    pass.clearColour = camera.BackgroundColor();
    pass.clearGradient = camera.BackgroundGradient();
    pass.vertices.reserve(m_tris.size() * 3);
    for (const auto& [depth, index] : m_order) {
        const Tri& t = m_tris[index];
        pass.AddTriangle(t.v[0], t.v[1], t.v[2], t.texture);
    }
    m_stats.triangles += static_cast<int>(m_tris.size());
}

Color WorldRenderer::Shade(Vector3 worldPos, Vector3 n, Color albedo) const {
    Color light = m_ambient;
    for (const LightData& l : m_lights) {
        float k;
        if (l.directional) {
            k = Vector3::Dot(n, l.vector);
        } else {
            Vector3 d = l.vector - worldPos;
            float dist = d.Magnitude();
            if (dist >= l.range)
                continue;
            float fade = 1.0f - dist / l.range;
            k = dist > 1e-6f ? Vector3::Dot(n, d / dist) * fade * fade : fade * fade;
        }
        if (k <= 0)
            continue;
        light.r += l.colour.r * k;
        light.g += l.colour.g * k;
        light.b += l.colour.b * k;
    }
    return {albedo.r * light.r, albedo.g * light.g, albedo.b * light.b, albedo.a};
}

void WorldRenderer::AddMesh(const MeshRenderer& r, const CameraView& view) {
    const Mesh& mesh = r.GetMesh();
    const Material* material = r.SharedMaterial().get();
    const Color albedo = material ? material->GetColor() : Color::White();
    const bool lit = !material || !material->Unlit();
    const TexturePtr* texture = TextureOf(material);

    const Transform& t = r.GetTransform();
    const Vector3 pos = t.Position(), scale = t.LossyScale();
    const Quaternion rot = t.Rotation();
    const Mat3 world = Mat3::From(rot);
    const Mat3 toView = Mat3::From(view.inverseRotation * rot);
    const Vector3 viewOrigin = view.ToView(pos);
    const Vector3 invScale{SafeInverse(scale.x), SafeInverse(scale.y), SafeInverse(scale.z)};
    // A mirroring scale turns the winding inside out.
    const float winding = scale.x * scale.y * scale.z < 0 ? -1.0f : 1.0f;

    const size_t n = mesh.positions.size();
    m_vertexScratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 s = Vector3::Scale(mesh.positions[i], scale);
        ClipVertex& cv = m_vertexScratch[i];
        cv.view = toView * s + viewOrigin;
        if (lit) {
            Vector3 wn = (world * Vector3::Scale(mesh.normals[i], invScale)).Normalized();
            cv.colour = Shade(world * s + pos, wn, albedo);
        } else {
            cv.colour = albedo;
        }
        cv.uv = MaterialUv(i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{}, material);
    }

    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        if (ia >= n || ib >= n || ic >= n)
            continue;
        ClipVertex tri[3] = {m_vertexScratch[ia], m_vertexScratch[ib], m_vertexScratch[ic]};
        Vector3 normal =
            Vector3::Cross(tri[1].view - tri[0].view, tri[2].view - tri[0].view) * winding;
        Vector3 toEye = view.orthographic ? Vector3{0, 0, -1} : -tri[0].view;
        if (Vector3::Dot(normal, toEye) <= 0)
            continue;  // facing away
        AddViewTriangle(tri, view, texture);
    }
}

void WorldRenderer::AddViewTriangle(const ClipVertex corners[3], const CameraView& view,
                                    const TexturePtr* texture) {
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
    for (int k = 1; k + 1 < count; ++k) {
        SDL_Vertex tri[3] = {sv[0], sv[k], sv[k + 1]};
        QueueTriangle(tri, depth, texture);
    }
}

void WorldRenderer::QueueTriangle(const SDL_Vertex v[3], float depth, const TexturePtr* texture) {
    bool inside = true;
    if (texture) {
        for (int i = 0; i < 3; ++i) {
            const SDL_FPoint& uv = v[i].tex_coord;
            if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1)
                inside = false;
        }
    }
    if (inside) {
        m_tris.push_back({depth, texture, {v[0], v[1], v[2]}});
        return;
    }
    m_splitScratch.clear();
    if (!SplitAtTextureSeams(v, m_splitScratch)) {
        // Too many repeats to cut: draw the plain colour instead.
        m_tris.push_back({depth, nullptr, {v[0], v[1], v[2]}});
        return;
    }
    for (size_t i = 0; i + 2 < m_splitScratch.size(); i += 3) {
        m_tris.push_back(
            {depth, texture, {m_splitScratch[i], m_splitScratch[i + 1], m_splitScratch[i + 2]}});
    }
}

void WorldRenderer::AddSprite(const SpriteRenderer& r, const CameraView& view) {
    const Material* material = r.SharedMaterial().get();
    Color colour = r.GetColor();
    if (material)
        colour = Multiply(colour, material->GetColor());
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
    if (centre.z < view.nearClip || centre.z > view.farClip)
        return;
    Vector2 size = r.WorldSize();
    // The quad faces the camera, turned by the object's roll about the view axis.
    float roll = t.EulerAngles().z * Mathf::DEG2RAD;
    float c = std::cos(roll), s = std::sin(roll);
    Vector3 right{c * size.x * 0.5f, s * size.x * 0.5f, 0};
    Vector3 up{-s * size.y * 0.5f, c * size.y * 0.5f, 0};
    const Vector3 corners[4] = {centre - right - up, centre + right - up, centre + right + up,
                                centre - right + up};
    const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Color sc = ToSdlColor(colour);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vector2 p = view.ToScreen(corners[i]);
        v[i] = {{p.x, p.y}, sc, {uvs[i].x, uvs[i].y}};
    }
    SDL_Vertex a[3] = {v[0], v[1], v[2]}, b[3] = {v[0], v[2], v[3]};
    QueueTriangle(a, centre.z, texture);
    QueueTriangle(b, centre.z, texture);
}

void WorldRenderer::AddLine(const LineRenderer& r, const CameraView& view) {
    const Material* material = r.SharedMaterial().get();
    Color colour = r.GetColor();
    if (material)
        colour = Multiply(colour, material->GetColor());
    if (colour.a <= 0)
        return;
    const TexturePtr* texture = TextureOf(material);

    std::vector<Vector3>& pts = m_pointScratch;
    pts = r.WorldPositions();
    const size_t n = pts.size();
    if (n < 2)
        return;
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    const float length = along[n - 1];
    for (Vector3& p : pts)
        p = view.ToView(p);

    // Each point gets a left and a right corner, across the line and across the view.
    std::vector<ClipVertex> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 dir = (pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0]).Normalized();
        Vector3 side = Vector3::Cross(dir, view.ToEye(pts[i])).Normalized();
        float t = length > 0 ? along[i] / length : 0.0f;
        float half = r.WidthAt(t) * 0.5f;
        left[i] = {pts[i] - side * half, colour, MaterialUv({t, 0}, material)};
        right[i] = {pts[i] + side * half, colour, MaterialUv({t, 1}, material)};
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        ClipVertex a[3] = {left[i], right[i], right[i + 1]};
        ClipVertex b[3] = {left[i], right[i + 1], left[i + 1]};
        AddViewTriangle(a, view, texture);
        AddViewTriangle(b, view, texture);
    }
}

}  // namespace host
