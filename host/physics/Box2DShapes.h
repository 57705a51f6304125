#pragma once
// Box2D forms of the colliders' planar shapes; private to the physics sources.

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "host/physics/Collider.h"

namespace host::physics_internal {

// Room for either Box2D shape a collider can become.
struct B2ShapeStorage {
    b2PolygonShape polygon;
    b2CircleShape circle;
};

// How a shape is placed in a Box2D body's frame.
struct ShapePlacement {
    b2Vec2 offset{0.0f, 0.0f};  // the collider transform's origin in the body frame
    float angle = 0;            // the collider transform's angle in the body frame
};

// Writes `shape` at `placement` into `target`, which must be the matching
// Box2D shape type. With `skin`, boxes keep Box2D's collision skin inside the
// authored outline, so resting surfaces meet where they are drawn; without,
// the shape is exact (for overlap queries).
void WriteB2Shape(const PlanarShape& shape, const ShapePlacement& placement, bool skin,
                  b2Shape& target);
// Builds the Box2D shape of `shape` in `storage` and returns it.
b2Shape& MakeB2Shape(const PlanarShape& shape, const ShapePlacement& placement, bool skin,
                     B2ShapeStorage& storage);

}  // namespace host::physics_internal
