/*
 * Lists a material's file fields and, once they are loaded, mends out-of-range values before
 * loading the texture, logging an error for whatever it has to replace.
 */
#include "host/render/Material.h"

#include <cmath>

#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace host {

void Material::Reflect(TypeBuilder<Material>& type) {
    type.Field("color", &Material::m_color)
        .Field("texture", &Material::m_texturePath)
        .Field("mainTextureOffset", &Material::m_offset)
        .Field("mainTextureScale", &Material::m_scale)
        .Field("unlit", &Material::m_unlit);
}

void Material::OnLoaded() {
    auto inRange = [](float v) { return v >= 0.0f && v <= 1.0f; };
    if (!inRange(m_color.r) || !inRange(m_color.g) || !inRange(m_color.b) || !inRange(m_color.a)) {
        Log::Error(Path() + ": field \"color\": expected channels between 0 and 1; clamped");
        m_color = {Mathf::Clamp01(m_color.r), Mathf::Clamp01(m_color.g), Mathf::Clamp01(m_color.b),
                   Mathf::Clamp01(m_color.a)};
    }
    // One bad component resets both, so [0, 3] becomes [1, 1]. Negative values pass and mirror the
    // texture.
    if (!std::isfinite(m_scale.x) || !std::isfinite(m_scale.y) || m_scale.x == 0 ||
        m_scale.y == 0) {
        Log::Error(Path() +
                   ": field \"mainTextureScale\": expected two non-zero numbers; [1, 1] used");
        m_scale = {1, 1};
    }
    if (m_texturePath.empty())
        return;
    std::string error;
    // A failed load leaves m_texture null, which is also its default, so the material stays usable
    // with its colour alone.
    m_texture = Texture::Load(m_texturePath, &error);
    if (!m_texture) {
        Log::Error(Path() + ": field \"texture\": " + error + "; the plain colour is drawn");
    }
}

}  // namespace host
