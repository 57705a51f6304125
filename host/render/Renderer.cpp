/*
 * Tracks the enabled renderers in one shared list and gives a renderer its own material on demand.
 * GetMaterial copies once and sets m_ownMaterial; SetSharedMaterial clears it, so the next
 * GetMaterial copies again.
 */
#include "host/render/Renderer.h"

namespace host {

namespace {

// Initialised before any code runs: no first-use guard to pass on each
// enable and disable call.
constinit EnabledList<Renderer> g_enabledRenderers;

EnabledList<Renderer>& EnabledRenderers() {
    return g_enabledRenderers;
}

}  // namespace

Renderer::~Renderer() {
    // Without this, a renderer destroyed while enabled would leave a dangling pointer in the list.
    EnabledRenderers().Remove(*this);
}

const std::vector<Renderer*>& Renderer::AllEnabled() {
    return EnabledRenderers().Items();
}

void Renderer::OnEnable() {
    EnabledRenderers().Add(*this);
}

void Renderer::OnDisable() {
    EnabledRenderers().Remove(*this);
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    m_material = std::move(material);
    m_ownMaterial = false;
}

MaterialPtr Renderer::GetMaterial() {
    if (!m_ownMaterial) {
        m_material = m_material ? m_material->Clone() : std::make_shared<Material>();
        m_ownMaterial = true;
    }
    return m_material;
}

Color Renderer::AnimatedColour() const {
    return m_material ? m_material->GetColor() : Color::White();
}

// Writing goes through GetMaterial, so the first write makes the copy; reading the colour never
// does.
void Renderer::SetAnimatedColour(const Color& colour) {
    GetMaterial()->SetColor(colour);
}

}  // namespace host
