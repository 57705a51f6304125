#include "host/render/Renderer.h"

namespace host {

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

void Renderer::SetAnimatedColour(const Color& colour) {
    GetMaterial()->SetColor(colour);
}

}  // namespace host
