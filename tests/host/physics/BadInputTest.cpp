// Bad input never stops the game: sizes from data files are logged with
// their object and clamped; a body that leaves the sane range is logged once
// and frozen while the rest of the world goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsTestRig.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"
#include "host/data/SceneFile.h"
#include "host/physics/MeshCollider.h"

namespace physics_test {
namespace {

// NaN is never equal to anything, itself included, so no check here may compare a position that
// could hold it with EXPECT_EQ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The limit of 1e6 is inclusive and applies to x and y alone; z is not looked at. NaN and infinity
// fail as well, so true means a usable position in the plane.
bool IsSane(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 1e6f &&
           std::fabs(p.y) <= 1e6f;
}

// The T on the named child of the file's one root.
template <class T>
T* At(const std::vector<GameObject*>& roots, const std::string& child) {
    // A missing child or component gives null, and the tests below dereference the result at once,
    // so the names and types asked for must match the data file. An empty roots list throws from
    // at(0), which is why the caller asserts the root count first.
    Transform* t = roots.at(0)->GetTransform().Find(child);
    return t ? t->GetGameObject().GetComponent<T>() : nullptr;
}

// ---------------------------------------------------------------- data files

class DataFileTest : public PhysicsTest {
public:
    // The assets root is not tied to this fixture's lifetime, so the destructor has to put the
    // default back or later tests would look for their files in the test data.
    DataFileTest() {
        RegisterHostTypes();
        SetAssetsRoot(GATEHOP_TEST_DATA_DIR);
    }
    ~DataFileTest() override {
        SceneFiles::Clear();
        SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
    }
};

TEST_F(DataFileTest, NonPositiveSizesAreLoggedWithTheirObjectAndClamped) {
    // Capturing starts before the load, so errors raised while loading, instantiating or stepping
    // all fall into the same counts.
    LogCapture log;
    const FilePrototype* file = SceneFiles::Load("physics/BadSizes.json");
    ASSERT_NE(file, nullptr);
    Scene* scene = engine.CreateScene("BadSizes");
    const std::vector<GameObject*> roots = SceneFiles::Instantiate(*file, *scene);
    ASSERT_EQ(roots.size(), 1u);

    // There is one message per bad value, not per object: Shell has two bad axes and so two lines.
    // Each names the path from the root, the scene and the value as given.
    const char* expected[] = {
        "BoxCollider size.x of \"Chunk/FlatDoor\" in scene \"BadSizes\" is 0",
        "SphereCollider radius of \"Chunk/Hazard\" in scene \"BadSizes\" is -2",
        "MeshCollider size.x of \"Chunk/Shell\" in scene \"BadSizes\" is -1",
        "MeshCollider size.y of \"Chunk/Shell\" in scene \"BadSizes\" is 0",
        "Rigidbody mass of \"Chunk/Animal\" in scene \"BadSizes\" is 0",
    };
    for (const char* message : expected)
        EXPECT_EQ(log.Count(LogLevel::Error, message), 1) << message;
    // Together with the one-each checks above, a total of 5 rules out any further error.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    // The four size errors share this ending. The fifth, for the mass, does not, as mass has its
    // own minimum.
    EXPECT_EQ(log.Count(LogLevel::Error, "not a positive size; clamped to 0.01"), 4);

    constexpr float kMin = Collider::kMinSize;
    // Clamping works axis by axis: only x was 0, so 0.3 and 1 must come through unchanged.
    EXPECT_EQ(At<BoxCollider>(roots, "FlatDoor")->Size(), (Vector3{kMin, 0.3f, 1}));
    EXPECT_EQ(At<SphereCollider>(roots, "Hazard")->Radius(), kMin);
    EXPECT_EQ(At<MeshCollider>(roots, "Shell")->Size(), (Vector3{kMin, kMin, 1}));
    EXPECT_EQ(At<Rigidbody>(roots, "Animal")->Mass(), Rigidbody::kMinMass);

    // The rest of the file works: the animal lands on the floor.
    Step(100);
    EXPECT_NEAR(At<Rigidbody>(roots, "Animal")->GetTransform().Position().y, 0.7f, 0.01f);
    // Still 5 after 100 steps: a clamped value is not reported again while the world runs.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
}

// ---------------------------------------------------------------- the sane range

struct RunawayCase {
    const char* name;
    Vector3 start;
    std::function<void(Rigidbody&)> act;  // after the body exists and has settled
    // False when the start itself is NaN. No sane position exists to freeze at then, so the
    // position checks are skipped and only the halt, the zero velocity and the single log line are
    // tested.
    bool startIsSane;
};

class RunawayBodyTest : public PhysicsTest, public ::testing::WithParamInterface<RunawayCase> {};

// Each case spoils one body through act, then checks that it halts with a single error, that it
// stays put for 20 more steps, and that a second body is not disturbed at any point.
TEST_P(RunawayBodyTest, IsLoggedOnceAndFrozenWhileTheWorldGoesOn) {
    const RunawayCase& c = GetParam();
    LogCapture log;
    GameObject* runaway = Object("Runaway", c.start);
    Rigidbody* rb = Body(runaway);
    // Without gravity the body stays where it started until act runs, so whatever halts it comes
    // from the case and not from a fall.
    rb->SetUseGravity(false);
    GameObject* witness = Object("Witness", {-50, 0, 0});
    Body(witness);
    Step(5);
    c.act(*rb);
    Step(20);

    EXPECT_TRUE(rb->IsHalted());
    EXPECT_EQ(log.Count(LogLevel::Error, "Rigidbody of \"Runaway\""), 1);
    // The total equals the count for Runaway, so the witness caused no error of its own.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(rb->Velocity(), Vector3{});
    const Vector3 frozenAt = runaway->GetTransform().Position();
    if (c.startIsSane) {
        // For the bad moves this shows that the transform does not keep the NaN or the 2e6 it was
        // given, but ends at a position within the range.
        EXPECT_TRUE(IsSane(frozenAt)) << frozenAt.x << ", " << frozenAt.y;
    }
    Step(20);
    if (c.startIsSane) {
        EXPECT_EQ(runaway->GetTransform().Position(), frozenAt);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    // The other body fell freely all along: 45 steps under gravity 55.
    const float t = 45 * 0.02f;
    // The steps are 5 + 20 + 20 = 45, so t = 0.9 s and the expected y is -0.5 * 55 * 0.81 =
    // -22.275. The count must follow if a Step above changes.
    EXPECT_NEAR(witness->GetTransform().Position().y, -0.5f * 55 * t * t, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunawayBodyTest,
    ::testing::Values(RunawayCase{"VelocityNotANumber",
                                  {0, 0, 0},
                                  [](Rigidbody& rb) {
                                      rb.SetVelocity({kNaN, 0, 0});
                                  },
                                  true},
                      RunawayCase{"VelocityInfinite",
                                  {0, 0, 0},
                                  [](Rigidbody& rb) {
                                      rb.SetVelocity({0, kInf, 0});
                                  },
                                  true},
                      RunawayCase{"MovedToNotANumber",
                                  {0, 0, 0},
                                  [](Rigidbody& rb) {
                                      // One bad coordinate is enough; y = 1 is valid by itself.
                                      rb.GetTransform().SetPosition({kNaN, 1, 0});
                                  },
                                  true},
                      RunawayCase{"MovedBeyondTheRange",
                                  {0, 0, 0},
                                  [](Rigidbody& rb) {
                                      // A finite value, so this case depends on the range limit
                                      // and not on a test for NaN or infinity.
                                      rb.GetTransform().SetPosition({0, 2e6f, 0});
                                  },
                                  true},
                      RunawayCase{"DriftsOutOfTheRange",
                                  {999990, 0, 0},
                                  [](Rigidbody& rb) {
                                      // At 100 units per second a step covers 2 units, so the 10
                                      // units left to the limit are used up after 5 steps, well
                                      // within the 20 that follow. No single value set here is
                                      // bad; only the motion leads out.
                                      rb.SetVelocity({100, 0, 0});
                                  },
                                  true},
                      RunawayCase{
                          "CreatedAtNotANumber", {kNaN, kNaN, 0}, [](Rigidbody&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A collider without a body moved out of range stays where it was: what
// stands on it keeps standing, and it follows again once moved back.
TEST_F(PhysicsTest, ColliderMovedOutOfRangeStaysWhereItWas) {
    LogCapture log;
    GameObject* floor = Object("Floor", {0, 0, 0});
    // The top is at 0.4 / 2 = 0.2, and the body reaches 0.5 below its origin, so it starts exactly
    // at its resting height of 0.7.
    Box(floor, {4, 0.4f, 1});
    GameObject* body = Object("Animal", {0, 0.7f, 0});
    Body(body);
    Step(5);
    floor->GetTransform().SetPosition({kNaN, 0, 0});
    Step(30);
    // The floor stays out of range for 30 steps, yet there is one line, not one per step.
    EXPECT_EQ(log.Count(LogLevel::Error, "collider of \"Floor\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NEAR(body->GetTransform().Position().y, 0.7f, 0.01f);

    // The top is now at -1 + 0.2 = -0.8, so the body should come to rest at -0.8 + 0.5 = -0.3. The
    // fall of one unit takes about 0.19 s, or 10 of the 30 steps.
    floor->GetTransform().SetPosition({0, -1, 0});
    Step(30);
    EXPECT_NEAR(body->GetTransform().Position().y, -0.3f, 0.01f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace physics_test
