// Points and rotations carried through a parent come out bit for bit as the
// full products give them, also where a product is skipped (a parent without
// rotation, a rotation of unit length): signed zeros, subnormals,
// infinities and NaNs included.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/core/Engine.h"

using namespace host;

namespace {

// Bits tell apart what == cannot: -0.0f equals 0.0f but has the bits 0x80000000 instead of 0. They
// also let a NaN, which never equals itself, be matched with the same NaN.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

void ExpectSameBits(Vector3 got, Vector3 want, const char* what) {
    EXPECT_EQ(Bits(got.x), Bits(want.x)) << what << " x: " << got.x << " vs " << want.x;
    EXPECT_EQ(Bits(got.y), Bits(want.y)) << what << " y: " << got.y << " vs " << want.y;
    EXPECT_EQ(Bits(got.z), Bits(want.z)) << what << " z: " << got.z << " vs " << want.z;
}

// A scale of zero cannot be undone, so that axis comes out as 0 and not as an infinity or a NaN. A
// scale of -0.0f goes the same way, since it compares equal to 0.0f.
float SafeDiv(float v, float s) {
    return s == 0.0f ? 0.0f : v / s;
}

// Combines every rotation with every position, scale and point, 5 * 3 * 3 * 10 = 450 cases, and
// checks each in both directions.
TEST(TransformPointBitsTest, PointsThroughARootMatchTheFullProductBitForBit) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const Quaternion rotations[] = {
        Quaternion::Identity(),
        {-0.0f, 0.0f, -0.0f, 1.0f},  // no rotation, minus zeros in the vector part
        {0.0f, 0.0f, 0.0f, -1.0f},   // no rotation, the other sign
        Quaternion::Euler({0, 0, 90}),
        Quaternion::Euler({10, 20, 30}),
    };
    const Vector3 positions[] = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {3.5f, -2, 1e-3f}};
    const Vector3 scales[] = {{1, 1, 1}, {2, -0.5f, 1}, {0, 1, 1}};
    // Values on which a skipped product could show: -0.0f + 0.0f is 0.0f, infinity times zero is
    // NaN, and kTiny times 0.5 rounds to zero.
    const Vector3 points[] = {
        {0, 0, 0},           {-0.0f, 0, -0.0f},  {1, -2, 3},
        {-0.0f, 5, 0},       {kTiny, -kTiny, 0}, {1e30f, -1e-30f, 7},
        {kInf, 1, 0},        {kNaN, 0, -0.0f},   {-kInf, -0.0f, 2.5f},
        {1e-38f, 3e38f, -1},
    };
    Engine engine;
    GameObject* object = engine.CreateGameObject("Parent");
    Transform& t = object->GetTransform();
    for (const Quaternion& q : rotations) {
        for (const Vector3& p : positions) {
            for (const Vector3& s : scales) {
                t.SetLocalRotation(q);
                t.SetLocalPosition(p);
                t.SetLocalScale(s);
                // Read back instead of using q, so that the expected product is built from the
                // rotation the Transform really holds, whatever SetLocalRotation made of q.
                const Quaternion r = t.LocalRotation();
                for (const Vector3& v : points) {
                    SCOPED_TRACE(testing::Message()
                                 << "rotation " << r.x << "," << r.y << "," << r.z << "," << r.w
                                 << " position " << p.x << "," << p.y << "," << p.z << " scale "
                                 << s.x << "," << s.y << "," << s.z << " point " << v.x << ","
                                 << v.y << "," << v.z);
                    // Scale first, then turn, then move. Without rotation, with scale (2, -0.5, 1)
                    // and position (3.5, -2, 0.001), the point (1, -2, 3) becomes (2, 1, 3) and
                    // then (5.5, -1, 3.001).
                    ExpectSameBits(t.TransformPoint(v), r * Vector3::Scale(s, v) + p,
                                   "TransformPoint");
                    // The same steps undone in the opposite order, so the division by the scale
                    // comes last. With the scale (0, 1, 1), x comes back as 0 for every point, the
                    // infinite and NaN ones included.
                    const Vector3 back = r.Inverse() * (v - p);
                    ExpectSameBits(
                        t.InverseTransformPoint(v),
                        {SafeDiv(back.x, s.x), SafeDiv(back.y, s.y), SafeDiv(back.z, s.z)},
                        "InverseTransformPoint");
                }
            }
        }
    }
}

// The parent is a root, so its local position and rotation are also its world ones. The expected
// product has no scale term, which is right only as long as no scale is set here.
TEST(TransformPointBitsTest, AChildsWorldPositionUnderAnUnrotatedParentMatchesTheFullProduct) {
    Engine engine;
    Transform& parent = engine.CreateGameObject("Parent")->GetTransform();
    Transform& child = engine.CreateGameObject("Child")->GetTransform();
    child.SetParent(&parent, false);
    parent.SetLocalPosition({-0.0f, 4, 0});
    const Vector3 locals[] = {{0, 0, 0}, {-0.0f, 1, -0.0f}, {0.1f, -0.2f, 0.3f}};
    for (const Vector3& local : locals) {
        child.SetLocalPosition(local);
        const Vector3 want = parent.LocalRotation() * local + parent.LocalPosition();
        ExpectSameBits(child.Position(), want, "Position");
        // Setting the same world position back lands on the same local bits
        // as the full inverse product does.
        const Vector3 world = child.Position();
        // The expected result is worked out from the world position and not taken from local,
        // because the way there rounds: 4 + -0.2f drops low bits that subtracting 4 again cannot
        // bring back.
        child.SetPosition(world);
        ExpectSameBits(child.LocalPosition(),
                       parent.LocalRotation().Inverse() * (world - parent.LocalPosition()),
                       "SetPosition");
    }
}

TEST(TransformPointBitsTest, WorldRotationsSetUnderAParentMatchTheFullProductBitForBit) {
    const Quaternion parents[] = {Quaternion::Identity(),
                                  {-0.0f, 0.0f, 0.0f, 1.0f},
                                  Quaternion::Euler({0, 0, 45}),
                                  Quaternion::Euler({5, 80, -30})};
    // These lengths probe when normalizing may be skipped: (0.5, 0.5, 0.5, 0.5) has a squared
    // length of exactly 1, while (0.001, 0, 0, 0.999999) has 0.999999000001, close to 1 but not
    // equal to it.
    const Quaternion worlds[] = {
        Quaternion::Identity(),         {0.0f, -0.0f, 0.0f, 1.0f},
        Quaternion::Euler({0, 0, 90}),  Quaternion::Euler({33, -12, 170}),
        {0.0f, 0.0f, 0.6f, 0.8f},       {0.0f, 0.0f, 0.0f, 2.0f},  // not of unit length
        {1e-3f, 0.0f, 0.0f, 0.999999f}, {0.5f, 0.5f, 0.5f, 0.5f},
    };
    Engine engine;
    Transform& parent = engine.CreateGameObject("Parent")->GetTransform();
    Transform& child = engine.CreateGameObject("Child")->GetTransform();
    child.SetParent(&parent, false);
    for (const Quaternion& p : parents) {
        parent.SetLocalRotation(p);
        for (const Quaternion& w : worlds) {
            SCOPED_TRACE(testing::Message()
                         << "parent " << p.x << "," << p.y << "," << p.z << "," << p.w << " world "
                         << w.x << "," << w.y << "," << w.z << "," << w.w);
            child.SetRotation(w);
            // The parent's inverse must stand on the left, as quaternion products do not commute.
            // Normalizing comes last, so a world rotation of (0, 0, 0, 2) under an unrotated
            // parent ends with a w of 1.
            const Quaternion want = (parent.Rotation().Inverse() * w).Normalized();
            const Quaternion got = child.LocalRotation();
            EXPECT_EQ(Bits(got.x), Bits(want.x));
            EXPECT_EQ(Bits(got.y), Bits(want.y));
            EXPECT_EQ(Bits(got.z), Bits(want.z));
            EXPECT_EQ(Bits(got.w), Bits(want.w));
        }
    }
}

// Moving an object to another parent while keeping its world pose leaves the
// local values exactly where the full products (the world pose read under the
// old parent, set again under the new one) put them, whatever the parents
// (plain holders, offset, turned or scaled ones, nested) and the values.
TEST(TransformPointBitsTest, ReparentingThatKeepsTheWorldPoseMatchesTheFullProducts) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    struct Holder {
        const char* name;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        bool nested;  // under a plain holder
    };
    const Holder holders[] = {
        {"plain", {0, 0, 0}, Quaternion::Identity(), {1, 1, 1}, false},
        {"plain, nested", {0, 0, 0}, Quaternion::Identity(), {1, 1, 1}, true},
        {"minus zero offset", {-0.0f, 0, 0}, Quaternion::Identity(), {1, 1, 1}, false},
        {"offset", {2.5f, -1, 0.1f}, Quaternion::Identity(), {1, 1, 1}, true},
        {"turned", {0, 0, 0}, Quaternion::Euler({0, 0, 30}), {1, 1, 1}, false},
        {"scaled", {0, 0, 0}, Quaternion::Identity(), {2, 0.5f, 1}, false},
    };
    const Vector3 positions[] = {{1, -2, 3},    {0, 0, 0},    {-0.0f, 1, 0},
                                 {kTiny, 0, 0}, {kInf, 0, 0}, {1e30f, -1e-30f, 7}};
    const Quaternion rotations[] = {Quaternion::Identity(),
                                    Quaternion::Euler({10, 20, 30}),
                                    {-0.0f, 0, 0, 1},
                                    {0, 0, 0, -1},
                                    {0.0f, 0.0f, 0.6f, 0.8f}};
    const Vector3 scales[] = {{1, 1, 1}, {2, -0.5f, 1}, {-0.0f, 1, 1}, {0, 1, 1}};

    Engine engine;
    Transform& base = engine.CreateGameObject("Base")->GetTransform();
    std::vector<Transform*> parents = {nullptr};  // none: a scene root
    for (const Holder& h : holders) {
        Transform& t = engine.CreateGameObject(h.name)->GetTransform();
        if (h.nested)
            t.SetParent(&base, false);
        t.SetLocalPosition(h.position);
        t.SetLocalRotation(h.rotation);
        t.SetLocalScale(h.scale);
        parents.push_back(&t);
    }
    Transform& child = engine.CreateGameObject("Child")->GetTransform();
    // Stands under the new parent before the pose is set and receives it through SetPosition and
    // SetRotation, so its local values are what the full products give. It is never moved with its
    // world pose kept, so a shortcut taken in such a move cannot reach the expected values.
    Transform& oracle = engine.CreateGameObject("Oracle")->GetTransform();
    int moves = 0;
    for (Transform* from : parents) {
        for (Transform* to : parents) {
            if (from == to)
                continue;
            oracle.SetParent(to, false);
            for (const Vector3& p : positions) {
                for (const Quaternion& q : rotations) {
                    for (const Vector3& s : scales) {
                        // Each case ends with the child under the new parent and with other local
                        // values, so it is put back and all three values are written again.
                        child.SetParent(from, false);
                        child.SetLocalPosition(p);
                        child.SetLocalRotation(q);
                        child.SetLocalScale(s);
                        SCOPED_TRACE(testing::Message()
                                     << "from " << (from ? from->GetName() : "root") << " to "
                                     << (to ? to->GetName() : "root") << " position " << p.x << ","
                                     << p.y << "," << p.z << " rotation " << q.x << "," << q.y
                                     << "," << q.z << "," << q.w << " scale " << s.x << "," << s.y
                                     << "," << s.z);
                        // The world pose must be read while the child is still under its old
                        // parent; read after the move, it would already contain the result being
                        // tested.
                        const Vector3 worldPos = child.Position();
                        const Quaternion worldRot = child.Rotation();
                        const Vector3 worldScale = child.LossyScale();
                        oracle.SetPosition(worldPos);
                        oracle.SetRotation(worldRot);
                        const Vector3 toScale = to ? to->LossyScale() : Vector3::One();
                        // The local scale that keeps the world scale is the old world scale
                        // divided by the new parent's, axis by axis: (2, -0.5, 1) moved under the
                        // holder scaled by (2, 0.5, 1) becomes (1, -1, 1). For a root the divisor
                        // is one.
                        const Vector3 wantScale = {SafeDiv(worldScale.x, toScale.x),
                                                   SafeDiv(worldScale.y, toScale.y),
                                                   SafeDiv(worldScale.z, toScale.z)};

                        child.SetParent(to, true);
                        ASSERT_EQ(child.Parent(), to);
                        ExpectSameBits(child.LocalPosition(), oracle.LocalPosition(), "position");
                        ExpectSameBits(child.LocalScale(), wantScale, "scale");
                        const Quaternion got = child.LocalRotation();
                        const Quaternion want = oracle.LocalRotation();
                        EXPECT_EQ(Bits(got.x), Bits(want.x));
                        EXPECT_EQ(Bits(got.y), Bits(want.y));
                        EXPECT_EQ(Bits(got.z), Bits(want.z));
                        EXPECT_EQ(Bits(got.w), Bits(want.w));
                        ++moves;
                    }
                }
            }
        }
    }
    // Makes sure the loops skipped nothing but moves to the same parent: seven parents, the root
    // included, to six others each, with 6 positions, 5 rotations and 4 scales, give 5040 moves.
    EXPECT_EQ(moves, 7 * 6 * 6 * 5 * 4);
}

// A holder found plain on one move keeps that answer only until its local
// values are written: after any write, a child moved in keeping its world
// pose is placed by the full products, not left at its local values.
TEST(TransformPointBitsTest, AHolderWrittenAfterAMoveIsTestedAgain) {
    // One way of changing a holder. The lambdas capture nothing, so they convert to a plain
    // function pointer; the second argument is there for the writer that needs a scaled parent,
    // and the others ignore it.
    struct Writer {
        const char* name;
        void (*write)(Transform& holder, Transform& scaled);
    };
    const Writer writers[] = {
        {"local position",
         [](Transform& t, Transform&) {
             t.SetLocalPosition({3, 0, 0});
         }},
        {"local rotation",
         [](Transform& t, Transform&) {
             t.SetLocalRotation(Quaternion::Euler({0, 0, 90}));
         }},
        {"local scale",
         [](Transform& t, Transform&) {
             t.SetLocalScale({2, 2, 2});
         }},
        {"local angles",
         [](Transform& t, Transform&) {
             t.SetLocalEulerAngles({0, 0, 90});
         }},
        {"world position",
         [](Transform& t, Transform&) {
             t.SetPosition({3, 0, 0});
         }},
        {"world rotation",
         [](Transform& t, Transform&) {
             t.SetRotation(Quaternion::Euler({0, 0, 90}));
         }},
        {"translate",
         [](Transform& t, Transform&) {
             t.Translate({3, 0, 0});
         }},
        {"look at",
         [](Transform& t, Transform&) {
             t.LookAt({3, 0, 4});
         }},
        {"a move that keeps its world pose",
         [](Transform& t, Transform& scaled) {
             t.SetParent(&scaled, true);  // its local scale becomes a half
             // Passing false keeps the halved local scale, so the holder is a root again but no
             // longer plain, although none of its local setters was called from here.
             t.SetParent(nullptr, false);
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // A new engine for each writer, so every holder starts out plain and nothing found out
        // about an earlier one carries over.
        Engine engine;
        Transform& holder = engine.CreateGameObject("Holder")->GetTransform();
        Transform& other = engine.CreateGameObject("Other")->GetTransform();
        Transform& scaled = engine.CreateGameObject("Scaled")->GetTransform();
        scaled.SetLocalScale({2, 2, 2});
        Transform& child = engine.CreateGameObject("Child")->GetTransform();
        child.SetParent(&other, false);
        child.SetLocalPosition({1, 2, 3});
        // Both holders plain: the local values stay as they are.
        child.SetParent(&holder, true);
        // Back under Other, because only a second move into Holder can show whether the answer
        // from the first is still in use. The child is also away while Holder is written, so the
        // write does not move it.
        child.SetParent(&other, true);
        ExpectSameBits(child.LocalPosition(), {1, 2, 3}, "local position after plain moves");

        w.write(holder, scaled);
        const Vector3 worldPos = child.Position();
        const Quaternion worldRot = child.Rotation();
        const Vector3 worldScale = child.LossyScale();
        // With Holder at (3, 0, 0), the child at world (1, 2, 3) needs the local position (-2, 2,
        // 3). Left at its old local values it would land at (4, 2, 3), which the checks below
        // catch.
        child.SetParent(&holder, true);
        const Vector3 pos = child.Position();
        const Quaternion rot = child.Rotation();
        const Vector3 scale = child.LossyScale();
        // Near and not bit for bit, since the pose is carried into Holder's space and out again,
        // and both ways round.
        EXPECT_NEAR(pos.x, worldPos.x, 1e-4f);
        EXPECT_NEAR(pos.y, worldPos.y, 1e-4f);
        EXPECT_NEAR(pos.z, worldPos.z, 1e-4f);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped and a size of 1 means equal.
        EXPECT_NEAR(std::abs(Quaternion::Dot(rot, worldRot)), 1.0f, 1e-5f);
        EXPECT_NEAR(scale.x, worldScale.x, 1e-5f);
        EXPECT_NEAR(scale.y, worldScale.y, 1e-5f);
        EXPECT_NEAR(scale.z, worldScale.z, 1e-5f);
    }
}

}  // namespace
