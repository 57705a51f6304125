/*
 * Builds throwaway Box2D shapes from colliders and puts them straight to Box2D's narrow-phase
 * routines, so no fixture or simulation world is involved. A penetration test turns both poses
 * into planar transforms, orders the pair for Box2D, gets a manifold and converts it to world
 * space to read off depth and normal. The z of the given positions is ignored, and the resulting
 * direction has z 0.
 */
#include "host/physics/PhysicsQueries.h"

#include <box2d/b2_collision.h>

#include <algorithm>

#include "host/core/Random.h"
#include "host/physics/Box2DShapes.h"
#include "host/physics/Collider.h"
#include "host/physics/PhysicsInternal.h"
#include "host/physics/SphereCollider.h"

namespace host::Physics {

namespace {

b2Transform PoseOf(Vector3 position, Quaternion rotation) {
    return b2Transform(b2Vec2(position.x, position.y),
                       b2Rot(physics_internal::PlanarAngle(rotation)));
}

// The contact manifold of two exact shapes; its normal points from a to b.
b2Manifold Collide(const b2Shape& a, const b2Transform& xa, const b2Shape& b,
                   const b2Transform& xb) {
    b2Manifold m;
    // b2Manifold leaves its fields uninitialised, and a circle followed by a polygon matches no
    // branch below. The zero makes such a pair read as no contact, so the caller has to put the
    // polygon first.
    m.pointCount = 0;
    const bool circleA = a.GetType() == b2Shape::e_circle;
    const bool circleB = b.GetType() == b2Shape::e_circle;
    if (circleA && circleB) {
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(&a), xa,
                         static_cast<const b2CircleShape*>(&b), xb);
    } else if (!circleA && circleB) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(&a), xa,
                                  static_cast<const b2CircleShape*>(&b), xb);
    } else if (!circleA && !circleB) {
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(&a), xa,
                          static_cast<const b2PolygonShape*>(&b), xb);
    }
    return m;
}

}  // namespace

bool ComputePenetration(const Collider& a, Vector3 positionA, Quaternion rotationA,
                        const Collider& b, Vector3 positionB, Quaternion rotationB,
                        Vector3& direction, float& distance) {
    direction = {};
    distance = 0;
    if (!a.IsActiveAndEnabled() || !b.IsActiveAndEnabled())
        return false;
    physics_internal::B2ShapeStorage storageA, storageB;
    const b2Shape& shapeA = physics_internal::MakeB2Shape(a.Shape(), {}, false, storageA);
    const b2Shape& shapeB = physics_internal::MakeB2Shape(b.Shape(), {}, false, storageB);
    b2Transform xa = PoseOf(positionA, rotationA), xb = PoseOf(positionB, rotationB);

    // Box2D collides a circle with a polygon only with the polygon first.
    const bool swapped =
        shapeA.GetType() == b2Shape::e_circle && shapeB.GetType() != b2Shape::e_circle;
    const b2Shape& first = swapped ? shapeB : shapeA;
    const b2Shape& second = swapped ? shapeA : shapeB;
    const b2Transform& xFirst = swapped ? xb : xa;
    const b2Transform& xSecond = swapped ? xa : xb;
    b2Manifold manifold = Collide(first, xFirst, second, xSecond);
    if (manifold.pointCount == 0)
        return false;
    b2WorldManifold world;
    world.Initialize(&manifold, xFirst, first.m_radius, xSecond, second.m_radius);
    // The deepest contact point decides: separations of -0.1 and -0.3 give a depth of 0.3, while
    // positive separations leave it at 0.
    float depth = 0;
    for (int i = 0; i < manifold.pointCount; ++i)
        depth = std::max(depth, -world.separations[i]);
    if (!(depth > 0.0f))
        return false;
    // The normal points from the first shape to the second; a moves away from b.
    const b2Vec2 n = swapped ? world.normal : -world.normal;
    // With a left of b and no swap the normal is (1, 0), so a is sent along (-1, 0); after a swap
    // the normal already reads (-1, 0) and is kept.
    direction = {n.x, n.y, 0.0f};
    distance = depth;
    return true;
}

Vector3 RandomPointInSphere(const SphereCollider& sphere) {
    return sphere.WorldCenter() + Random::InsideUnitSphere() * sphere.WorldRadius();
}

}  // namespace host::Physics
