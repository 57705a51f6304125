// The path follower: open and closed paths, loop and ping-pong, easing,
// motion only after Play, the parent's frame, and bad data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"
#include "host/path/PathFollower.h"
#include "host/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace {

using host::AnimationCurve;
using host::PathFollower;
using host::PathLoopMode;
using host::Vector3;

// Times in these tests count from the fixture's construction, since m_frames records how many
// frames the engine has run. Only the host types are registered here, and the test that reads a
// scene file sets its own assets root.
class PathFollowerTest : public ::testing::Test {
protected:
    PathFollowerTest() { host::RegisterHostTypes(); }

    // A follower built inactive, configured, then switched on (as a file load does).
    PathFollower& Make(std::vector<Vector3> points, float speed, PathLoopMode mode,
                       bool closed = false, host::Transform* parent = nullptr) {
        host::GameObject* go = host::GameObject::Create("Saw", parent);
        // Creation calls wait while the object is inactive, so the follower first wakes with its
        // points, speed and mode all set.
        go->SetActive(false);
        auto* follower = go->AddComponent<PathFollower>();
        follower->SetPoints(std::move(points));
        follower->SetSpeed(speed);
        follower->SetMode(mode);
        follower->SetClosed(closed);
        go->SetActive(true);
        return *follower;
    }
    // Runs whole frames of 1/60 s up to `seconds` after the start.
    void RunTo(double seconds) {
        // The argument is an absolute time, so RunTo(1.0) followed by RunTo(1.5) runs 60 frames
        // and then 30. Times must not decrease within a test. Rounding keeps a product just below
        // a whole number from losing a frame.
        const int target = static_cast<int>(std::lround(seconds * 60));
        testing_support::RunFrames(engine, target - m_frames);
        m_frames = target;
    }
    // The tolerance leaves room for the rounding that builds up when motion is summed over many
    // frames.
    static void ExpectNear(Vector3 actual, Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
        EXPECT_NEAR(actual.z, expected.z, 1e-3f);
    }

    host::Engine engine;
    int m_frames = 0;
};

// GoogleTest finds PrintTo through the argument's type and prints the case's name instead of its
// raw bytes.
struct MotionCase {
    friend void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<Vector3> points;
    bool closed;
    PathLoopMode mode;
    float speed;
    double seconds;
    Vector3 expected;
};

class PathMotionTest : public PathFollowerTest, public ::testing::WithParamInterface<MotionCase> {};

// The expected point is speed times seconds, measured along the path and then wrapped or folded by
// the mode. Play comes before the first frame, so every frame counts as motion.
TEST_P(PathMotionTest, IsWhereTheSpeedAndModeTakeIt) {
    const MotionCase& c = GetParam();
    PathFollower& follower = Make(c.points, c.speed, c.mode, c.closed);
    follower.Play();
    RunTo(c.seconds);
    ExpectNear(follower.GetTransform().LocalPosition(), c.expected);
}

// At speed 2 for 2.5 s the follower covers 5 units: 4 along the first side and 1 up the second,
// giving (4, 1, 0).
const std::vector<Vector3> kElbow = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};  // length 7
// Closed, the length is 8. Speed 4 for 1.75 s covers 7 units, which is 1 into the closing side, at
// (0, 1, 0). After 2.5 s it has covered 10, so it is 2 into the second lap.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
// Out and back is 8 units. Covering 6 puts the follower 2 into the return, at x = 2; 8 is the
// start again, and 9 is x = 1 on the next outward leg.
const std::vector<Vector3> kLine = {{0, 0, 0}, {4, 0, 0}};

// In the closed ping-pong case 10 units on a length of 8 means 2 units back from the end, at
// distance 6, which is the corner (0, 2, 0). The closing lambda turns each name into a test name,
// so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathMotionTest,
    ::testing::Values(
        MotionCase{"OpenFirstSegment", kElbow, false, PathLoopMode::Loop, 2, 1.0, {2, 0, 0}},
        MotionCase{"OpenAroundTheCorner", kElbow, false, PathLoopMode::Loop, 2, 2.5, {4, 1, 0}},
        // An open loop jumps back to its first point: 8 units is 1 into the second lap.
        MotionCase{"OpenLoopStartsAgain", kElbow, false, PathLoopMode::Loop, 2, 4.0, {1, 0, 0}},
        // A closed path runs its closing segment from the last point back to the first.
        MotionCase{
            "ClosedRunsTheClosingSide", kSquare, true, PathLoopMode::Loop, 4, 1.75, {0, 1, 0}},
        MotionCase{"ClosedSecondLap", kSquare, true, PathLoopMode::Loop, 4, 2.5, {2, 0, 0}},
        MotionCase{"PingPongComesBack", kLine, false, PathLoopMode::PingPong, 2, 3.0, {2, 0, 0}},
        MotionCase{
            "PingPongBackAtTheStart", kLine, false, PathLoopMode::PingPong, 2, 4.0, {0, 0, 0}},
        MotionCase{
            "PingPongSecondOutwardLeg", kLine, false, PathLoopMode::PingPong, 2, 4.5, {1, 0, 0}},
        MotionCase{"ClosedPingPongRetracesTheLoop",
                   kSquare,
                   true,
                   PathLoopMode::PingPong,
                   4,
                   2.5,
                   {0, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only time spent playing moves the follower: half a second before Stop gives x = 1, and half a
// second after the second start brings it to 2. The idle seconds before Play and after Stop add
// nothing.
TEST_F(PathFollowerTest, StaysAtItsStartUntilPlayAndStopFreezesIt) {
    PathFollower& follower = Make(kLine, 2, PathLoopMode::Loop);
    RunTo(1.0);
    ExpectNear(follower.GetTransform().LocalPosition(), {0, 0, 0});
    EXPECT_FALSE(follower.IsPlaying());
    follower.Play();
    RunTo(1.5);
    ExpectNear(follower.GetTransform().LocalPosition(), {1, 0, 0});
    follower.Stop();
    RunTo(2.5);
    ExpectNear(follower.GetTransform().LocalPosition(), {1, 0, 0});
    follower.Play();
    follower.Play();  // a second Play neither restarts nor speeds it up
    RunTo(3.0);
    ExpectNear(follower.GetTransform().LocalPosition(), {2, 0, 0});
}

TEST_F(PathFollowerTest, EasingShapesEachLegWithoutChangingItsDuration) {
    // The line is 4 long, so at speed 2 each leg lasts 2 s.
    PathFollower& follower = Make(kLine, 2, PathLoopMode::PingPong);
    follower.SetEasing(AnimationCurve::EaseInOut(0, 0, 1, 1));
    follower.Play();
    RunTo(0.5);  // a quarter of the outward leg's time
    const float early = follower.GetTransform().LocalPosition().x;
    EXPECT_GT(early, 0.0f);
    // Uniform motion would be at x = 1 by now. The margin of 0.1 makes sure that the easing has a
    // visible effect.
    EXPECT_LT(early, 1.0f - 0.1f) << "eased motion starts slower than uniform";
    RunTo(1.0);  // half-way in time is half-way in distance for a symmetric curve
    ExpectNear(follower.GetTransform().LocalPosition(), {2, 0, 0});
    RunTo(2.0);
    ExpectNear(follower.GetTransform().LocalPosition(), {4, 0, 0});
    RunTo(2.5);  // coming back, mirrored
    // Half a second into the return, the distance from the far end equals the earlier distance
    // from the start.
    EXPECT_NEAR(follower.GetTransform().LocalPosition().x, 4.0f - early, 1e-3f);
}

// Make has no parameter for the offset, so the same inactive setup is written out here.
TEST_F(PathFollowerTest, StartOffsetShiftsTheFirstLap) {
    host::GameObject* go = host::GameObject::Create("Saw");
    go->SetActive(false);
    auto* follower = go->AddComponent<PathFollower>();
    follower->SetPoints(kLine);
    follower->SetSpeed(2);
    follower->SetMode(PathLoopMode::PingPong);
    follower->SetStartOffset(0.5f);
    go->SetActive(true);
    // The offset applies on activation, before Play. It is a fraction of the path's length, 0.5 of
    // 4, and not of the full out-and-back trip, which would put the follower at x = 4.
    ExpectNear(go->GetTransform().LocalPosition(), {2, 0, 0});
    follower->Play();
    RunTo(1.0);
    ExpectNear(go->GetTransform().LocalPosition(), {4, 0, 0});
}

TEST_F(PathFollowerTest, PointsAreInTheParentsFrame) {
    host::GameObject* chunk = host::GameObject::Create("Chunk");
    chunk->GetTransform().SetPosition({10, 5, 0});
    PathFollower& follower = Make(kLine, 2, PathLoopMode::Loop, false, &chunk->GetTransform());
    follower.Play();
    RunTo(1.0);
    // This reads the world position: the parent's (10, 5, 0) plus 2 units travelled along the
    // local x axis.
    ExpectNear(follower.GetTransform().Position(), {12, 5, 0});
}

TEST_F(PathFollowerTest, BadDataIsLoggedAndTheFollowerStaysStill) {
    host::LogCapture log;
    PathFollower& single = Make({{1, 1, 0}}, 2, PathLoopMode::Loop);
    // Switching the object on inside Make is enough to log the error; Play is not needed.
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"points\" holds 1 points"), 1);
    EXPECT_TRUE(log.Contains("\"Saw\""));
    single.Play();
    RunTo(1.0);
    // Compared exactly, because the object must not be moved at all, not even to its single point.
    EXPECT_EQ(single.GetTransform().LocalPosition(), Vector3(0, 0, 0));

    // Cleared so that the second half counts only its own messages.
    log.Clear();
    PathFollower& line = Make(kLine, 2, PathLoopMode::Loop);
    line.SetSpeed(-3);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "speed -3"), 1);
    line.Play();
    RunTo(2.0);
    ExpectNear(line.GetTransform().LocalPosition(), {0, 0, 0});
}

// Both points coincide, so every segment, the closing one included, has length 0 and a leg takes
// no time. A NaN from such a division would fail the comparison. Unlike the single-point path,
// this one does place the follower on its point.
TEST_F(PathFollowerTest, ZeroLengthPathDoesNotDivideByZero) {
    PathFollower& follower = Make({{3, 3, 0}, {3, 3, 0}}, 2, PathLoopMode::PingPong, true);
    follower.Play();
    RunTo(1.0);
    ExpectNear(follower.GetTransform().LocalPosition(), {3, 3, 0});
}

TEST_F(PathFollowerTest, SceneFilesConfigureEveryField) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene is loaded.
    std::ofstream(dir.Path() / "scenes" / "Saws.json") << R"({"objects": [
        {"name": "Chunk", "transform": {"position": [0, 20, 0]}, "children": [
          {"name": "Saw", "components": [{"type": "PathFollower", "fields": {
            "points": [[-4, 3, 0], [4, 3, 0]], "closed": false, "speed": 4,
            "mode": "PingPong", "easing": [[0, 0, 1, 1], [1, 1, 1, 1]], "startOffset": 0.25,
            "playOnStart": true}}]}]}]})";
    host::SetAssetsRoot(dir.Path());
    host::SceneManager& scenes = *engine.Scenes();
    host::LogCapture log;
    host::Scene* scene = scenes.LoadSceneNow("Saws");
    ASSERT_TRUE(scene);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    // Chunk is the only top-level object, so it is roots[0], and the follower sits on its child.
    auto* follower =
        scene->roots[0]->GetTransform().Find("Saw")->GetGameObject().GetComponent<PathFollower>();
    ASSERT_TRUE(follower);
    EXPECT_EQ(follower->Mode(), PathLoopMode::PingPong);
    EXPECT_FLOAT_EQ(follower->Length(), 8);
    // Nothing here calls Play, so this comes from playOnStart.
    EXPECT_TRUE(follower->IsPlaying());
    // A quarter of 8 is 2, so local x is -4 + 2 = -2, and the parent's height of 20 is added to
    // the local 3.
    ExpectNear(follower->GetTransform().Position(), {-2, 23, 0});  // a quarter along
    RunTo(1.0);
    // One second at speed 4 moves it from x = -2 to 2. The easing keys form a straight line with
    // slope 1, so the motion stays uniform.
    ExpectNear(follower->GetTransform().Position(), {2, 23, 0});
}

}  // namespace
