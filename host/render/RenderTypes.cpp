/*
 * Binds the names used in data files to C++ types and members. RegisterRenderTypes registers the
 * enums, the Rect record, the assets and the components, while the Reflect functions pair field
 * names with member pointers. The strings are the contract with data: a member can be renamed
 * freely, but changing its string stops existing files from matching.
 */
#include "host/render/RenderTypes.h"

#include "host/data/Reflection.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/LineRenderer.h"
#include "host/render/Material.h"
#include "host/render/MeshAsset.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/render/SpriteRenderer.h"

namespace host {

// As a member of Renderer this may form &Renderer::m_material, which is protected and which a
// derived class may not name that way. The body is in this source file, so a Reflect in another
// one cannot instantiate it from the header alone.
template <class T>
void Renderer::ReflectRenderer(TypeBuilder<T>& type) {
    type.Field("material", &Renderer::m_material);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) {
    ReflectRenderer(type);
    // The data name "mesh" goes to m_primitive; a mesh asset goes under "meshAsset".
    type.Field("mesh", &MeshRenderer::m_primitive).Field("meshAsset", &MeshRenderer::m_meshAsset);
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& type) {
    ReflectRenderer(type);
    type.Field("sprite", &SpriteRenderer::m_sprite).Field("color", &SpriteRenderer::m_color);
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& type) {
    ReflectRenderer(type);
    type.Field("positions", &LineRenderer::m_positions)
        .Field("useWorldSpace", &LineRenderer::m_useWorldSpace)
        .Field("widthCurve", &LineRenderer::m_widthCurve)
        .Field("widthMultiplier", &LineRenderer::m_widthMultiplier)
        .Field("color", &LineRenderer::m_color);
}

void Light::Reflect(TypeBuilder<Light>& type) {
    type.Field("type", &Light::m_type)
        .Field("intensity", &Light::m_intensity)
        .Field("color", &Light::m_color)
        .Field("range", &Light::m_range);
}

void Camera::Reflect(TypeBuilder<Camera>& type) {
    type.Field("orthographic", &Camera::m_orthographic)
        .Field("fieldOfView", &Camera::m_fieldOfView)
        .Field("orthographicSize", &Camera::m_orthographicSize)
        .Field("nearClipPlane", &Camera::m_nearClipPlane)
        .Field("farClipPlane", &Camera::m_farClipPlane)
        .Field("backgroundColor", &Camera::m_backgroundColor)
        .Field("backgroundGradient", &Camera::m_backgroundGradient)
        .Field("clearFlags", &Camera::m_clearFlags)
        .Field("rect", &Camera::m_rect)
        .Field("depth", &Camera::m_depth);
}

void RegisterRenderTypes() {
    // Each name is tied to its enumerator explicitly, so reordering the enum changes nothing here,
    // but a new value needs its own entry to have a name in data.
    RegisterEnum<PrimitiveType>("PrimitiveType", {{"Cube", PrimitiveType::Cube},
                                                  {"Sphere", PrimitiveType::Sphere},
                                                  {"Capsule", PrimitiveType::Capsule},
                                                  {"Cylinder", PrimitiveType::Cylinder},
                                                  {"Plane", PrimitiveType::Plane},
                                                  {"Quad", PrimitiveType::Quad}});
    RegisterEnum<LightType>("LightType",
                            {{"Directional", LightType::Directional}, {"Point", LightType::Point}});
    RegisterEnum<CameraClearFlags>(
        "CameraClearFlags",
        {{"SolidColor", CameraClearFlags::SolidColor}, {"Nothing", CameraClearFlags::Nothing}});
    RegisterRecord<Rect>("Rect")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    RegisterAsset<Material>("Material");
    // Data says "Mesh" for MeshAsset, so the two names must not be confused.
    RegisterAsset<MeshAsset>("Mesh");
    // Renderer is abstract (WorldBounds is pure virtual), so this entry names a base, not
    // something to create.
    RegisterComponent<Renderer>("Renderer");
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<SpriteRenderer>("SpriteRenderer");
    RegisterComponent<LineRenderer>("LineRenderer");
    RegisterComponent<Light>("Light");
    RegisterComponent<Camera>("Camera");
    RegisterParticleTypes();
}

}  // namespace host
