#pragma once
// How a surface looks: a colour, an optional texture with an offset and a
// scale, and whether lights shade it. Materials are asset files shared by
// every renderer that names them:
//
//   {"type": "Material", "fields": {"color": "#3080FF", "texture": "textures/Stripes.png",
//                                   "mainTextureOffset": [0, 0], "unlit": false}}
//
// A texture that cannot be read is logged with the file and field, and the
// surface falls back to its plain colour.

#include <string>

#include "host/core/Math.h"
#include "host/data/Asset.h"
#include "host/render/Texture.h"

namespace host {

template <class T>
class TypeBuilder;

class Material : public Asset {
public:
    Material() = default;
    explicit Material(Color color, bool unlit = false) : m_color(color), m_unlit(unlit) {}

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // The texture drawn modulated by the colour; none for a plain colour.
    const TexturePtr& MainTexture() const { return m_texture; }
    void SetMainTexture(TexturePtr texture) { m_texture = std::move(texture); }
    // Texture coordinates are scaled, then offset; the texture repeats.
    Vector2 MainTextureOffset() const { return m_offset; }
    void SetMainTextureOffset(Vector2 offset) { m_offset = offset; }
    Vector2 MainTextureScale() const { return m_scale; }
    void SetMainTextureScale(Vector2 scale) { m_scale = scale; }
    // Unlit surfaces show their colour as it is; lit ones are shaded by the lights.
    bool Unlit() const { return m_unlit; }
    void SetUnlit(bool unlit) { m_unlit = unlit; }

    // A copy that can be changed without touching the original (per-renderer instances).
    AssetRef<Material> Clone() const { return std::make_shared<Material>(*this); }

    static void Reflect(TypeBuilder<Material>& type);

protected:
    void OnLoaded() override;

private:
    Color m_color = Color::White();
    std::string m_texturePath;
    TexturePtr m_texture;
    Vector2 m_offset{0, 0};
    Vector2 m_scale{1, 1};
    bool m_unlit = false;
};

using MaterialPtr = AssetRef<Material>;

}  // namespace host
