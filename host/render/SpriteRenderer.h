#pragma once
// Draws a sprite as a billboard: a quad facing the camera at the object's
// position, sized by the sprite and the object's scale, turned by the
// object's roll. Its colour (alpha included) tints the picture; without a
// sprite it is a plain square of one unit.

#include "host/data/Asset.h"
#include "host/render/Renderer.h"
#include "host/ui/Sprite.h"

namespace host {

class SpriteRenderer : public Renderer {
public:
    const AssetRef<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(AssetRef<Sprite> sprite) { m_sprite = std::move(sprite); }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }

    // The quad's world size: the sprite's (see SpriteWorldSize) times the scale.
    Vector2 WorldSize() const;

    Color AnimatedColour() const override { return m_color; }
    void SetAnimatedColour(const Color& colour) override { m_color = colour; }
    bool WorldBounds(Vector3& centre, float& radius) const override;

    static void Reflect(TypeBuilder<SpriteRenderer>& type);

private:
    AssetRef<Sprite> m_sprite;
    Color m_color = Color::White();
};

}  // namespace host
