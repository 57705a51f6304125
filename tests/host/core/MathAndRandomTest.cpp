// Transforms, rotations and the shared random generator.
#include <gtest/gtest.h>

#include <set>

#include "host/core/Engine.h"
#include "host/core/Random.h"

using namespace host;

namespace {

// Holds rotations, parented transforms and the seeded generator to values worked out by hand,
// pinned, or repeated from an earlier draw. Transform tests build an Engine first, because
// GameObject::Create is not told which engine to use. Vectors are compared component by component
// within a tolerance, since the trigonometry rounds. Random's state is static and outlasts a test,
// so each random test seeds or resets it before drawing.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(QuaternionTest, EulerRoundTripsAndRotates) {
    const Vector3 angles[] = {{0, 0, 0},  {30, 0, 0},   {0, 45, 0},
                              {0, 0, 90}, {10, 20, 30}, {80, 200, 300}};
    for (Vector3 e : angles) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        // Several angle triples describe the same turn, so {80, 200, 300} may come back as other
        // numbers; the angle between the two rotations is what must vanish.
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
}

TEST(TransformTest, WorldValuesThroughParents) {
    Engine engine;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->GetTransform());
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();
    p.SetPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 0, 90});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});
    // Scale, then rotate, then translate: (1,0,0) doubles to (2,0,0), turns to (0,2,0) and moves
    // to (10,2,0).
    ExpectNear(c.Position(), {10, 2, 0});
    c.SetPosition({10, 4, 0});
    // The inverse order: (10,4,0) less the parent's position is (0,4,0), turned back (4,0,0),
    // halved (2,0,0).
    ExpectNear(c.LocalPosition(), {2, 0, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});

    // Keeping world values when re-parenting, or keeping local ones.
    c.SetParent(nullptr, true);
    ExpectNear(c.Position(), {10, 4, 0});
    ExpectNear(c.LocalScale(), {2, 2, 2});
    // With false the local numbers stay and the world position moves, here to (2,20,0).
    c.SetParent(&p, false);
    ExpectNear(c.LocalPosition(), {10, 4, 0});

    c.SetLocalPosition({0, 0, 0});
    c.SetLocalRotation(Quaternion::Identity());
    c.LookAt(c.Position() + Vector3{0, 0, 5});
    ExpectNear(c.Forward(), {0, 0, 1});
}

TEST(TransformTest, SiblingOrderAndFind) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    for (const char* n : {"a", "b", "c"})
        GameObject::Create(n, &root->GetTransform());
    Transform& r = root->GetTransform();
    r.GetChild(2)->SetAsFirstSibling();
    EXPECT_EQ(r.GetChild(0)->GetGameObject().GetName(), "c");
    EXPECT_EQ(r.GetChild(1)->GetSiblingIndex(), 1);
    // Moving c to the front gave c, a, b, so index 1 is a and the path below starts there.
    GameObject::Create("deep", r.GetChild(1));
    EXPECT_EQ(r.Find("a/deep")->GetGameObject().GetName(), "deep");
    EXPECT_EQ(r.Find("a/none"), nullptr);
    EXPECT_EQ(r.GetChild(7), nullptr);
}

TEST(RandomTest, SameSeedSameSequenceAndKnownValues) {
    Random::Seed(360);
    std::vector<uint32_t> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(Random::NextUInt());
    Random::Seed(360);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Random::NextUInt(), first[static_cast<size_t>(i)]);
    // Pinned outputs: a change to the algorithm breaks level layouts and replays.
    Random::Seed(42);
    EXPECT_EQ(Random::NextUInt(), 4076870683u);
    EXPECT_EQ(Random::Range(0, 100), 62);
}

TEST(RandomTest, AResetRepeatsTheUnseededSequenceWhateverRanBefore) {
    Random::ResetToBuiltInState();
    const Random::State builtIn = Random::GetState();
    const uint32_t first = Random::NextUInt();
    Random::Seed(99);
    Random::NextUInt();
    Random::ResetToBuiltInState();
    EXPECT_EQ(Random::GetState(), builtIn);
    EXPECT_EQ(Random::NextUInt(), first);
}

TEST(RandomTest, RangesStayInsideTheirBounds) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        ASSERT_LE(Random::InsideUnitSphere().SqrMagnitude(), 1.0f);
    }
    // The upper bound is excluded for integers, so five values, -2 to 2, must all turn up.
    EXPECT_EQ(seen.size(), 5u);
    // This span is 4294967295, too wide for a signed 32-bit difference.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);

    // An empty range yields its minimum and does not consume a draw.
    Random::Seed(9);
    uint32_t expected = Random::NextUInt();
    Random::Seed(9);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Reversed bounds count as empty and give the first argument, not the smaller one.
    EXPECT_EQ(Random::Range(5, 1), 5);
    EXPECT_EQ(Random::NextUInt(), expected);
}

}  // namespace
