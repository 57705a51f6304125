// The placement and collision helpers: range mapping and integer powers,
// the overlap test for scattered objects, random points, the component
// lookup that falls back to the parents, and scene loading by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/ColliderExtension.h"
#include "game/gameplay-toolkit/CollisionHelper.h"
#include "game/gameplay-toolkit/GameObjectExtensions.h"
#include "game/gameplay-toolkit/MathHelper.h"
#include "game/gameplay-toolkit/SceneHelper.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/SphereCollider.h"
#include "host/render/SpriteRenderer.h"

namespace {

using OBGameplay::SceneHelper;
using toolkit_test::ToolkitTest;

// ---- range mapping and powers

struct MapCase {
    // The values are filled by position in the parameter list below: the input and its two ranges
    // first, then the result expected without and with clamping.
    float value, inMin, inMax, outMin, outMax;
    float unclamped, clamped;
};

class MapFloatTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapFloatTest, MapsLinearlyAndClampsToTheOutputRange) {
    const MapCase& c = GetParam();
    // The mapping is outMin + (value - inMin) / (inMax - inMin) * (outMax - outMin). For 20 from
    // 0..10 to 100..200 that is 100 + 2 * 100 = 300, which clamping cuts to 200.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(c.value, c.inMin, c.inMax, c.outMin, c.outMax),
                    c.unclamped);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(c.value, c.inMin, c.inMax, c.outMin, c.outMax),
                    c.clamped);
}

// An input range may run downwards as well: 2 in 4..0 is (2 - 4) / (0 - 4) = 0.5. With the output
// reversed to 200..100, an input of 20 maps to 0 and is clamped to 100, the lower bound although
// it is given as outMax.
INSTANTIATE_TEST_SUITE_P(Ranges, MapFloatTest,
                         ::testing::Values(MapCase{5, 0, 10, 100, 200, 150, 150},
                                           MapCase{20, 0, 10, 100, 200, 300, 200},
                                           MapCase{-5, 0, 10, 100, 200, 50, 100},
                                           MapCase{0, 0, 10, 100, 200, 100, 100},
                                           MapCase{2, 4, 0, 0, 1, 0.5f, 0.5f},
                                           // A reversed output range bounds it too.
                                           MapCase{2.5f, 0, 10, 200, 100, 175, 175},
                                           MapCase{20, 0, 10, 200, 100, 0, 100},
                                           MapCase{-10, 0, 10, 200, 100, 300, 200}));

TEST(MathHelperTest, AnEmptyInputRangeGivesInfinityClampedOrNotANumberPassedThrough) {
    // The range has no width, so the division is by zero: 2 / 0 is plus infinity. Clamped, it
    // becomes the upper bound, and -2 / 0 for an input of 1 becomes the lower bound.
    EXPECT_TRUE(std::isinf(MathHelper::MapFloatUnclamped(5, 3, 3, 0, 1)));
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(5, 3, 3, 0, 1), 1);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(1, 3, 3, 0, 1), 0);
    // 0 / 0 is not a number, and clamping does not replace it. A caller that can pass an empty
    // range has to handle this result itself.
    EXPECT_TRUE(std::isnan(MathHelper::MapFloatClamped(3, 3, 3, 0, 1)));
}

TEST(MathHelperTest, LongPowerMultipliesWithWrapAround) {
    struct Case {
        int64_t a;
        uint64_t n;
        int64_t expected;
    };
    // Anything to the power 0 is 1, 0 included. Results past 63 bits keep their low 64 bits: 2^63
    // reads as the smallest int64, 2^64 as 0, and 3^41 as a negative number.
    for (const Case c : {Case{2, 10, 1024}, Case{7, 0, 1}, Case{0, 0, 1}, Case{0, 5, 0},
                         Case{-3, 3, -27}, Case{-1, 1001, -1}, Case{10, 18, 1000000000000000000},
                         Case{2, 63, std::numeric_limits<int64_t>::min()}, Case{2, 64, 0},
                         Case{3, 41, static_cast<int64_t>(0xFA2A1CF67B5FB863ull)}}) {
        SCOPED_TRACE(testing::Message() << c.a << "^" << c.n);
        EXPECT_EQ(MathHelper::LongPower(c.a, c.n), c.expected);
    }
    // The same product as n multiplications, for any n, at once.
    int64_t slow = 1;
    // Multiplied as unsigned because signed overflow is undefined behaviour, while unsigned
    // arithmetic wraps modulo 2^64.
    for (int i = 0; i < 77; ++i)
        slow = static_cast<int64_t>(static_cast<uint64_t>(slow) * 12345u);
    EXPECT_EQ(MathHelper::LongPower(12345, 77), slow);
    // The largest uint64 is odd, so the result is -1. One multiplication per unit of the exponent
    // would not finish in any useful time, so this also pins down that the work grows slowly with
    // n.
    EXPECT_EQ(MathHelper::LongPower(-1, std::numeric_limits<uint64_t>::max()), -1);
}

// ---- the overlap test

class CollisionHelperTest : public ToolkitTest {
protected:
    // The size applies to x and y, while the depth stays 1. Two default boxes on the same axis
    // therefore overlap when their centres are less than 1 apart.
    host::GameObject* Box(const char* name, host::Vector3 at, float size = 1) {
        host::GameObject* go = engine.CreateGameObject(name);
        go->GetTransform().SetPosition(at);
        go->AddComponent<host::BoxCollider>()->SetSize({size, size, 1});
        return go;
    }
};

TEST_F(CollisionHelperTest, AnEmptyListIsNoOverlapAndATargetWithoutColliderAlwaysOverlaps) {
    host::GameObject* target = Box("Target", {0, 0, 0});
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {}, 10));
    host::GameObject* bare = engine.CreateGameObject("Bare");
    // The target's collider is looked at before the list, so even an empty list gives true. The
    // caller reads a target that cannot be tested as one that overlaps, and a null target is
    // treated the same way.
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(bare, {}, 10));
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(nullptr, {}, 10));
}

TEST_F(CollisionHelperTest, OnlyNearObjectsWithCollidersThatPenetrateCount) {
    host::GameObject* target = Box("Target", {0, 0, 0});
    host::GameObject* overlapping = Box("Overlapping", {0.5f, 0, 0});
    host::GameObject* apart = Box("Apart", {3, 0, 0});
    host::GameObject* bare = engine.CreateGameObject("Bare");
    struct Case {
        const char* what;
        std::vector<host::Ref<host::GameObject>> list;
        float distance;
        bool expected;
    };
    // The distance between the objects is a filter with a strict limit: at 0.5 apart, a limit of
    // 0.5 leaves the pair untested and 0.51 tests it. Passing the filter is not enough, since
    // boxes 3 apart and 1 wide leave a gap of 2. A skipped entry does not end the search, as the
    // null entry placed before the overlapping one shows.
    const std::vector<Case> cases = {
        {"overlapping and near", {overlapping}, 2, true},
        {"overlapping but exactly at the distance: not tested", {overlapping}, 0.5f, false},
        {"overlapping just inside the distance", {overlapping}, 0.51f, true},
        {"near but apart", {apart}, 10, false},
        {"the target itself is skipped", {target}, 10, false},
        {"no collider is skipped", {bare}, 10, false},
        {"empty entries are skipped", {nullptr, apart, overlapping}, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, c.list, c.distance),
                  c.expected);
    }
    // A destroyed entry reads as gone.
    std::vector<host::Ref<host::GameObject>> list = {overlapping};
    // The list holds Refs, not raw pointers, so the entry turns null on destruction and is skipped
    // like the empty one above.
    engine.DestroyImmediate(overlapping);
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, list, 10));
}

TEST_F(CollisionHelperTest, ANonConvexMeshIsNamedInTheLogAndSkipped) {
    host::GameObject* target = Box("Target", {0, 0, 0});
    host::GameObject* rock = engine.CreateGameObject("Rock");
    auto* mesh = rock->AddComponent<host::MeshCollider>();
    host::LogCapture log;
    // False here means untested, not free of overlap. The logged message, which names the object,
    // is the only sign of the difference.
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {rock}, 10));
    EXPECT_TRUE(log.Contains("Overlapping will happen. Rock needs a convex mesh collider"));
    // Nothing but convexity changes between the two calls, so it alone turns the answer to true.
    // Clearing the log first makes the later check cover the second call alone.
    mesh->SetConvex(true);
    log.Clear();
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {rock}, 10));
    EXPECT_TRUE(log.Entries().empty());
}

// ---- random points

TEST_F(ToolkitTest, RandomPointsLieInsideTheSphereColliderWhereItSits) {
    host::GameObject* parent = engine.CreateGameObject("Parent");
    // The scale sits on the parent, so the radius of 0.5 becomes 1 in the world only if the whole
    // hierarchy is taken into account.
    parent->GetTransform().SetLocalScale({2, 2, 2});
    host::GameObject* go = engine.CreateGameObject("Ball");
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    // Set after parenting, because the parent is attached without keeping the world position; the
    // other order would let the parent's scale change it.
    go->GetTransform().SetPosition({10, 5, 0});
    auto* sphere = go->AddComponent<host::SphereCollider>();
    sphere->SetRadius(0.5f);
    // A centre away from the object's origin catches points that are spread around the transform
    // instead of around the collider.
    sphere->SetCenter({1, 0, 0});
    host::Random::Seed(3);
    // Lying inside is not enough, as points within the unscaled radius of 0.5 would pass that test
    // too. The greatest distance must exceed 0.8 to show that the scale was used.
    float farthest = 0;
    for (int i = 0; i < 400; ++i) {
        const host::Vector3 p = ColliderExtension::RandomPointInSphere(*sphere);
        EXPECT_TRUE(sphere->ContainsPoint(p)) << p.x << ", " << p.y << ", " << p.z;
        farthest = std::max(farthest, host::Vector3::Distance(p, sphere->WorldCenter()));
    }
    EXPECT_GT(farthest, 0.8f) << "spread over the whole scaled radius of 1";
    // Seeded, the same points again.
    host::Random::Seed(3);
    const host::Vector3 a = ColliderExtension::RandomPointInSphere(*sphere);
    host::Random::Seed(3);
    EXPECT_EQ(ColliderExtension::RandomPointInSphere(*sphere), a);
}

TEST(ColliderExtensionTest, RandomPointsInABoxDrawXThenYThenZ) {
    // The arguments are centre and size, so this box runs from (0, 0, 0) to (2, 4, 6), which are
    // the ranges drawn by hand below.
    const host::Bounds box({1, 2, 3}, {2, 4, 6});
    host::Random::Seed(11);
    // Each draw advances the generator, so the order x, y, z is part of the result. Changing it in
    // the helper would give other points for the same seed.
    const float x = host::Random::Range(0.0f, 2.0f), y = host::Random::Range(0.0f, 4.0f),
                z = host::Random::Range(0.0f, 6.0f);
    host::Random::Seed(11);
    const host::Vector3 p = ColliderExtension::RandomPointInBounds(box);
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(box.Contains(ColliderExtension::RandomPointInBounds(box)));
    // A flat box gives its one value on that axis.
    const host::Bounds flat({0, 7, 0}, {1, 0, 1});
    EXPECT_FLOAT_EQ(ColliderExtension::RandomPointInBounds(flat).y, 7);
}

// ---- the lookup with fallback to the parents

TEST_F(ToolkitTest, TheLookupTakesItsOwnComponentOrTheNearestParentsOrNone) {
    // Root and Middle each carry a sprite and Leaf has none, so the lookup from Leaf has to stop
    // at the nearer of two candidates.
    host::GameObject* root = engine.CreateGameObject("Root");
    auto* rootSprite = root->AddComponent<host::SpriteRenderer>();
    host::GameObject* middle = engine.CreateGameObject("Middle");
    middle->GetTransform().SetParent(&root->GetTransform());
    auto* middleSprite = middle->AddComponent<host::SpriteRenderer>();
    host::GameObject* leaf = engine.CreateGameObject("Leaf");
    leaf->GetTransform().SetParent(&middle->GetTransform());
    using OBCore::Extensions::GetComponentInSelfOrFirstParent;
    EXPECT_EQ(GetComponentInSelfOrFirstParent<host::SpriteRenderer>(leaf), middleSprite);
    EXPECT_EQ(GetComponentInSelfOrFirstParent<host::SpriteRenderer>(middle), middleSprite);
    EXPECT_EQ(GetComponentInSelfOrFirstParent<host::SpriteRenderer>(root), rootSprite);
    // No object up to the root has a box collider, so the search runs out of parents and gives
    // null. A null start object gives null as well.
    EXPECT_EQ(GetComponentInSelfOrFirstParent<host::BoxCollider>(leaf), nullptr);
    EXPECT_EQ(GetComponentInSelfOrFirstParent<host::SpriteRenderer>(nullptr), nullptr);
    // Only the component goes and Middle stays in the chain, so the lookup has to pass through it
    // and carry on to Root.
    engine.DestroyImmediate(middleSprite);
    EXPECT_EQ(GetComponentInSelfOrFirstParent<host::SpriteRenderer>(leaf), rootSprite);
}

// ---- scene loading by name

class SceneHelperTest : public ToolkitTest {
protected:
    // The files must exist before Home is loaded. outside.json lies next to the scenes folder on
    // purpose: a name that climbs out with ../ would find a real file if it were not refused.
    SceneHelperTest() {
        WriteAsset("scenes/Extra.json", R"({"objects": [{"name": "ExtraThing"}]})");
        WriteAsset("scenes/Home.json", R"({"objects": [{"name": "HomeThing"}]})");
        WriteAsset("outside.json", R"({"objects": [{"name": "Outside"}]})");
        // The calls of SceneHelper name no engine, so the fixture keeps a Scope on its own engine
        // for the length of a test.
        scope = std::make_unique<host::Engine::Scope>(engine);
        scenes.LoadSceneNow("Home");
    }
    // A member of the derived fixture is destroyed before the base class's members, so the scope
    // ends while the engine it refers to still exists.
    std::unique_ptr<host::Engine::Scope> scope;
};

TEST_F(SceneHelperTest, LoadsASceneOfTheBuildInTheModeAsked) {
    EXPECT_TRUE(SceneHelper::IsSceneValid("Extra"));
    EXPECT_TRUE(SceneHelper::LoadSceneByName("Extra", host::LoadSceneMode::Additive));
    // A true result means the load was accepted; the list of loaded scenes is read after a frame
    // has run. Additive keeps Home, whereas Single below replaces both loaded scenes.
    Frames(1);
    EXPECT_EQ(scenes.LoadedSceneNames(), (std::vector<std::string>{"Home", "Extra"}));
    EXPECT_TRUE(SceneHelper::LoadSceneByName("Extra", host::LoadSceneMode::Single));
    Frames(1);
    EXPECT_EQ(scenes.LoadedSceneNames(), (std::vector<std::string>{"Extra"}));
}

TEST_F(SceneHelperTest, ANameNotInTheBuildOrLeavingTheScenesFolderIsRefusedAndLoadsNothing) {
    struct Case {
        const char* name;
        const char* reason;
    };
    // The name itself is judged, not the place it leads to: ../scenes/Extra points back at a scene
    // that exists and is refused all the same.
    for (const Case c :
         {Case{"Missing", "no scene of that name is in the build"},
          Case{"../outside", "plain word inside the scenes folder"},
          Case{"../scenes/Extra", "plain word inside the scenes folder"},
          Case{"/tmp/Extra", "plain word inside the scenes folder"}, Case{"", "plain word"}}) {
        SCOPED_TRACE(c.name);
        host::LogCapture log;
        EXPECT_FALSE(SceneHelper::IsSceneValid(c.name));
        EXPECT_TRUE(log.Entries().empty()) << "asking is silent";
        EXPECT_FALSE(SceneHelper::LoadSceneByName(c.name, host::LoadSceneMode::Single));
        // Fatal on failure, because the next line reads the first log entry for its message.
        ASSERT_EQ(log.Count(host::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.reason)) << log.Entries().front().message;
        EXPECT_TRUE(log.Contains(std::string("\"") + c.name + "\""));
        EXPECT_TRUE(log.Contains("nothing is loaded"));
        // Checked before the frame runs, to show that nothing was even queued; the frame after it
        // then confirms that Home is untouched.
        EXPECT_EQ(scenes.PendingLoadCount(), 0);
        Frames(1);
        EXPECT_EQ(scenes.LoadedSceneNames(), (std::vector<std::string>{"Home"}));
    }
}

TEST_F(SceneHelperTest, UnloadsALoadedSceneAndReloadsTheActiveOne) {
    SceneHelper::LoadSceneByName("Extra", host::LoadSceneMode::Additive);
    Frames(1);
    host::LogCapture log;
    // Unloading a scene that is not loaded is answered with false and no log entry, unlike loading
    // an unknown name, which logs an error.
    EXPECT_FALSE(SceneHelper::UnloadScene("Missing"));
    EXPECT_TRUE(log.Entries().empty()) << "nothing reported";
    EXPECT_TRUE(SceneHelper::UnloadScene("Extra"));
    Frames(1);
    EXPECT_EQ(scenes.LoadedSceneNames(), (std::vector<std::string>{"Home"}));

    host::GameObject* added = engine.CreateGameObject("AddedInPlay");
    // The Ref can be asked after the reload whether its object still exists, where the raw pointer
    // would dangle.
    host::Ref<host::GameObject> ref(added);
    SceneHelper::ReloadScene();
    Frames(1);
    EXPECT_EQ(scenes.LoadedSceneNames(), (std::vector<std::string>{"Home"}));
    EXPECT_FALSE(ref) << "a fresh copy of the scene";
}

}  // namespace
