// Questions asked of colliders without stepping: the overlap test at given
// poses, points in and drawn from a sphere, and world bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestRig.h"
#include "host/core/Random.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/PhysicsQueries.h"

namespace physics_test {
namespace {

// ---------------------------------------------------------------- penetration

struct PenetrationCase {
    // Becomes the end of the test's name through the lambda that closes the instantiation, so it
    // must be unique there and hold only letters, digits or underscores.
    const char* name;
    // Run inside the test body, so each case gets colliders made on objects of its own engine.
    std::function<Collider*(GameObject*)> makeA, makeB;
    Vector3 positionA, positionB;
    float angleA;  // degrees about z
    bool overlaps;
    // Zero when the pair does not overlap, as is `distance`.
    Vector3 direction;  // the move of A that separates them
    float distance;
};

// Reaches 1 from its centre in x and y but only 0.5 in z. Two of them at the same z overlap by 1
// in depth, so a case must overlap by less than 1 in x or y for the way out to stay in the plane.
Collider* UnitBox(GameObject* go) {
    return PhysicsTest::Box(go, {2, 2, 1});
}
// At scale 1, two of these overlap while their centres are less than 1 apart.
Collider* HalfUnitBall(GameObject* go) {
    auto* s = go->AddComponent<SphereCollider>();
    s->SetRadius(0.5f);
    return s;
}

class PenetrationTest : public PhysicsTest,
                        public ::testing::WithParamInterface<PenetrationCase> {};

TEST_P(PenetrationTest, AnswersOverlapAndTheShortestWayOut) {
    const PenetrationCase& c = GetParam();
    // The objects stand far from the poses asked about: only the poses count.
    Collider* a = c.makeA(Object("A", {50, 50, 0}));
    Collider* b = c.makeB(Object("B", {-50, 7, 0}));
    // Start values that no case expects, so the cases that stand apart also prove that the call
    // resets both results to zero.
    Vector3 direction{9, 9, 9};
    float distance = 9;
    const bool overlaps =
        Physics::ComputePenetration(*a, c.positionA, Quaternion::Euler(0, 0, c.angleA), *b,
                                    c.positionB, Quaternion::Identity(), direction, distance);
    EXPECT_EQ(overlaps, c.overlaps);
    EXPECT_NEAR(direction.x, c.direction.x, 1e-4f);
    EXPECT_NEAR(direction.y, c.direction.y, 1e-4f);
    // Compared exactly: each case keeps both shapes at z = 0 and turns only about z, so the way
    // out has no z part at all.
    EXPECT_EQ(direction.z, 0.0f);
    EXPECT_NEAR(distance, c.distance, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PenetrationTest,
    ::testing::Values(
        PenetrationCase{"BoxesSideBySide",
                        UnitBox,
                        UnitBox,
                        {0, 0, 0},
                        {1.5f, 0, 0},
                        0,
                        true,
                        {-1, 0, 0},
                        0.5f},
        PenetrationCase{"BoxOnTopOfBox",
                        UnitBox,
                        UnitBox,
                        {0.3f, 1.8f, 0},
                        {0, 0, 0},
                        0,
                        true,
                        {0, 1, 0},
                        0.2f},
        PenetrationCase{"BoxesApart", UnitBox, UnitBox, {0, 0, 0}, {2.5f, 0, 0}, 0, false, {}, 0},
        PenetrationCase{
            "BoxesJustTouching", UnitBox, UnitBox, {0, 0, 0}, {2, 0, 0}, 0, false, {}, 0},
        // A 45 degree diamond reaches sqrt 2 to the right, into a box whose left side is at 1.2.
        PenetrationCase{"TurnedBoxCornerIntoBox",
                        UnitBox,
                        UnitBox,
                        {0, 0, 0},
                        {2.2f, 0, 0},
                        45,
                        true,
                        {-1, 0, 0},
                        std::sqrt(2.0f) - 1.2f},
        PenetrationCase{"Balls",
                        HalfUnitBall,
                        HalfUnitBall,
                        {0, 0, 0},
                        {0, 0.6f, 0},
                        0,
                        true,
                        {0, -1, 0},
                        0.4f},
        PenetrationCase{
            "BallsApart", HalfUnitBall, HalfUnitBall, {0, 0, 0}, {0.8f, 0.8f, 0}, 0, false, {}, 0},
        PenetrationCase{"BallIntoBox",
                        HalfUnitBall,
                        UnitBox,
                        {-1.3f, 0, 0},
                        {0, 0, 0},
                        0,
                        true,
                        {-1, 0, 0},
                        0.2f},
        PenetrationCase{"BoxOntoBall",
                        UnitBox,
                        HalfUnitBall,
                        {0, 0, 0},
                        {0, -1.4f, 0},
                        0,
                        true,
                        {0, 1, 0},
                        0.1f},
        // Centre (1, 0) at scale 2: the box spans x from 1 to 3 at the origin.
        PenetrationCase{"ScaledBoxWithCentre",
                        [](GameObject* go) -> Collider* {
                            // The query is handed a position and a rotation but no scale, so the
                            // scale has to come from the object itself. The ball's left side is at
                            // 3.2 - 0.5 = 2.7, which is 0.3 inside the box's right side at 3.
                            go->GetTransform().SetLocalScale({2, 2, 1});
                            BoxCollider* box = PhysicsTest::Box(go, {1, 1, 1});
                            box->SetCenter({1, 0, 0});
                            return box;
                        },
                        HalfUnitBall,
                        {0, 0, 0},
                        {3.2f, 0, 0},
                        0,
                        true,
                        {-1, 0, 0},
                        0.3f},
        PenetrationCase{"MeshBoundsAsBox",
                        [](GameObject* go) -> Collider* {
                            // No mesh is given, only a size, and the expected result is that of a
                            // box: 1 + 1 - 1.9 = 0.1, with A moved down because B lies above it.
                            auto* mesh = go->AddComponent<MeshCollider>();
                            mesh->SetConvex(true);
                            mesh->SetSize({2, 2, 1});
                            return mesh;
                        },
                        UnitBox,
                        {0, 0, 0},
                        {0, 1.9f, 0},
                        0,
                        true,
                        {0, -1, 0},
                        0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both ways to be out of play, a disabled component and an inactive object, once on each
// side of the pair.
TEST_F(PhysicsTest, DisabledColliderNeverOverlaps) {
    Collider* a = UnitBox(Object("A", {}));
    Collider* b = UnitBox(Object("B", {}));
    Vector3 direction;
    float distance = 0;
    // Two boxes in the same pose have no single way out, so the direction is not checked. This
    // call shows that the pair does overlap before anything is switched off.
    ASSERT_TRUE(Physics::ComputePenetration(*a, {}, {}, *b, {}, {}, direction, distance));
    b->SetEnabled(false);
    EXPECT_FALSE(Physics::ComputePenetration(*a, {}, {}, *b, {}, {}, direction, distance));
    EXPECT_EQ(distance, 0.0f);
    // B has to be back first, or the last answer would be false because of B and prove nothing
    // about A's inactive object.
    b->SetEnabled(true);
    a->GetGameObject().SetActive(false);
    EXPECT_FALSE(Physics::ComputePenetration(*a, {}, {}, *b, {}, {}, direction, distance));
}

// ---------------------------------------------------------------- spheres

// A sphere of radius 0.5 at scale (3, 2, 1) has world radius 1.5; its centre
// (0, 1, 0) sits at (10, 2, 0) + (0, 2, 0).
class SpherePointsTest : public PhysicsTest {
public:
    SphereCollider* sphere = nullptr;
    const Vector3 center{10, 4, 0};
    // The largest scale factor counts for every direction: 0.5 * 3, not 0.5 * 2 or 0.5 * 1.
    const float radius = 1.5f;

    // The base class and its engine are built before this body runs, so the object can be made
    // here.
    SpherePointsTest() {
        GameObject* go = Object("Ball", {10, 2, 0});
        go->GetTransform().SetLocalScale({3, 2, 1});
        sphere = go->AddComponent<SphereCollider>();
        sphere->SetCenter({0, 1, 0});
        sphere->SetRadius(0.5f);
    }
};

TEST_F(SpherePointsTest, ContainsPointsWithinItsWorldRadius) {
    EXPECT_EQ(sphere->WorldCenter(), center);
    EXPECT_FLOAT_EQ(sphere->WorldRadius(), radius);
    struct Case {
        Vector3 offset;
        bool inside;
    };
    // The surface counts as inside, as the offset of exactly 1.5 shows. 1.4 along z is inside
    // although z is scaled by 1, so the shape stays a ball and is not squashed. (1.1, 1.1) fits on
    // each axis alone but lies about 1.56 away.
    for (const Case& c : std::vector<Case>{{{0, 0, 0}, true},
                                           {{1.49f, 0, 0}, true},
                                           {{0, -1.5f, 0}, true},
                                           {{0, 0, 1.4f}, true},
                                           {{1.1f, 1.1f, 0}, false},
                                           {{0, 0, 1.6f}, false},
                                           {{0, -1.6f, 0}, false}}) {
        EXPECT_EQ(sphere->ContainsPoint(center + c.offset), c.inside)
            << c.offset.x << ", " << c.offset.y << ", " << c.offset.z;
    }
}

// Checks the spread by statistics and the order by seed. The fixed seed keeps the draws the same
// from run to run, so the tolerances cannot fail by chance now and then.
TEST_F(SpherePointsTest, RandomPointsFillTheSphereAndRepeatWithTheSeed) {
    Random::Seed(7);
    constexpr int kPoints = 4000;
    std::vector<Vector3> points;
    Vector3 sum;
    float farthest = 0;
    int innerHalf = 0;  // within half the radius: an eighth of the volume
    for (int i = 0; i < kPoints; ++i) {
        const Vector3 p = Physics::RandomPointInSphere(*sphere);
        points.push_back(p);
        const float r = (p - center).Magnitude();
        // The small allowance is for rounding, since the centre is added to the point and taken
        // off again.
        ASSERT_LE(r, radius * 1.0001f) << "point " << i;
        farthest = std::max(farthest, r);
        innerHalf += r < 0.5f * radius ? 1 : 0;
        sum += p;
    }
    const Vector3 mean = sum * (1.0f / kPoints);
    // For an even spread the mean of 4000 points strays by about 0.01 on each axis, so 0.05 leaves
    // ample room yet catches a lopsided draw.
    EXPECT_NEAR(mean.x, center.x, 0.05f);
    EXPECT_NEAR(mean.y, center.y, 0.05f);
    EXPECT_NEAR(mean.z, center.z, 0.05f);
    // The shell beyond 0.98 of the radius holds about 6 percent of the volume, some 235 of the
    // 4000 points, so at least one must land there.
    EXPECT_GT(farthest, 0.98f * radius);
    // Drawing the radius evenly would put about half of the points in here instead of an eighth.
    EXPECT_NEAR(innerHalf / float(kPoints), 0.125f, 0.02f);  // even in volume, not in radius

    // Seeding again restarts the sequence, so these must be the first draws after it to match the
    // first ten points exactly.
    Random::Seed(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Physics::RandomPointInSphere(*sphere), points[i]);
}

// ---------------------------------------------------------------- bounds

struct BoundsCase {
    const char* name;
    std::function<Collider*(GameObject*)> make;
    Vector3 position;
    float angle;  // degrees about z
    // Extents are half sizes, measured from the centre along the world's axes.
    Vector3 center, extents;
};

class WorldBoundsTest : public PhysicsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(WorldBoundsTest, CoverTheShapeWhereItStands) {
    const BoundsCase& c = GetParam();
    GameObject* go = Object("Shape", c.position);
    // The pose is set before the collider is made, and no step runs before the bounds are asked
    // for, so they must come from the transform as it stands.
    go->GetTransform().SetRotation(Quaternion::Euler(0, 0, c.angle));
    const Bounds b = c.make(go)->WorldBounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR((&b.center.x)[axis], (&c.center.x)[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR((&b.extents.x)[axis], (&c.extents.x)[axis], 1e-4f) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WorldBoundsTest,
    ::testing::Values(BoundsCase{"Box",
                                 [](GameObject* go) -> Collider* {
                                     return PhysicsTest::Box(go, {4, 2, 1});
                                 },
                                 {1, 2, 3},
                                 0,
                                 {1, 2, 3},
                                 {2, 1, 0.5f}},
                      BoundsCase{"QuarterTurnedBox",
                                 [](GameObject* go) -> Collider* {
                                     // The quarter turn swaps the sides: the 4 now runs along y
                                     // and the 2 along x, giving half sizes 1 and 2.
                                     return PhysicsTest::Box(go, {4, 2, 1});
                                 },
                                 {0, 0, 0},
                                 90,
                                 {0, 0, 0},
                                 {1, 2, 0.5f}},
                      BoundsCase{"BoxCentreTurnsWithIt",
                                 [](GameObject* go) -> Collider* {
                                     // The offset (2, 0, 0) turns to (0, 2, 0). A cube looks the
                                     // same after a quarter turn, so only the centre can show a
                                     // mistake.
                                     BoxCollider* box = PhysicsTest::Box(go, {2, 2, 2});
                                     box->SetCenter({2, 0, 0});
                                     return box;
                                 },
                                 {0, 0, 0},
                                 90,
                                 {0, 2, 0},
                                 {1, 1, 1}},
                      BoundsCase{"ScaledSphere",
                                 [](GameObject* go) -> Collider* {
                                     // The stretch in y alone widens the ball on all three axes,
                                     // to 0.5 * 4 = 2.
                                     go->GetTransform().SetLocalScale({1, 4, 1});
                                     auto* s = go->AddComponent<SphereCollider>();
                                     s->SetRadius(0.5f);
                                     return s;
                                 },
                                 {0, -1, 0},
                                 0,
                                 {0, -1, 0},
                                 {2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
