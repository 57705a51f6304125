// The built-in player's foresight: the flight it predicts against gates,
// ceilings, cycling doors and moving hazards, and the hold it picks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/autoplay/FlightModel.h"
#include "game/autoplay/JumpPlanner.h"

namespace {

using autoplay::FlightOutcome;
using autoplay::FlightQuery;
using autoplay::Obstacle;

constexpr float kDt = 1.0f / 60.0f;

// An animal standing on doors at y 0, and a gate like the shipped one at `gateY`:
// doors 2.2 wide and 0.4 thick that part by 1.5, a trigger 1.35 to 2.35 above them.
class JumpPlannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        q.animalCentre = {0, 0.2f + 0.5f + 0.015f, 0};
        q.firstStepTime = 0;
    }
    int AddGate(float gateY, bool target, bool open = true) {
        autoplay::GateTrigger g;
        g.volume = host::Bounds({0, gateY + 1.85f, 0}, {2.8f, 1.0f, 1});
        g.armed = target;
        g.target = target;
        g.closeTime = 0.15f;
        const int index = static_cast<int>(q.gates.size());
        q.gates.push_back(g);
        for (float side : {-1.0f, 1.0f}) {
            Obstacle o;
            o.motion = Obstacle::Motion::Door;
            o.door.gate = index;
            o.door.closed = host::Bounds({side * 1.1f, gateY, 0}, {2.2f, 0.4f, 1});
            o.door.open = host::Bounds({side * 2.6f, gateY, 0}, {2.2f, 0.4f, 1});
            o.now = open ? o.door.open : o.door.closed;
            q.obstacles.push_back(o);
        }
        return index;
    }
    FlightOutcome Fly(float speed, float shift = 0) {
        FlightQuery f = q;
        f.launchSpeed = speed;
        f.launchTime = 0;
        f.timeShift = shift;
        return autoplay::SimulateFlight(f).outcome;
    }
    FlightQuery q;
};

TEST_F(JumpPlannerTest, TheFirstHeldFrameGivesTheLeastSpeedAndAFullHoldTheMost) {
    EXPECT_FLOAT_EQ(autoplay::LaunchSpeedAfter(1, kDt), 15.0f);
    EXPECT_NEAR(autoplay::LaunchSpeedAfter(6, kDt), 16.89f, 0.01f);
    EXPECT_FLOAT_EQ(autoplay::LaunchSpeedAfter(200, kDt), 34.0f);
    EXPECT_EQ(autoplay::LaunchSpeedAfter(0, kDt), 0.0f);
}

// For gates from 5 to 9 apart, the least speed that lands is about sqrt(110 d):
// an under-charge falls back, a speed well above it lands.
class SpacingTest : public JumpPlannerTest, public ::testing::WithParamInterface<float> {};

TEST_P(SpacingTest, UnderChargeFallsBackAndEnoughLands) {
    const float d = GetParam();
    AddGate(d, true);
    AddGate(2 * d, false, false);  // the next gate up, closed: the ceiling
    const float least = std::sqrt(110.0f * d);
    EXPECT_EQ(Fly(least - 1.0f), FlightOutcome::FallsBack);
    EXPECT_EQ(Fly(least + 2.0f), FlightOutcome::Lands);
}

INSTANTIATE_TEST_SUITE_P(Spacings, SpacingTest, ::testing::Values(5.0f, 6.0f, 7.5f, 9.0f));

TEST_F(JumpPlannerTest, ClosedDoorsOfTheTargetKillAndAFullChargeIntoALowCeilingKills) {
    AddGate(5, true, false);
    EXPECT_EQ(Fly(30), FlightOutcome::Dies);

    q.obstacles.clear();
    q.gates.clear();
    AddGate(5, true);
    AddGate(9, false, false);  // closed doors only 4 above the target
    EXPECT_EQ(Fly(34), FlightOutcome::Dies);
    const autoplay::JumpPlan plan = autoplay::PlanJump(q, kDt);
    ASSERT_GT(plan.holdFrames, 0);
    EXPECT_LT(plan.launchSpeed, 34.0f);
    EXPECT_FALSE(plan.relaxed);
}

TEST_F(JumpPlannerTest, CyclingDoorsAreJumpedOnlyWhenTheyWillStandOpen) {
    AddGate(6, true, false);
    AddGate(12, false, false);
    for (Obstacle& o : q.obstacles)
        if (o.door.gate == 0)
            o.door.scheduled = true;
    auto openFrom = [&](float from, float to) {
        for (Obstacle& o : q.obstacles)
            if (o.door.gate == 0)
                o.door.openWindows = {{from, to}};
    };
    // Open now, but shut again before a charge and flight could reach the doors.
    openFrom(0, 0.3f);
    EXPECT_EQ(autoplay::PlanJump(q, kDt).holdFrames, 0);
    // Open over the whole second ahead: go.
    openFrom(0, 1.5f);
    EXPECT_GT(autoplay::PlanJump(q, kDt).holdFrames, 0);
    // Not yet open, opening for a long spell soon after a charge: go now too.
    openFrom(0.5f, 2.0f);
    EXPECT_GT(autoplay::PlanJump(q, kDt).holdFrames, 0);
}

TEST_F(JumpPlannerTest, AHazardSweepingThroughThePathIsWaitedOut) {
    AddGate(7, true);
    AddGate(14, false, false);
    Obstacle saw;
    saw.kind = Obstacle::Kind::Hazard;
    saw.motion = Obstacle::Motion::Path;
    saw.path.points = {{-4, 4, 0}, {4, 4, 0}};
    saw.path.pingPong = true;
    saw.path.speed = 2;
    saw.now = host::Bounds({-4, 4, 0}, {1, 1, 1});
    q.obstacles.push_back(saw);
    // A charge and the rise to it take about 0.8 s, in which the saw covers 1.6 units.
    // Heading right from just left of the column: in it when the animal passes.
    auto planFrom = [&](float distance, bool forward) {
        Obstacle& s = q.obstacles.back();
        s.path.distance = distance;
        s.path.forward = forward;
        s.now.center = s.path.PointAt(distance);
        return autoplay::PlanJump(q, kDt).holdFrames;
    };
    EXPECT_EQ(planFrom(2.8f, true), 0);
    // Heading back from the far right end of its run: still clear of it then.
    EXPECT_GT(planFrom(8.0f, false), 0);
}

TEST_F(JumpPlannerTest, NothingThatLandsMeansWaiting) {
    AddGate(12, true);  // out of reach of a full charge
    EXPECT_EQ(autoplay::PlanJump(q, kDt).holdFrames, 0);
    EXPECT_EQ(autoplay::PlanJump(q, kDt, true).holdFrames, 0);
}

struct PathCase {
    bool pingPong;
    bool forward;
    float distance;
    float seconds;
    float expectedX;
};

class PathMotionTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathMotionTest, PredictsWhereAFollowerWillBe) {
    const PathCase c = GetParam();
    autoplay::PathMotion p;
    p.points = {{0, 0, 0}, {8, 0, 0}};
    p.pingPong = c.pingPong;
    p.forward = c.forward;
    p.speed = 2;
    p.distance = c.distance;
    p.offset = {0, 1, 0};
    const host::Vector3 at = p.CentreAfter(c.seconds);
    EXPECT_NEAR(at.x, c.expectedX, 1e-4f);
    EXPECT_NEAR(at.y, 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PathMotionTest,
    ::testing::Values(PathCase{true, true, 2, 1, 4},    // forwards along
                      PathCase{true, true, 7, 1, 7},    // turns at the end: 7 → 8 → 7
                      PathCase{true, false, 3, 2, 1},   // backwards along
                      PathCase{true, false, 1, 1, 1},   // turns at the start: 1 → 0 → 1
                      PathCase{false, true, 7, 1, 1},   // a loop starts again at the first point
                      PathCase{true, true, 0, 8, 0}));  // a whole back-and-forth lap

}  // namespace
