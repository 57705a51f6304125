/*
 * Converts a collider's planar shape into a Box2D circle or polygon in a body's frame. MakeB2Shape
 * picks the member of the caller's storage that fits the kind and WriteB2Shape fills it, so the
 * returned reference lives only as long as that storage.
 */
#include "host/physics/Box2DShapes.h"

#include <algorithm>

namespace host::physics_internal {

void WriteB2Shape(const PlanarShape& shape, const ShapePlacement& placement, bool skin,
                  b2Shape& target) {
    const b2Rot rot(placement.angle);
    const b2Vec2 center = placement.offset + b2Mul(rot, b2Vec2(shape.center.x, shape.center.y));
    if (shape.kind == PlanarShape::Kind::Circle) {
        auto& circle = static_cast<b2CircleShape&>(target);
        circle.m_p = center;
        circle.m_radius = shape.radius;
        return;
    }
    auto& polygon = static_cast<b2PolygonShape&>(target);
    // Box2D rounds polygons by a skin radius outside their vertices; shrink the
    // core by it so the rounded outline is the authored box.
    const float hx = shape.halfExtents.x, hy = shape.halfExtents.y;
    // The cap keeps the core of a thin box from collapsing: with hx at 0.004 the radius is at most
    // 0.002, leaving a half width of at least 0.002.
    const float radius = skin ? std::min(b2_polygonRadius, 0.5f * std::min(hx, hy)) : 0.0f;
    polygon.SetAsBox(hx - radius, hy - radius, center, placement.angle);
    polygon.m_radius = radius;
}

b2Shape& MakeB2Shape(const PlanarShape& shape, const ShapePlacement& placement, bool skin,
                     B2ShapeStorage& storage) {
    b2Shape& target = shape.kind == PlanarShape::Kind::Circle
                          ? static_cast<b2Shape&>(storage.circle)
                          : static_cast<b2Shape&>(storage.polygon);
    WriteB2Shape(shape, placement, skin, target);
    return target;
}

}  // namespace host::physics_internal
