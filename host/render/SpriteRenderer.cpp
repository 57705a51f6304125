/*
 * Works out the sprite quad's world size and a sphere around it for culling.
 */
#include "host/render/SpriteRenderer.h"

#include <cmath>

#include "host/core/Transform.h"
#include "host/render/SpriteImage.h"

namespace host {

Vector2 SpriteRenderer::WorldSize() const {
    Vector2 size = m_sprite ? SpriteWorldSize(*m_sprite) : Vector2{1, 1};
    Vector3 s = GetTransform().LossyScale();
    return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

bool SpriteRenderer::WorldBounds(Vector3& centre, float& radius) const {
    Vector2 size = WorldSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    centre = GetTransform().Position();
    // Half the diagonal, so the sphere holds the corners at any roll: 3 x 4 units gives 2.5.
    radius = 0.5f * size.Magnitude();
    return true;
}

}  // namespace host
