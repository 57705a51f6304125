// One pattern movement: each type's value over a pass, direction, loops and
// ping-pong, the phase offset, speed, curves that leave 0..1, passes of no
// duration, stopping and pausing, turning along a spline with each up hint,
// the authoring operations, and the fields read from a scene file.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/Pattern.h"
#include "game/gameplay-toolkit/PatternMovement.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"

namespace toolkit_test {
namespace {

using OBGameplay::PatternMovement;
using Type = PatternMovement::TYPE;
using Dir = PatternMovement::DirectionVector;

// Time goes in sixteenths of a second (exact in binary, so timers add up
// exactly, and below the engine's longest frame); checks fall on eighths.
constexpr float kEighth = 0.125f;

// Shared base of the tests here. One movement is under test at a time: MakeMovement builds it and
// repoints target, Record collects its end-of-pass callbacks in leftovers, and Eighths advances
// the engine. Tests that build several movements in a loop destroy the old object and clear
// leftovers themselves where they count callbacks.
class MovementTest : public ToolkitTest {
protected:
    // Fills in only what nearly every test needs; loops, ping-pong, reversal and offsets keep the
    // component's defaults until a test sets them. A second call makes another object and moves
    // target to it, while the first stays in the engine and keeps running.
    PatternMovement* MakeMovement(Type type, Vector3 initial, Vector3 end, float duration) {
        target = engine.CreateGameObject("Mover");
        auto* m = target->AddComponent<PatternMovement>();
        m->SetPatternType(type);
        m->SetPositionInitial(initial);
        m->SetPositionEnd(end);
        m->SetDuration(duration);
        // With a straight 0 to 1 curve the driven value is a plain lerp, so expected values can be
        // worked out from time alone: half of a pass from 0 to 2 gives 1.
        m->SetCurve(host::AnimationCurve::Linear(0, 0, 1, 1));
        return m;
    }
    // Runs `n` eighths of a second.
    void Eighths(int n) { Frames(2 * n, kEighth / 2); }
    // Captures the fixture, so the callback appends to the same list however often it is played.
    // The list's size is the number of calls, and each entry is the time left over after the end.
    PatternMovement::Callback Record() {
        return [this](float leftover) { leftovers.push_back(leftover); };
    }
    // The mover's own transform, which is not the driven one when a test has set another movement
    // target.
    host::Transform& Target() { return target->GetTransform(); }

    // Owned by the engine. After DestroyImmediate it must not be used until MakeMovement sets it
    // again.
    host::GameObject* target = nullptr;
    std::vector<float> leftovers;
};

// The first half uses frames that land exactly on the end, so the leftover is exactly 0. The
// second uses frames that do not, so the end value has to be held while the extra time goes to the
// callback.
TEST_F(MovementTest, APositionPassReachesItsEndAndReportsTheOvershoot) {
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 2, 0}, 1);
    m->Play(Record(), 0, 1);
    Eighths(4);
    EXPECT_TRUE(VecNear(Target().LocalPosition(), {0, 1, 0}, 1e-6f));
    EXPECT_TRUE(m->IsActive());
    Eighths(4);
    EXPECT_TRUE(VecNear(Target().LocalPosition(), {0, 2, 0}, 1e-6f));
    EXPECT_FALSE(m->IsActive());
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0], 0.0f);

    // Frames that do not divide the duration: the last one overshoots.
    leftovers.clear();
    m->Play(Record(), 0, 1);
    // 13 frames of 0.075 s make 0.975 s, just short of the 1 s pass. The 14th brings the timer to
    // 1.05 s, hence the leftover of 0.05.
    Frames(13, 0.075f);
    EXPECT_TRUE(m->IsActive());
    Frames(1, 0.075f);
    EXPECT_TRUE(VecNear(Target().LocalPosition(), {0, 2, 0}, 1e-6f));
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_NEAR(leftovers[0], 0.05f, 1e-5f);
    // A finished movement must stay finished: further frames neither move the target nor call back
    // again.
    Frames(5, 0.075f);
    EXPECT_EQ(leftovers.size(), 1u) << "called once";
}

// One row per movement type. PrintTo makes a failure show the row's name rather than its raw
// bytes.
struct TypeCase {
    friend void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Type type;
    Vector3 initial, end;
    Vector3 half, last;  // the driven value after half the pass and at its end
};

class MovementTypeTest : public MovementTest, public ::testing::WithParamInterface<TypeCase> {
protected:
    // Reads the property a type is meant to change. DELAY falls into the default with POSITION and
    // SPLINE, and its rows expect the position to stay at zero.
    Vector3 Driven(Type type) {
        switch (type) {
            case Type::ROTATION:
                return Target().LocalEulerAngles();
            case Type::SCALE:
                return Target().LocalScale();
            default:
                return Target().LocalPosition();
        }
    }
};

TEST_P(MovementTypeTest, EachTypeDrivesItsOwnProperty) {
    const TypeCase& c = GetParam();
    PatternMovement* m = MakeMovement(c.type, c.initial, c.end, 1);
    // Every type gets a spline, though only SPLINE should read it, so a type that wrongly followed
    // the path would fail the checks below.
    auto* spline = MakeResetSpline();
    m->SetSpline(spline);
    m->Play(Record(), 0, 1);
    Eighths(4);
    EXPECT_TRUE(VecNear(Driven(c.type), c.half, 1e-4f));
    Eighths(4);
    EXPECT_TRUE(VecNear(Driven(c.type), c.last, 1e-4f));
    EXPECT_EQ(leftovers.size(), 1u);
    // Only the driven property changed.
    if (c.type != Type::ROTATION) {
        EXPECT_EQ(Target().LocalRotation(), host::Quaternion::Identity());
    }
    if (c.type != Type::SCALE) {
        EXPECT_EQ(Target().LocalScale(), Vector3::One());
    }
    // Both POSITION and SPLINE write the position; for the other types it has to stay where the
    // object was created.
    if (c.type != Type::POSITION && c.type != Type::SPLINE) {
        EXPECT_EQ(Target().LocalPosition(), Vector3::Zero());
    }
}

// The spline row sets its initial and end values to 9 to show they are ignored. Its path runs from
// x = 1 to x = 4, so halfway is 1 + 3 * 0.5 = 2.5.
INSTANTIATE_TEST_SUITE_P(
    Types, MovementTypeTest,
    ::testing::Values(
        TypeCase{"Rotation", Type::ROTATION, {0, 0, 0}, {0, 0, 90}, {0, 0, 45}, {0, 0, 90}},
        TypeCase{"Scale", Type::SCALE, {1, 1, 1}, {3, 2, 1}, {2, 1.5f, 1}, {3, 2, 1}},
        TypeCase{"Position", Type::POSITION, {1, 0, 0}, {1, 4, 2}, {1, 2, 1}, {1, 4, 2}},
        TypeCase{
            "SplineFollowsThePath", Type::SPLINE, {9, 9, 9}, {9, 9, 9}, {2.5f, 0, 0}, {4, 0, 0}},
        TypeCase{"DelayOnlyLetsTimePass", Type::DELAY, {5, 5, 5}, {6, 6, 6}, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, DirectionComesFromReversedAndPlayBackwards) {
    const struct {
        bool reversed, backwards;
        float halfY, endY;
    } cases[] = {{false, false, 0.5f, 2},
                 {true, false, 1.5f, 0},
                 {false, true, 1.5f, 0},
                 {true, true, 0.5f, 2}};
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 2, 0}, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reversed << c.backwards);
        m->SetReversed(c.reversed);
        if (c.backwards)
            m->PlayBackwards(nullptr, 0, 1);
        else
            m->Play(nullptr, 0, 1);
        Eighths(2);
        EXPECT_NEAR(Target().LocalPosition().y, c.halfY, 1e-5f);
        Eighths(6);
        EXPECT_NEAR(Target().LocalPosition().y, c.endY, 1e-5f);
        EXPECT_FALSE(m->IsActive());
    }
}

// Loops count the passes after the first, so 1 means two passes, and the callback comes once after
// the last of them. Each row watches 2.5 s: two 1 s passes are over by then, but the three passes
// of the ping-pong row with 2 loops are not, hence its 0 callbacks. With 0 loops, ping-pong adds
// no return pass.
TEST_F(MovementTest, LoopsAddPassesAndPingPongTurnsEachOne) {
    const struct {
        int loops;
        bool pingpong;
        std::vector<float> ys;  // y at each quarter second
        size_t callbacks;
    } cases[] = {
        {1, true, {0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0, 0, 0}, 1},
        {1, false, {0.5f, 1, 1.5f, 2, 0.5f, 1, 1.5f, 2, 2, 2}, 1},
        {2, true, {0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0, 0.5f, 1}, 0},
        {0, true, {0.5f, 1, 1.5f, 2, 2, 2, 2, 2, 2, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << (c.pingpong ? " ping-pong" : ""));
        leftovers.clear();
        PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 2, 0}, 1);
        m->SetLoops(c.loops);
        m->SetPingPong(c.pingpong);
        m->Play(Record(), 0, 1);
        for (size_t i = 0; i < c.ys.size(); ++i) {
            Eighths(2);
            EXPECT_NEAR(Target().LocalPosition().y, c.ys[i], 1e-5f) << "quarter " << i + 1;
        }
        EXPECT_EQ(leftovers.size(), c.callbacks);
        // The finished mover goes before the next row builds its own, so each row starts with one
        // object at the origin.
        engine.DestroyImmediate(target);
    }
}

// A negative count is not used up: it still reads -1 after a hundred passes. With ping-pong, odd
// passes climb and even ones fall, so y is 0 after pass 100 and 1 half a pass later.
TEST_F(MovementTest, NegativeLoopsNeverRunOut) {
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 2, 0}, 1);
    m->SetLoops(-1);
    m->SetPingPong(true);
    m->Play(Record(), 0, 1);
    Eighths(800);  // a hundred passes
    EXPECT_TRUE(m->IsActive());
    EXPECT_TRUE(leftovers.empty());
    EXPECT_EQ(m->CurrentLoops(), -1);
    EXPECT_NEAR(Target().LocalPosition().y, 0, 1e-5f) << "an even number of passes";
    Eighths(4);
    EXPECT_NEAR(Target().LocalPosition().y, 1, 1e-5f);
}

// The phase offset moves the starting point without shortening the pass. From 0.25 the value
// climbs to 1 after six eighths, then wraps to 0.125 and ends at 0.25 after a full second. Exactly
// 1 still shows the end value; wrapping starts only beyond it. The leftover is 0, so the offset
// does not count as overshoot.
TEST_F(MovementTest, APhaseOffsetStartsPartWayWrapsAndEndsWhereItBegan) {
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, 1);
    m->SetInitialTime(0.25f);
    m->Play(Record(), 0, 1);
    const float expected[] = {0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1, 0.125f, 0.25f};
    for (float y : expected) {
        Eighths(1);
        EXPECT_NEAR(Target().LocalPosition().y, y, 1e-6f);
    }
    EXPECT_FALSE(m->IsActive());
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0], 0.0f);
    m->Stop(false);
    EXPECT_EQ(m->Timer(), 0.25f) << "a stop rewinds to the phase offset";
}

// The timer starts at the offset and gains elapsed time times speed; the offset itself is not
// scaled. For the third row that is 0.25 + 0.5 s * 0.5 = 0.5. In the last row the target keeps its
// original position, as no value is written.
TEST_F(MovementTest, OffsetAndSpeedShiftAndScaleTheTimer) {
    const struct {
        float offset, speed;
        int eighths;
        float y;
    } cases[] = {{0, 2, 2, 0.5f},
                 {0.5f, 1, 1, 0.625f},
                 {0.25f, 0.5f, 4, 0.5f},
                 // An offset past the end ends the pass before any value is shown.
                 {2, 1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " x" << c.speed);
        PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, 1);
        m->Play(nullptr, c.offset, c.speed);
        EXPECT_EQ(m->SpeedMultiplier(), c.speed);
        Eighths(c.eighths);
        EXPECT_NEAR(Target().LocalPosition().y, c.y, 1e-6f);
        engine.DestroyImmediate(target);
    }
}

TEST_F(MovementTest, PlayingAtStartUsesTheOwnOffsetAndNormalSpeed) {
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, 1);
    m->SetPlayAtStart(true);
    m->SetTimeOffset(0.5f);
    // Setting the flag does not start anything by itself; the movement becomes active once frames
    // run. After an eighth the timer is at 0.5 + 0.125 = 0.625.
    EXPECT_FALSE(m->IsActive());
    Eighths(1);
    EXPECT_TRUE(m->IsActive());
    EXPECT_EQ(m->SpeedMultiplier(), 1.0f);
    EXPECT_NEAR(Target().LocalPosition().y, 0.625f, 1e-6f);
    // Without it a movement waits to be played.
    PatternMovement* idle = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, 1);
    Eighths(4);
    EXPECT_FALSE(idle->IsActive());
    EXPECT_EQ(Target().LocalPosition(), Vector3::Zero());
}

// The curve's output is clamped, not its input. At r = 0.25 the curve gives -0.25 and y stays 0;
// at r = 0.375 it gives 0.125, so y is 0.5; at r = 0.75 it gives 1.25 and y holds at 4.
TEST_F(MovementTest, CurveValuesOutsideZeroToOneHoldTheEndValues) {
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 4, 0}, 1);
    m->SetCurve(host::AnimationCurve::Linear(0, -1, 1, 2));
    m->Play(nullptr, 0, 1);
    // e = 3r - 1: clamped below at r < 1/3 and above at r > 2/3.
    for (int i = 0; i < 8; ++i) {
        Eighths(1);
        const float r = (i + 1) * kEighth;
        const float e = std::fmin(std::fmax(3 * r - 1, 0.0f), 1.0f);
        EXPECT_NEAR(Target().LocalPosition().y, 4 * e, 1e-5f) << r;
    }
    // An ease curve shapes the pass and still ends on the end value.
    m->SetCurve(host::AnimationCurve::EaseInOut(0, 0, 1, 1));
    m->Play(nullptr, 0, 1);
    Eighths(2);
    // A straight curve would be at exactly 1 after a quarter of the pass, so anything below that
    // shows the ease at work.
    EXPECT_LT(Target().LocalPosition().y, 1.0f) << "slow at first";
    Eighths(6);
    EXPECT_NEAR(Target().LocalPosition().y, 4, 1e-5f);
}

// Zero and negative durations both finish at once, with a single callback and a leftover that is
// never negative, since callers may feed it back in as the next offset.
TEST_F(MovementTest, APassOfNoDurationEndsInTheFrameItStarts) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        leftovers.clear();
        PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, duration);
        m->Play(Record(), 0, 1);
        Eighths(1);
        EXPECT_FALSE(m->IsActive());
        ASSERT_EQ(leftovers.size(), 1u);
        EXPECT_GE(leftovers[0], 0.0f);
        engine.DestroyImmediate(target);
    }
    // A negative offset reaches the value step: the end value, never a division by zero.
    leftovers.clear();
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, 0);
    // The timer starts at -0.25, before the end at 0. After one eighth it is at -0.125, so the
    // pass is still active although its duration is 0, and the value step must cope with that. The
    // next eighth brings it to 0 and ends it.
    m->Play(Record(), -0.25f, 1);
    Eighths(1);
    EXPECT_TRUE(m->IsActive());
    EXPECT_TRUE(VecNear(Target().LocalPosition(), {0, 1, 0}, 0));
    Eighths(1);
    EXPECT_FALSE(m->IsActive());
    EXPECT_EQ(leftovers.size(), 1u);
}

// The expected transform after a reset, one row per type, with the parts a type does not own
// marked as unchanged.
struct StopCase {
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Type type;
    Vector3 position, euler, scale;  // the target after Stop(true)
};

class StopTest : public MovementTest, public ::testing::WithParamInterface<StopCase> {};

// Checks the two kinds of stop in turn. Stop(false) restores the timer, the loop count and the
// direction but leaves the transform; Stop(true), called here on a movement already stopped, also
// writes the start value back to the driven property.
TEST_P(StopTest, StopRewindsAndAResetPutsTheTargetBack) {
    const StopCase& c = GetParam();
    PatternMovement* m = MakeMovement(c.type, {1, 1, 1}, {2, 3, 4}, 1);
    m->SetSpline(MakeResetSpline());
    m->SetInitialTime(0.125f);
    m->SetLoops(2);
    m->SetReversed(true);
    // Values that match no start or end, so a property the reset wrongly touches, or fails to
    // touch, can be told apart.
    Target().SetLocalPosition({7, 7, 7});
    Target().SetLocalEulerAngles({0, 0, 30});
    Target().SetLocalScale({5, 5, 5});
    // Reversed and played backwards cancel out, so the movement runs forwards. The stop then has
    // to bring the internal direction back to the reversed setting, not keep the one used while
    // playing.
    m->PlayBackwards(nullptr, 0, 1);
    // 1.5 s into 1 s passes puts the movement in its second pass, with a loop used up, so the
    // restored count of 2 is a real change.
    Eighths(12);
    EXPECT_TRUE(m->IsActive());
    // Taken before the stop because the movement has already changed its own property by now.
    // These are also the values used below where a row says unchanged.
    const Vector3 position = Target().LocalPosition(), euler = Target().LocalEulerAngles(),
                  scale = Target().LocalScale();

    m->Stop(false);
    EXPECT_FALSE(m->IsActive());
    EXPECT_EQ(m->Timer(), 0.125f);
    EXPECT_EQ(m->CurrentLoops(), 2);
    EXPECT_TRUE(m->IsInternalReversed());
    EXPECT_EQ(Target().LocalPosition(), position) << "no reset: the target stays";
    EXPECT_TRUE(VecNear(Target().LocalEulerAngles(), euler, 1e-4f));
    EXPECT_EQ(Target().LocalScale(), scale);

    m->Stop(true);
    // A negative x picks the recorded value. None of the real expected vectors has a negative x,
    // so the marker cannot be mistaken for one.
    EXPECT_TRUE(VecNear(Target().LocalPosition(), c.position.x < 0 ? position : c.position, 1e-5f));
    EXPECT_TRUE(VecNear(Target().LocalEulerAngles(), c.euler.x < 0 ? euler : c.euler, 1e-4f));
    EXPECT_TRUE(VecNear(Target().LocalScale(), c.scale.x < 0 ? scale : c.scale, 1e-5f));
}

// A negative x means "unchanged by the reset".
INSTANTIATE_TEST_SUITE_P(
    Types, StopTest,
    ::testing::Values(StopCase{"Rotation", Type::ROTATION, {-1, 0, 0}, {1, 1, 1}, {-1, 0, 0}},
                      StopCase{"Scale", Type::SCALE, {-1, 0, 0}, {-1, 0, 0}, {1, 1, 1}},
                      StopCase{"Position", Type::POSITION, {1, 1, 1}, {-1, 0, 0}, {-1, 0, 0}},
                      StopCase{
                          "SplineStartWithNoTurn", Type::SPLINE, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}},
                      StopCase{"Delay", Type::DELAY, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pause keeps the timer at 0.5, but Play does not resume from there: it restarts from its offset
// argument, so one eighth later y is 0.125 and not 0.625.
TEST_F(MovementTest, PauseHoldsTheTimerAndPlayStartsOver) {
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, 1);
    m->Play(nullptr, 0, 1);
    Eighths(4);
    m->Pause();
    EXPECT_FALSE(m->IsActive());
    EXPECT_EQ(m->Timer(), 0.5f);
    Eighths(4);
    EXPECT_NEAR(Target().LocalPosition().y, 0.5f, 1e-6f);
    m->Play(nullptr, 0, 1);
    Eighths(1);
    EXPECT_NEAR(Target().LocalPosition().y, 0.125f, 1e-6f);
}

// Play is called from inside the end-of-pass callback, so the movement must not clear its active
// state after the callback returns, or the new pass would be lost. Three passes of 0.25 s fit well
// within the 2.5 s run.
TEST_F(MovementTest, ACallbackMayStartTheSameMovementAgain) {
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, 0.25f);
    int passes = 0;
    std::function<void(float)> again = [&](float leftover) {
        // Passing the leftover on as the offset lets chained passes keep exact time; the counter
        // ends the chain after the third.
        if (++passes < 3)
            m->Play(again, leftover, 1);
    };
    m->Play(again, 0, 1);
    Eighths(20);
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(m->IsActive());
}

// A straight path, an up hint and the up axis expected once the target has turned to face along
// the path.
struct TurnCase {
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Vector3 pathEnd;  // the path runs straight from the origin to here
    Dir hint;
    Vector3 up;  // the target's up after the first turn
};

class TurnTest : public MovementTest, public ::testing::WithParamInterface<TurnCase> {};

// The hint names one of the target's own axes. The target starts unrotated, so those axes equal
// the world's and the expected up can be written down directly.
TEST_P(TurnTest, ASplineMovementFacesAlongThePathWithTheUpHintFromTheTargetsAxes) {
    const TurnCase& c = GetParam();
    // Control points at even thirds make the curve a straight line, so the direction is the same
    // at every point of the pass.
    auto* path = MakeSpline({Vector3::Zero(), c.pathEnd / 3, c.pathEnd * (2.0f / 3), c.pathEnd},
                            {Mode::Free, Mode::Free});
    PatternMovement* m = MakeMovement(Type::SPLINE, {}, {}, 1);
    m->SetSpline(path);
    m->SetOrientate(true);
    m->SetRotationDirectionVector(c.hint);
    EXPECT_EQ(m->RotationDirectionVector(), c.hint);
    EXPECT_TRUE(m->Orientate());
    m->Play(nullptr, 0, 1);
    // One frame: the hint comes from the axes as they were before this turn.
    Frames(1, kEighth / 2);
    EXPECT_TRUE(VecNear(Target().Forward(), c.pathEnd.Normalized(), 1e-4f));
    EXPECT_TRUE(VecNear(Target().Up(), c.up, 1e-4f));
    EXPECT_TRUE(VecNear(m->GetSplineDirection(0.5f), c.pathEnd.Normalized(), 1e-5f));
}

// Every hint is at a right angle to its path, so the resulting up equals the hint axis itself,
// with no tilt to work out.
INSTANTIATE_TEST_SUITE_P(
    Hints, TurnTest,
    ::testing::Values(TurnCase{"UpAlongX", {3, 0, 0}, Dir::UP, {0, 1, 0}},
                      TurnCase{"ForwardAlongX", {3, 0, 0}, Dir::FORWARD, {0, 0, 1}},
                      TurnCase{"BackwardAlongX", {3, 0, 0}, Dir::BACKWARD, {0, 0, -1}},
                      TurnCase{"UpAlongZ", {0, 0, 3}, Dir::UP, {0, 1, 0}},
                      TurnCase{"DownAlongZ", {0, 0, 3}, Dir::DOWN, {0, -1, 0}},
                      TurnCase{"LeftAlongZ", {0, 0, 3}, Dir::LEFT, {-1, 0, 0}},
                      TurnCase{"RightAlongZ", {0, 0, 3}, Dir::RIGHT, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A quarter into a reversed pass the path is read at 0.75, so y is 3 * 0.75 = 2.25. GetSplinePoint
// takes its parameter as given, so 1 is still the path's end despite the reversal, and four
// control points give a count of 1.
TEST_F(MovementTest, WithoutOrientationASplineMovementOnlyMoves) {
    PatternMovement* m = MakeMovement(Type::SPLINE, {}, {}, 1);
    m->SetSpline(
        MakeSpline({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, {Mode::Free, Mode::Free}));
    m->SetReversed(true);
    m->Play(nullptr, 0, 1);
    Eighths(2);
    EXPECT_TRUE(VecNear(Target().LocalPosition(), {0, 2.25f, 0}, 1e-5f)) << "reversed: 1 - r";
    EXPECT_EQ(Target().LocalRotation(), host::Quaternion::Identity());
    EXPECT_EQ(m->GetSplineCount(), 1);
    EXPECT_TRUE(VecNear(m->GetSplinePoint(1), {0, 3, 0}, 1e-6f));
}

// Three loops make four passes of 0.5 s, done within the 2.5 s run. The error is logged once
// rather than each frame or pass, the callback still arrives, and the spline getters return zero
// instead of failing.
TEST_F(MovementTest, ASplineMovementWithoutASplineSaysSoOnceAndKeepsTime) {
    host::LogCapture log;
    PatternMovement* m = MakeMovement(Type::SPLINE, {}, {}, 0.5f);
    m->SetLoops(3);
    m->Play(Record(), 0, 1);
    Eighths(20);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "field \"m_spline\""), 1);
    EXPECT_TRUE(log.Contains("\"Mover\""));
    EXPECT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(Target().LocalPosition(), Vector3::Zero());
    EXPECT_EQ(m->GetSplineCount(), 0);
    EXPECT_EQ(m->GetSplinePoint(0.5f), Vector3::Zero());
    EXPECT_EQ(m->GetSplineDirection(0.5f), Vector3::Zero());
    m->Stop(true);
    EXPECT_EQ(Target().LocalPosition(), Vector3::Zero());
}

// The grab calls read the movement target, not the component's own transform. Rotation, scale and
// position share one pair of initial and end values, so each grab or set overwrites what the last
// one stored.
TEST_F(MovementTest, AuthoringTakesValuesFromTheTargetAndAnotherTargetCanBeDriven) {
    PatternMovement* m = MakeMovement(Type::POSITION, {0, 0, 0}, {0, 1, 0}, 1);
    host::GameObject* other = engine.CreateGameObject("Other");
    m->SetMovementTarget(&other->GetTransform());
    other->GetTransform().SetLocalEulerAngles({0, 0, 30});
    other->GetTransform().SetLocalScale({2, 3, 4});
    m->GrabRotationInitial();
    EXPECT_TRUE(VecNear(m->Initial(), {0, 0, 30}, 1e-4f));
    m->GrabScaleEnd();
    EXPECT_EQ(m->End(), Vector3(2, 3, 4));
    other->GetTransform().SetLocalEulerAngles({0, 0, 60});
    m->GrabRotationEnd();
    EXPECT_TRUE(VecNear(m->GetEnd(), {0, 0, 60}, 1e-4f));
    m->GrabScaleInitial();
    EXPECT_EQ(m->GetStart(), Vector3(2, 3, 4));
    m->SetPositionInitial({1, 0, 0});
    m->SetPositionEnd({1, 2, 0});
    // The offset is added to both ends, so the path shifts without changing its length.
    m->ApplyOffset({0, 0, 5});
    EXPECT_EQ(m->Initial(), Vector3(1, 0, 5));
    EXPECT_EQ(m->End(), Vector3(1, 2, 5));
    m->SetEditorValues({1, 0, 1, 1});
    EXPECT_EQ(m->GetSplineDirectionColour(), host::Color(1, 0, 1, 1));

    m->Play(nullptr, 0, 1);
    Eighths(4);
    EXPECT_TRUE(VecNear(other->GetTransform().LocalPosition(), {1, 1, 5}, 1e-6f));
    EXPECT_EQ(Target().LocalPosition(), Vector3::Zero()) << "its own transform is left alone";
    // When the other target goes, the movement drives its own transform again.
    engine.DestroyImmediate(other);
    // The timer carries on across the switch: six eighths in, y is 2 * 0.75 = 1.5, now written to
    // the mover itself.
    Eighths(2);
    EXPECT_TRUE(VecNear(Target().LocalPosition(), {1, 1.5f, 5}, 1e-6f));
}

// A fresh component is a delay of no duration. Its speed multiplier reads 0 because Play is what
// sets it.
TEST_F(MovementTest, DefaultsAreThoseOfANewComponent) {
    auto* m = engine.CreateGameObject("Fresh")->AddComponent<PatternMovement>();
    EXPECT_EQ(m->PatternType(), Type::DELAY);
    EXPECT_EQ(m->GetPatternType(), Type::DELAY);
    EXPECT_EQ(m->Initial(), Vector3(0, 0, 0));
    EXPECT_EQ(m->End(), Vector3(1, 1, 1));
    EXPECT_EQ(m->Duration(), 0.0f);
    EXPECT_EQ(m->Loops(), 0);
    EXPECT_FALSE(m->PlayAtStart());
    EXPECT_EQ(m->RotationDirectionVector(), Dir::UP);
    EXPECT_FALSE(m->Orientate());
    EXPECT_EQ(m->GetSplineDirectionColour(), host::Color(0, 1, 0, 1));
    EXPECT_FALSE(m->IsActive());
    EXPECT_EQ(m->SpeedMultiplier(), 0.0f);
}

// Solo gives each field a value other than its default, so one that was not read would stand out.
// Chained asks for loops and playing at start, but shares its object with a Pattern, which must
// override both.
TEST_F(MovementTest, EveryFieldIsReadFromASceneFileAndAPatternTakesOverTheTiming) {
    WriteAsset("scenes/Movers.json", R"({"objects": [
        {"name": "Path", "components": [{"type": "Spline"}]},
        {"name": "Solo", "children": [{"name": "Body"}], "components": [{"type": "PatternMovement", "fields": {
            "m_type": "SPLINE", "m_initial": [1, 2, 3], "m_end": [4, 5, 6], "m_pingpong": true,
            "m_reversed": true, "m_duration": 2.5, "m_loops": -1, "m_curve": [[0, 0], [1, 1]],
            "m_initialTime": 0.5, "m_timeOffset": 0.25, "m_playAtStart": true, "m_spline": "Path",
            "m_rotationDirectionVector": "RIGHT", "m_orientateToSplineDirection": true,
            "m_directionColour": "#0000FF", "m_MovementTransform": "Solo/Body"}}]},
        {"name": "Chained", "components": [
            {"type": "PatternMovement", "fields": {"m_type": "ROTATION", "m_duration": 1,
                "m_loops": 3, "m_pingpong": true, "m_playAtStart": true, "m_timeOffset": 0.5}},
            {"type": "Pattern", "fields": {"m_playOnStart": false}}]}]})");
    host::LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("Movers"));
    // The streamed message is built only when the check fails, and then there is at least one
    // entry for front() to return.
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0) << log.Entries().front().message;
    std::vector<PatternMovement*> all = engine.FindObjectsOfType<PatternMovement>();
    ASSERT_EQ(all.size(), 2u);
    PatternMovement* solo = all[0];
    EXPECT_EQ(solo->PatternType(), Type::SPLINE);
    EXPECT_EQ(solo->Initial(), Vector3(1, 2, 3));
    EXPECT_EQ(solo->End(), Vector3(4, 5, 6));
    EXPECT_EQ(solo->Duration(), 2.5f);
    EXPECT_EQ(solo->Loops(), -1);
    EXPECT_TRUE(solo->PlayAtStart());
    EXPECT_EQ(solo->RotationDirectionVector(), Dir::RIGHT);
    EXPECT_TRUE(solo->Orientate());
    EXPECT_EQ(solo->GetSplineDirectionColour(), host::Color(0, 0, 1, 1));
    EXPECT_EQ(solo->GetSplineCount(), 1);
    Eighths(1);
    EXPECT_TRUE(solo->IsActive());
    EXPECT_TRUE(solo->IsInternalReversed());
    // The timer adds up the phase offset, the time offset and one eighth of running: 0.875, exact
    // in binary, so an exact comparison works.
    EXPECT_EQ(solo->Timer(), 0.5f + 0.25f + kEighth);
    host::Transform* body = solo->GetTransform().Find("Body");
    ASSERT_TRUE(body);
    EXPECT_NE(body->LocalPosition(), Vector3::Zero()) << "the named target is driven";
    EXPECT_EQ(solo->GetTransform().LocalPosition(), Vector3::Zero());

    PatternMovement* chained = all[1];
    EXPECT_FALSE(chained->PlayAtStart()) << "a Pattern on the object owns the timing";
    EXPECT_EQ(chained->Loops(), 0);
    // The Pattern is told not to play on start, so nothing else sets this movement going either.
    EXPECT_FALSE(chained->IsActive());
}

}  // namespace
}  // namespace toolkit_test
