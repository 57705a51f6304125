// The Bezier spline: evaluation of points, velocities and lengths, the
// length-balanced spread, the closest-point search, the editing operations
// with their mode rules and loops, and splines read from scene files
// (including files that break the invariants).

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "support/ExpectCheck.h"

namespace toolkit_test {
namespace {

using OBGameplay::Spline;

// Two straight curves along x: (0..1) and (1..4), evenly handled, so that
// their length shares are 0.25 and 0.75 and the parameter on each is uniform.
std::vector<Vector3> TwoStraightCurves() {
    // The handles sit at thirds of each curve, which is what makes x grow evenly with the
    // parameter: 0, 1/3, 2/3, 1 and then 1, 2, 3, 4.
    return {{0, 0, 0}, {1.0f / 3, 0, 0}, {2.0f / 3, 0, 0}, {1, 0, 0},
            {2, 0, 0}, {3, 0, 0},        {4, 0, 0}};
}

// An open chain of two curves bending up and down.
std::vector<Vector3> OpenChain() {
    // Around the middle anchor (3, 0, 0) the handles lie at offsets (-1, 1) and (1, -2), neither
    // in line nor equally long. Enforcing Aligned or Mirrored there therefore makes a visible
    // change.
    return {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -2, 0}, {5, -1, 0}, {6, 0, 0}};
}

// A closed chain of two curves (the last point on the first).
std::vector<Vector3> ClosedChain() {
    // Points 1 and 5 are the two handles of the shared anchor. They lie at (1, 1) and (1, -1) and
    // are not opposite each other, so a mode enforced across the seam shows.
    return {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {2, -1, 0}, {1, -1, 0}, {0, 0, 0}};
}

// ---- evaluation

struct PointCase {
    // May lie outside 0..1, where the spline is expected to clamp it.
    float t;
    Vector3 expected;
};

// The default points are x = 1, 2, 3 and 4, so the position is 1 + 3t: 0.25 gives 1.75. With one
// curve its share of the length is the whole, so both kinds of evaluation have to agree.
TEST_F(ToolkitTest, TheDefaultCurveRunsStraightFromItsFirstAnchorToItsLast) {
    Spline* spline = MakeResetSpline();
    EXPECT_EQ(spline->CurveCount(), 1);
    EXPECT_EQ(spline->ControlPointCount(), 4);
    // Modes belong to anchors and not to points: four points hold two anchors and two handles.
    ASSERT_EQ(spline->Modes().size(), 2u);
    const PointCase cases[] = {
        {0.5f, {2.5f, 0, 0}}, {0, {1, 0, 0}},     {1, {4, 0, 0}},    {1.5f, {4, 0, 0}},
        {100, {4, 0, 0}},     {-0.5f, {1, 0, 0}}, {-100, {1, 0, 0}}, {0.25f, {1.75f, 0, 0}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(VecNear(spline->GetPointInternal(c.t, false), c.expected, 1e-5f));
        EXPECT_TRUE(VecNear(spline->GetPointInternal(c.t, true), c.expected, 1e-5f));
        EXPECT_TRUE(VecNear(spline->GetPoint(c.t), c.expected, 1e-5f));
    }
    EXPECT_NEAR(spline->GetLengthApproximately(0, 1, 100), 3.0f, 1e-4f);
}

TEST_F(ToolkitTest, TheVelocityIsTheDerivativeLessTheTransformsLocalPosition) {
    Spline* spline = MakeResetSpline();
    // On this evenly spaced curve the derivative is 3 times the spacing of 1 throughout, so
    // parameters outside 0..1 give the same value as the ends.
    for (float t : {-1.0f, 0.0f, 0.3f, 0.5f, 0.99f, 1.0f, 2.0f}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(VecNear(spline->GetVelocity(t), {3, 0, 0}, 1e-5f));
    }
    spline->GetTransform().SetLocalPosition({5, 1, 0});
    EXPECT_TRUE(VecNear(spline->GetVelocity(0.5f), {-2, -1, 0}, 1e-5f));
    // A curved chain: the derivative of the curve the parameter falls on.
    Spline* bent = MakeSpline(OpenChain(), {Mode::Free, Mode::Free, Mode::Free});
    EXPECT_TRUE(VecNear(bent->GetVelocity(0), {3, 3, 0}, 1e-5f));
    // 0.5 is the joint of the two curves and counts as the start of the second: 3 * ((4, -2) - (3,
    // 0)) = (3, -6). The end of the first curve would have given (3, -3) instead.
    EXPECT_TRUE(VecNear(bent->GetVelocity(0.5f), {3, -6, 0}, 1e-5f));
    EXPECT_TRUE(VecNear(bent->GetVelocity(1), {3, 3, 0}, 1e-5f));
}

TEST_F(ToolkitTest, CubicFormulasClampTheirParameter) {
    const Vector3 p0{0, 0, 0}, p1{0, 3, 0}, p2{3, 3, 0}, p3{3, 0, 0};
    // The weights at 0.5 are 1/8, 3/8, 3/8 and 1/8: x = (3 * 3 + 3) / 8 = 1.5 and y = (3 * 3 + 3 *
    // 3) / 8 = 2.25.
    EXPECT_TRUE(VecNear(Spline::GetPoint(p0, p1, p2, p3, 0.5f), {1.5f, 2.25f, 0}, 1e-6f));
    // No tolerance here: a parameter clamped to an end has to return that end point exactly.
    EXPECT_TRUE(VecNear(Spline::GetPoint(p0, p1, p2, p3, -3), p0, 0));
    EXPECT_TRUE(VecNear(Spline::GetPoint(p0, p1, p2, p3, 7), p3, 0));
    EXPECT_TRUE(VecNear(Spline::GetFirstDerivative(p0, p1, p2, p3, 0), {0, 9, 0}, 1e-6f));
    EXPECT_TRUE(VecNear(Spline::GetFirstDerivative(p0, p1, p2, p3, 0.5f), {4.5f, 0, 0}, 1e-6f));
    // Clamped to 1, the derivative is 3 * (p3 - p2) = 3 * (0, -3, 0).
    EXPECT_TRUE(VecNear(Spline::GetFirstDerivative(p0, p1, p2, p3, 2), {0, -9, 0}, 1e-6f));
}

// The step is 1 / accuracy, kept between 0.001 and 0.2, so loops over the curve always move
// forward and stay limited in length. Zero, negative and small accuracies fall to the coarsest
// step. NaN compares false with any bound, so the clamping has to be written so that it lands on
// 0.2 too.
TEST_F(ToolkitTest, AccuracyBecomesAStepBetweenAThousandthAndAFifth) {
    const struct {
        float accuracy, step;
    } cases[] = {{0, 0.2f},      {-3, 0.2f},     {2, 0.2f},
                 {5, 0.2f},      {10, 0.1f},     {100, 0.01f},
                 {1000, 0.001f}, {5000, 0.001f}, {std::numeric_limits<float>::quiet_NaN(), 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accuracy);
        EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(c.accuracy), c.step);
    }
}

// The curve is straight and 3 long, so any sampling gives 3 times the width of the clamped range.
// Swapped ends give the same positive length, and -1..2 shrinks to 0..1. A range wholly outside,
// such as 2..3, collapses to one end and has length 0.
TEST_F(ToolkitTest, LengthsCoverTheClampedRangeWhateverItsOrderOrWidth) {
    Spline* spline = MakeResetSpline();
    const struct {
        float start, end, accuracy, length;
    } cases[] = {
        {0, 1, 100, 3},
        {1, 0, 100, 3},
        {-1, 2, 10, 3},
        {0.5f, 0.5f, 100, 0},
        {0, 0.5f, 100, 1.5f},
        {0.25f, 0.75f, 0, 1.5f},
        {2, 3, 100, 0},
        {-2, -1, 100, 0},
        // So narrow that the step no longer moves the parameter: ends instead of hanging.
        {0.5f, 0.5f + 1e-6f, 1000, 3e-6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end);
        EXPECT_NEAR(spline->GetLengthApproximately(c.start, c.end, c.accuracy), c.length, 1e-4f);
    }
    // The polyline of a curve is shorter than the curve, and closer with more samples.
    Spline* bent = MakeSpline(OpenChain(), {Mode::Free, Mode::Free, Mode::Free});
    // An accuracy of 1 is raised to the coarsest step of 0.2, whose chords cut across the bends
    // and so come out shorter than the fine polyline.
    const float coarse = bent->GetLengthApproximately(0, 1, 1);
    const float fine = bent->GetLengthApproximately(0, 1, 1000);
    EXPECT_LT(coarse, fine);
    EXPECT_NEAR(bent->GetLengthApproximately(0, 1, 100), fine, 0.01f);
}

TEST_F(ToolkitTest, DistributedEvaluationSpreadsTheParameterByLength) {
    Spline* spline = MakeSpline(TwoStraightCurves(), {Mode::Free, Mode::Free, Mode::Free});
    // One share per curve. The curves are 1 and 3 long out of 4, which gives 0.25 and 0.75.
    ASSERT_EQ(spline->SegmentDistribution().size(), 2u);
    EXPECT_NEAR(spline->SegmentDistribution()[0], 0.25f, 1e-5f);
    EXPECT_NEAR(spline->SegmentDistribution()[1], 0.75f, 1e-5f);
    // t 0.25 is the joint (chain parameter 0.5), t 0.625 the middle of the
    // second curve (0.75); along these straight curves x = 4t throughout.
    for (float t : {0.0f, 0.1f, 0.25f, 0.4f, 0.625f, 0.9f, 0.9999f, 1.0f}) {
        SCOPED_TRACE(t);
        // For t = 0.4 the first share of 0.25 is used up, and (0.4 - 0.25) / 0.75 = 0.2 of the
        // second curve remains: x = 1 + 3 * 0.2 = 1.6, which is 4t.
        EXPECT_TRUE(VecNear(spline->GetPointInternal(t, true), {4 * t, 0, 0}, 1e-4f));
    }
    // The equal spread: t 0.25 is the middle of the first curve.
    EXPECT_TRUE(VecNear(spline->GetPointInternal(0.25f, false), {0.5f, 0, 0}, 1e-5f));
    EXPECT_FALSE(spline->DistributedEvaluation());
    EXPECT_TRUE(VecNear(spline->GetPoint(0.25f), {0.5f, 0, 0}, 1e-5f));
    // The flag only selects which spread GetPoint uses; the shares were already there. The same t
    // = 0.25 moves from the middle of the first curve to the joint at x = 1.
    spline->SetDistributedEvaluation(true);
    EXPECT_TRUE(VecNear(spline->GetPoint(0.25f), {1, 0, 0}, 1e-5f));
}

// All seven points coincide, so the total length is 0 and a share worked out as length / total
// would be 0 / 0. The two curves get half each instead.
TEST_F(ToolkitTest, AChainOfNoLengthSharesItsParameterEquallyInsteadOfDividingByZero) {
    Spline* spline =
        MakeSpline(std::vector<Vector3>(7, Vector3{2, 3, 0}), {Mode::Free, Mode::Free, Mode::Free});
    spline->SetDistributedEvaluation(true);
    ASSERT_EQ(spline->SegmentDistribution().size(), 2u);
    EXPECT_FLOAT_EQ(spline->SegmentDistribution()[0], 0.5f);
    EXPECT_FLOAT_EQ(spline->SegmentDistribution()[1], 0.5f);
    for (float t : {0.0f, 0.3f, 0.5f, 0.8f}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(VecNear(spline->GetPoint(t), {2, 3, 0}, 1e-5f));
    }
    // A curve of no length between two real ones takes no parameter range.
    Spline* gap = MakeSpline({{0, 0, 0},
                              {1, 0, 0},
                              {2, 0, 0},
                              {3, 0, 0},
                              {3, 0, 0},
                              {3, 0, 0},
                              {3, 0, 0},
                              {4, 0, 0},
                              {5, 0, 0},
                              {6, 0, 0}},
                             std::vector<Mode>(4, Mode::Free));
    // The shares come out as 0.5, 0 and 0.5. At t = 0.5 the parameter sits right on the empty
    // middle curve, where dividing by its share would give NaN or infinity; the expected x there
    // is 6 * 0.5 = 3.
    ASSERT_EQ(gap->SegmentDistribution().size(), 3u);
    EXPECT_NEAR(gap->SegmentDistribution()[1], 0.0f, 1e-5f);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(t);
        const Vector3 p = gap->GetPointInternal(t, true);
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_NEAR(p.x, 6 * t, 1e-4f);
    }
}

// SetPoints does not recompute the shares, so for a while their number can differ from the number
// of curves. Evaluation has to notice this and use the equal spread, or it would index past the
// one share.
TEST_F(ToolkitTest, SharesOfAnotherChainAreNotReadPastTheirEnd) {
    Spline* spline = MakeResetSpline();
    ASSERT_EQ(spline->SegmentDistribution().size(), 1u);
    // Three curves now, one share: the equal spread until the shares are computed again.
    spline->SetPoints({{0, 0, 0},
                       {1, 0, 0},
                       {2, 0, 0},
                       {3, 0, 0},
                       {4, 0, 0},
                       {5, 0, 0},
                       {6, 0, 0},
                       {7, 0, 0},
                       {8, 0, 0},
                       {9, 0, 0}});
    // Equal spread over three curves: 0.5 * 3 = 1.5, the middle of the second curve, which runs
    // from x = 3 to 6.
    EXPECT_TRUE(VecNear(spline->GetPointInternal(0.5f, true), {4.5f, 0, 0}, 1e-5f));
    spline->CalculateDistribution();
    EXPECT_EQ(spline->SegmentDistribution().size(), 3u);
    // The three curves are equally long, so the recomputed shares lead to the same point as
    // before; only the way to it differs.
    EXPECT_TRUE(VecNear(spline->GetPointInternal(0.5f, true), {4.5f, 0, 0}, 1e-4f));
}

TEST_F(ToolkitTest, WorldSpaceMapsPointsThroughTheTransformAndEditsBack) {
    Spline* spline = MakeResetSpline();
    host::Transform& t = spline->GetTransform();
    t.SetLocalPosition({10, 0, 0});
    t.SetLocalEulerAngles({0, 0, 90});
    t.SetLocalScale({2, 2, 2});
    EXPECT_TRUE(VecNear(spline->GetPoint(0.5f), {2.5f, 0, 0}, 1e-5f));
    spline->SetWorldSpace(true);
    EXPECT_TRUE(spline->IsInWorldSpace());
    // The transform scales, turns and then moves: (2.5, 0, 0) becomes (5, 0, 0), then (0, 5, 0),
    // then (10, 5, 0).
    EXPECT_TRUE(VecNear(spline->GetPoint(0.5f), {10, 5, 0}, 1e-4f));
    // GetPointInternal stays in local space whatever the flag says; the mapping to world space
    // belongs to GetPoint.
    EXPECT_TRUE(VecNear(spline->GetPointInternal(0.5f, false), {2.5f, 0, 0}, 1e-5f));
    // The velocity stays local, whatever the flag says.
    EXPECT_TRUE(VecNear(spline->GetVelocity(0.5f), {3 - 10, 0, 0}, 1e-4f));

    // Both the query and the result are in world space here. At accuracy 10 the parameter 0.5 is
    // one of the samples, so it is found without a rounding gap.
    float foundT = 0;
    EXPECT_TRUE(VecNear(spline->FindClosestPoint({11, 5, 0}, foundT, 10), {10, 5, 0}, 1e-4f));
    EXPECT_NEAR(foundT, 0.5f, 1e-5f);

    // With the flag on, SetControlPoint takes a world position and maps it back: (10, 10, 0) less
    // the offset is (0, 10, 0), turned back (10, 0, 0), and halved (5, 0, 0). GetControlPoint
    // returns that stored local value and not what was passed in.
    spline->SetControlPoint(3, {10, 10, 0});
    EXPECT_TRUE(VecNear(spline->GetControlPoint(3), {5, 0, 0}, 1e-4f)) << "stored locally";
    EXPECT_TRUE(VecNear(spline->GetPoint(1), {10, 10, 0}, 1e-4f));
}

TEST_F(ToolkitTest, ClosingAWorldSpaceLoopLeavesTheFirstAnchorWhereItIs) {
    std::vector<Vector3> points = ClosedChain();
    // Opens the chain slightly, so that closing the loop really has to move the last point.
    points.back() = {0.5f, 0, 0};
    Spline* spline = MakeSpline(points, {Mode::Free, Mode::Free, Mode::Free});
    spline->GetTransform().SetLocalPosition({10, 0, 0});
    spline->GetTransform().SetLocalEulerAngles({0, 0, 90});
    spline->SetWorldSpace(true);
    // Closing the loop has to copy the stored first point as it is. Passed through SetControlPoint
    // in world space, the local (0, 0, 0) would be read as a world position and end up at (0, 10,
    // 0).
    spline->SetLoop(true);
    EXPECT_TRUE(spline->Loop());
    EXPECT_TRUE(VecNear(spline->GetControlPoint(0), {0, 0, 0}, 0));
    EXPECT_TRUE(VecNear(spline->GetControlPoint(6), {0, 0, 0}, 0));
}

// The search compares samples only and does not refine between them, so the result is as exact as
// the step. At accuracy 10 the last sample is 0.9, which gives x = 1 + 3 * 0.9 = 3.7 even for a
// query right on the end.
TEST_F(ToolkitTest, TheClosestSampleIsFoundBeforeTheEndAndTiesKeepTheEarlier) {
    Spline* spline = MakeResetSpline();
    const struct {
        Vector3 query;
        float accuracy, t;
        Vector3 point;
    } cases[] = {
        {{1, 0, 0}, 10, 0, {1, 0, 0}},
        {{2.5f, 2, 0}, 10, 0.5f, {2.5f, 0, 0}},
        // t = 1 is never sampled: the end is nearest to the last sample, 0.9.
        {{4, 0, 0}, 10, 0.9f, {3.7f, 0, 0}},
        // A hundred steps of 0.01 add up to just short of 1, so that sample is taken.
        {{9, 0, 0}, 100, 1, {4, 0, 0}},
        {{-5, 1, 0}, 0, 0, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.x);
        // Starts at a value the search can never return, which proves that the parameter is
        // written in each case, also when the answer is 0.
        float t = 7;
        EXPECT_TRUE(VecNear(spline->FindClosestPoint(c.query, t, c.accuracy), c.point, 1e-4f));
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
    // Every sample of a chain of points at the origin is exactly as near: the first wins.
    Spline* dot = MakeSpline(std::vector<Vector3>(4, Vector3{0, 0, 0}), {Mode::Free, Mode::Free});
    float t = 7;
    EXPECT_TRUE(VecNear(dot->FindClosestPoint({5, 5, 0}, t, 10), {0, 0, 0}, 0));
    EXPECT_EQ(t, 0.0f);
}

// ---- editing

TEST_F(ToolkitTest, MovingAnAnchorOfAnOpenChainCarriesBothHandles) {
    // All modes are Free, so nothing but the carrying of the handles can move a neighbouring
    // point.
    Spline* spline = MakeSpline(OpenChain(), {Mode::Free, Mode::Free, Mode::Free});
    const std::vector<Vector3> before = spline->Points();
    const Vector3 delta{0.5f, 2, 0};
    spline->SetControlPoint(3, before[3] + delta);
    const std::vector<Vector3> after = spline->Points();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Anchor 3 owns the handles 2 and 4. The points beyond them belong to the neighbouring
        // anchors and must stay.
        const bool moved = i >= 2 && i <= 4;
        EXPECT_TRUE(VecNear(after[i], moved ? before[i] + delta : before[i], 1e-6f));
    }
    // The ends have one handle each.
    spline->SetControlPoint(0, {0, 1, 0});
    EXPECT_TRUE(VecNear(spline->GetControlPoint(1), before[1] + Vector3{0, 1, 0}, 1e-6f));
    spline->SetControlPoint(6, {6, -1, 0});
    EXPECT_TRUE(VecNear(spline->GetControlPoint(5), before[5] + Vector3{0, -1, 0}, 1e-6f));
}

// In a loop, points 0 and 6 are one anchor stored twice. Moving either one has to move the other
// and also both handles around the seam, 1 and 5, or the closed curve would come apart or bend
// there.
TEST_F(ToolkitTest, MovingTheEndsOfALoopKeepsItClosed) {
    Spline* first = MakeSpline(ClosedChain(), {Mode::Free, Mode::Free, Mode::Free}, true);
    const std::vector<Vector3> before = first->Points();
    const Vector3 delta{0, 1, 0};
    first->SetControlPoint(0, delta);
    EXPECT_TRUE(VecNear(first->GetControlPoint(0), delta, 0));
    EXPECT_TRUE(VecNear(first->GetControlPoint(6), delta, 0)) << "the last point follows";
    EXPECT_TRUE(VecNear(first->GetControlPoint(1), before[1] + delta, 1e-6f));
    EXPECT_TRUE(VecNear(first->GetControlPoint(5), before[5] + delta, 1e-6f));
    // The opposite anchor is not a neighbour of the seam and stays exactly where it was.
    EXPECT_TRUE(VecNear(first->GetControlPoint(3), before[3], 0));

    Spline* last = MakeSpline(ClosedChain(), {Mode::Free, Mode::Free, Mode::Free}, true);
    last->SetControlPoint(6, delta);
    EXPECT_TRUE(VecNear(last->GetControlPoint(0), delta, 0)) << "the first point follows";
    EXPECT_TRUE(VecNear(last->GetControlPoint(1), before[1] + delta, 1e-6f));
    EXPECT_TRUE(VecNear(last->GetControlPoint(5), before[5] + delta, 1e-6f));
}

// One edit of a handle next to the middle anchor of OpenChain, with the place where the other
// handle should end up.
struct ModeCase {
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Mode mode;
    // Index of the handle that is moved. It is 2 or 4, the neighbours of anchor 3, and `follower`
    // is the other of the two.
    int edited;
    Vector3 to;
    int follower;
    Vector3 expected;
};

class ModeRuleTest : public ToolkitTest, public ::testing::WithParamInterface<ModeCase> {};

// Only the middle anchor gets the mode under test; the ends stay Free so that they cannot
// influence the result.
TEST_P(ModeRuleTest, TheEditedHandleWinsAndTheOppositeOneFollows) {
    const ModeCase& c = GetParam();
    Spline* spline = MakeSpline(OpenChain(), {Mode::Free, c.mode, Mode::Free});
    spline->SetControlPoint(c.edited, c.to);
    EXPECT_TRUE(VecNear(spline->GetControlPoint(c.edited), c.to, 0));
    // With (6, 4, 0) edited, the offset from the anchor is (3, 4), of length 5 and direction (0.6,
    // 0.8). Mirrored puts the other handle at (3 - 3, -4) = (0, -4). Aligned uses only the
    // direction and keeps the other handle's own length, sqrt(2). From the other side the kept
    // length is sqrt(5), the offset (1, -2) of point 4.
    EXPECT_TRUE(VecNear(spline->GetControlPoint(c.follower), c.expected, 1e-5f));
    EXPECT_TRUE(VecNear(spline->GetControlPoint(3), {3, 0, 0}, 0)) << "the anchor stays";
}

// The anchor is (3, 0, 0); the handle before it (2, 1, 0) is sqrt(2) away.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeRuleTest,
    ::testing::Values(
        ModeCase{"FreeLeavesTheOtherHandle", Mode::Free, 4, {6, 4, 0}, 2, {2, 1, 0}},
        ModeCase{"AlignedTurnsItOppositeKeepingItsLength",
                 Mode::Aligned,
                 4,
                 {6, 4, 0},
                 2,
                 {3 - 0.6f * std::sqrt(2.0f), -0.8f * std::sqrt(2.0f), 0}},
        ModeCase{"MirroredReflectsIt", Mode::Mirrored, 4, {6, 4, 0}, 2, {0, -4, 0}},
        ModeCase{"MirroredFromTheHandleBefore", Mode::Mirrored, 2, {2, 0, 0}, 4, {4, 0, 0}},
        ModeCase{"AlignedFromTheHandleBefore",
                 Mode::Aligned,
                 2,
                 {3, 2, 0},
                 4,
                 {3, -std::sqrt(5.0f), 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolkitTest, ModesAtTheEndsApplyOnlyInALoop) {
    Spline* open = MakeSpline(OpenChain(), {Mode::Mirrored, Mode::Free, Mode::Mirrored});
    const std::vector<Vector3> before = open->Points();
    // Point 1 is the only handle of the first anchor in an open chain. Mirrored has no opposite
    // handle to act on, so nothing else may move.
    open->SetControlPoint(1, {1, 3, 0});
    for (int i : {0, 2, 3, 4, 5, 6})
        EXPECT_TRUE(VecNear(open->GetControlPoint(i), before[i], 0)) << i;

    // In a loop the handle before the last point is the first anchor's other handle.
    Spline* loop = MakeSpline(ClosedChain(), {Mode::Mirrored, Mode::Free, Mode::Mirrored}, true);
    // Mirrored about the shared anchor at the origin: (1, 2) puts point 5 at (-1, -2). The edit of
    // point 5 further down works the same way in the other direction.
    loop->SetControlPoint(1, {1, 2, 0});
    EXPECT_TRUE(VecNear(loop->GetControlPoint(5), {-1, -2, 0}, 1e-6f));
    loop->SetControlPoint(5, {-1, 1, 0});
    EXPECT_TRUE(VecNear(loop->GetControlPoint(1), {1, -1, 0}, 1e-6f));
}

TEST_F(ToolkitTest, SettingAModeEnforcesItAndKeepsBothEndsOfALoopTogether) {
    Spline* loop = MakeSpline(ClosedChain(), {Mode::Free, Mode::Free, Mode::Free}, true);
    // The first and last modes describe one anchor in a loop, so setting either sets both. The new
    // mode is also applied to the handles at once and does not wait for the next edit.
    loop->SetControlPointMode(0, Mode::Mirrored);
    EXPECT_EQ(loop->GetControlPointMode(0), Mode::Mirrored);
    EXPECT_EQ(loop->GetControlPointMode(6), Mode::Mirrored);
    // Anchor 0 was moved last in spirit: the handle before it (point 5) wins.
    EXPECT_TRUE(VecNear(loop->GetControlPoint(1), {-1, 1, 0}, 1e-6f));
    // Point 5 is a handle of the last anchor: its mode index is (5 + 1) / 3 = 2. As that is the
    // seam, the mode of point 0 changes with it.
    loop->SetControlPointMode(5, Mode::Aligned);
    EXPECT_EQ(loop->GetControlPointMode(0), Mode::Aligned);
    loop->SetControlPointMode(3, Mode::Mirrored);
    // Points 2, 3 and 4 share mode index 1, since (i + 1) / 3 gives 1 for all three.
    EXPECT_EQ(loop->GetControlPointMode(2), Mode::Mirrored);
    EXPECT_EQ(loop->GetControlPointMode(4), Mode::Mirrored);
    EXPECT_EQ(loop->GetControlPointMode(0), Mode::Aligned);

    Spline* open = MakeSpline(OpenChain(), {Mode::Free, Mode::Free, Mode::Free});
    open->SetControlPointMode(0, Mode::Mirrored);
    EXPECT_EQ(open->GetControlPointMode(0), Mode::Mirrored);
    EXPECT_EQ(open->GetControlPointMode(6), Mode::Free) << "an open chain's ends are apart";
    // Reading the mode of a point that does not exist answers Free, whereas setting one there
    // fails a check.
    EXPECT_EQ(open->GetControlPointMode(100), Mode::Free) << "outside the modes";
}

TEST_F(ToolkitTest, ClosingALoopPutsTheLastPointOnTheFirstWithItsMode) {
    std::vector<Vector3> points = ClosedChain();
    // Off the first point in both x and y, and with different modes at the two ends, so it shows
    // that the first end decides both the position and the mode.
    points.back() = {0.5f, 0.5f, 0};
    Spline* spline = MakeSpline(points, {Mode::Mirrored, Mode::Free, Mode::Free});
    spline->SetLoop(true);
    EXPECT_TRUE(VecNear(spline->GetControlPoint(6), {0, 0, 0}, 0));
    EXPECT_EQ(spline->GetControlPointMode(6), Mode::Mirrored);
    // Once the first anchor's Mirrored reaches the seam it is enforced: point 5 at (1, -1) stays
    // and point 1 becomes its reflection, (-1, 1).
    EXPECT_TRUE(VecNear(spline->GetControlPoint(1), {-1, 1, 0}, 1e-6f)) << "and is enforced";
    spline->SetLoop(false);
    EXPECT_FALSE(spline->Loop());
}

// One insertion, with the complete list of points expected afterwards, so that shifted or
// overwritten neighbours are noticed too.
struct AddCase {
    friend void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // The anchor number the new anchor is to take, not a point index: 1 goes between the first two
    // anchors. It needs an existing anchor on both sides.
    int point;
    // Also picks the starting chain: the closed one of two curves if set, otherwise the default
    // single curve.
    bool loop;
    std::vector<Vector3> expected;
    size_t modes;
};

class AddPointTest : public ToolkitTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddPointTest, InsertsAnAnchorHalfwayBetweenItsNeighbours) {
    const AddCase& c = GetParam();
    Spline* spline = c.loop ? MakeSpline(ClosedChain(), {Mode::Free, Mode::Free, Mode::Free}, true)
                            : MakeResetSpline();
    spline->AddPointAtIndex(c.point);
    // Fatal on a mismatch, because the loop below reads the points by the expected count.
    ASSERT_EQ(spline->Points().size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_TRUE(VecNear(spline->Points()[i], c.expected[i], 1e-6f)) << i;
    EXPECT_EQ(spline->Modes().size(), c.modes);
}

// The case with 1 << 30 guards the range check itself: three times that number no longer fits an
// int, so comparing a multiplied index could overflow and let the value through.
INSTANTIATE_TEST_SUITE_P(
    Anchors, AddPointTest,
    ::testing::Values(
        AddCase{
            "BetweenTheOnlyTwo",
            1,
            false,
            {{1, 0, 0}, {2, 0, 0}, {1.5f, 0, 0}, {2.5f, 0, 0}, {3.5f, 0, 0}, {3, 0, 0}, {4, 0, 0}},
            3},
        AddCase{"ZeroChangesNothing", 0, false, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 2},
        AddCase{
            "PastTheEndChangesNothing", 2, false, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 2},
        AddCase{"FarPastTheEndChangesNothing",
                1 << 30,
                false,
                {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                2},
        AddCase{"IntoALoop",
                2,
                true,
                {{0, 0, 0},
                 {1, 1, 0},
                 {2, 1, 0},
                 {3, 0, 0},
                 {2, -1, 0},
                 {0.5f, 0, 0},
                 {1.5f, 0, 0},
                 {2.5f, 0, 0},
                 {1, -1, 0},
                 {0, 0, 0}},
                4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolkitTest, AnAddedAnchorLeavesTheModesInPlaceAndCopiesTheLast) {
    Spline* spline = MakeResetSpline();
    // Makes the last mode differ from the first, so that the copied entry can be told from a new
    // one that is simply Free.
    spline->SetControlPointMode(3, Mode::Mirrored);
    spline->SetControlPoint(2, {3, 1, 0});
    spline->AddPointAtIndex(1);
    ASSERT_EQ(spline->Modes().size(), 3u);
    // The entries stay where they are: the new anchor takes the mode of the one it displaced.
    EXPECT_EQ(spline->Modes()[0], Mode::Free);
    EXPECT_EQ(spline->Modes()[1], Mode::Mirrored);
    EXPECT_EQ(spline->Modes()[2], Mode::Mirrored);
    EXPECT_EQ(spline->CurveCount(), 2);
}

TEST_F(ToolkitTest, ResetAndInitSplineGiveTheDefaultCurve) {
    Spline* spline = MakeSpline(OpenChain(), {Mode::Aligned, Mode::Aligned, Mode::Aligned});
    // InitSpline fills in the default curve only when there are no points, so calling it on an
    // authored spline does no harm. Reset replaces points and modes whatever they were.
    spline->InitSpline();
    EXPECT_EQ(spline->CurveCount(), 2) << "InitSpline keeps existing points";
    spline->Reset();
    EXPECT_EQ(spline->Points(), (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    EXPECT_EQ(spline->Modes(), (std::vector<Mode>{Mode::Free, Mode::Free}));
    // An empty list is accepted here and leaves the spline without points, which is the state
    // InitSpline is meant to repair.
    spline->SetPoints({});
    spline->InitSpline();
    EXPECT_EQ(spline->ControlPointCount(), 4);
}

// Edits with a bad index fail a check, as they point to a mistake in the calling code. 4 is the
// first index past the four default points.
TEST_F(ToolkitTest, EditsOutsideThePointsAreProgrammerErrors) {
    Spline* spline = MakeResetSpline();
    EXPECT_HOST_CHECK_FAILS(spline->SetControlPoint(4, {0, 0, 0}), "index outside the points");
    EXPECT_HOST_CHECK_FAILS(spline->SetControlPoint(-1, {0, 0, 0}), "index outside the points");
    EXPECT_HOST_CHECK_FAILS(spline->SetControlPointMode(9, Mode::Aligned),
                            "index outside the modes");
    EXPECT_HOST_CHECK_FAILS(spline->AddPointAtIndex(-1), "negative anchor");
    // The failed calls must have stopped before changing anything.
    EXPECT_EQ(spline->ControlPointCount(), 4);
    // Reading is more lenient than editing: a point outside the range is given as the zero vector.
    EXPECT_TRUE(VecNear(spline->GetControlPoint(99), {0, 0, 0}, 0));
}

// ---- read from files

TEST_F(ToolkitTest, EveryFieldIsReadFromASceneFile) {
    // The modes mix names with a number to show that both forms are read; 1 stands for Aligned.
    // Handles 2 and 4 already mirror each other about (3, 0, 0), so the data agrees with its mode
    // as written.
    WriteAsset("scenes/Fields.json", R"({"objects": [{"name": "Path",
        "transform": {"position": [1, 2, 0]},
        "components": [{"type": "Spline", "fields": {
            "m_points": [[0, 0, 0], [1, 1, 0], [2, 1, 0], [3, 0, 0], [4, -1, 0], [5, -1, 0], [6, 0, 0]],
            "m_modes": ["Free", "Mirrored", 1],
            "m_loop": false, "m_distributedEvaluation": true, "m_isInWorldSpace": true,
            "m_showDirection": true, "m_directionColour": "#FF0000", "m_stepsPerCurve": 4,
            "m_directionScale": 0.25, "m_renderWhenNotSelected": true}}]}]})");
    host::LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("Fields"));
    // The streamed message is evaluated only when the check fails, so taking the front of the log
    // is fine when the log is empty.
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0) << log.Entries().front().message;
    auto* spline = engine.FindObjectOfType<Spline>();
    ASSERT_TRUE(spline);
    EXPECT_EQ(spline->CurveCount(), 2);
    EXPECT_EQ(spline->Modes(), (std::vector<Mode>{Mode::Free, Mode::Mirrored, Mode::Aligned}));
    EXPECT_FALSE(spline->Loop());
    EXPECT_TRUE(spline->DistributedEvaluation());
    EXPECT_TRUE(spline->IsInWorldSpace());
    EXPECT_TRUE(spline->ShowDirection());
    EXPECT_EQ(spline->GetDirectionColour(), host::Color(1, 0, 0, 1));
    EXPECT_EQ(spline->GetDirectionStepSize(), 4);
    EXPECT_FLOAT_EQ(spline->GetDirectionScale(), 0.25f);
    EXPECT_TRUE(spline->RenderWhenNotSelected());
    EXPECT_EQ(spline->SegmentDistribution().size(), 2u) << "computed at creation";
    // The stored point is the origin; the object's position (1, 2, 0) is added because the file
    // turns world space on.
    EXPECT_TRUE(VecNear(spline->GetPoint(0), {1, 2, 0}, 1e-6f));
}

TEST_F(ToolkitTest, EditorDisplayDefaults) {
    Spline* spline = MakeResetSpline();
    EXPECT_FALSE(spline->ShowDirection());
    EXPECT_EQ(spline->GetDirectionColour(), host::Color(0, 1, 0, 1));
    EXPECT_EQ(spline->GetDirectionStepSize(), 10);
    EXPECT_FLOAT_EQ(spline->GetDirectionScale(), 0.5f);
    EXPECT_FALSE(spline->RenderWhenNotSelected());
    EXPECT_FALSE(spline->IsInWorldSpace());
    EXPECT_FALSE(spline->Loop());
    EXPECT_FALSE(spline->DistributedEvaluation());
}

// One set of authored fields, the error expected for it, and the sizes the spline should have
// after loading.
struct RepairCase {
    friend void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }
    // Used as the scene's file name and as the test's name, so it has to be unique and made of
    // letters and digits only.
    const char* name;
    const char* fields;
    const char* error;  // a fragment of the one error expected; empty: none
    // Counts after the repair. Where there is at least one curve, they fit together as points = 3
    // * curves + 1 and modes = curves + 1.
    int points, modes, curves;
};

class RepairTest : public ToolkitTest, public ::testing::WithParamInterface<RepairCase> {};

// Broken data must not stop the scene from loading. The spline is brought back to a usable shape,
// with one error that names the field, the object and the scene so that the author can find it.
TEST_P(RepairTest, AuthoredDataThatBreaksTheInvariantsIsRepairedAndNamed) {
    const RepairCase& c = GetParam();
    // The fields are pasted as raw JSON into a scene with a single spline on "Track", the name the
    // error is searched for below.
    WriteAsset(std::string("scenes/") + c.name + ".json",
               std::string(R"({"objects": [{"name": "Track", "components": [{"type": "Spline", )"
                           R"("fields": )") +
                   c.fields + "}]}]}");
    host::LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow(c.name));
    auto* spline = engine.FindObjectOfType<Spline>();
    ASSERT_TRUE(spline);
    if (*c.error) {
        // Exactly one error: repairing one field must not set off complaints about another.
        ASSERT_EQ(log.Count(host::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.error)) << log.Entries().front().message;
        EXPECT_TRUE(log.Contains("\"Track\" in scene")) << log.Entries().front().message;
    } else {
        EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    }
    EXPECT_EQ(spline->ControlPointCount(), c.points);
    EXPECT_EQ(static_cast<int>(spline->Modes().size()), c.modes);
    EXPECT_EQ(spline->CurveCount(), c.curves);
    // Whatever was repaired, evaluation and editing stay within the points.
    for (float t : {-1.0f, 0.0f, 0.5f, 0.999f, 1.0f}) {
        const Vector3 p = spline->GetPoint(t);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << t;
    }
    if (spline->Loop()) {
        // Compared without tolerance, as the last point of a loop is a copy of the first.
        EXPECT_EQ(spline->Points().back(), spline->Points().front());
    }
}

// Eight points are cut to seven, the nearest count below that fits 3n + 1. Two points are too few
// for a curve and stay as they are, with no curve. Missing modes are added and extra ones dropped
// until each anchor has one: seven points have three anchors. Having no points at all is not an
// error and gives the default curve.
INSTANTIATE_TEST_SUITE_P(
    Files, RepairTest,
    ::testing::Values(
        RepairCase{"NoPoints", "{}", "", 4, 2, 1},
        RepairCase{
            "TrailingPoints",
            R"({"m_points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0],[4,0,0],[5,0,0],[6,0,0],[7,0,0]],
                       "m_modes": [0, 0, 0]})",
            "field \"m_points\" has 8 points", 7, 3, 2},
        RepairCase{"TooFewPoints", R"({"m_points": [[2, 3, 0], [4, 5, 0]], "m_modes": [0]})",
                   "field \"m_points\" has 2 points", 2, 1, 0},
        RepairCase{"MissingModes",
                   R"({"m_points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0],[4,0,0],[5,0,0],[6,0,0]],
                       "m_modes": ["Mirrored"]})",
                   "field \"m_modes\" has 1 entries; expected one per anchor (3)", 7, 3, 2},
        RepairCase{"ExtraModes",
                   R"({"m_points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0]], "m_modes": [0, 1, 2, 1, 0]})",
                   "field \"m_modes\" has 5 entries", 4, 2, 1},
        RepairCase{"OpenLoop",
                   R"({"m_points": [[0,0,0],[1,1,0],[2,1,0],[3,0,0],[2,-1,0],[1,-1,0],[0.5,0,0]],
                       "m_modes": [2, 0, 0], "m_loop": true})",
                   "field \"m_loop\"", 7, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolkitTest, ASplineWithoutACurveStaysAtItsFirstPoint) {
    host::LogCapture log;
    Spline* spline = MakeSpline({{2, 3, 0}, {4, 5, 0}}, {Mode::Free});
    // The spline is created despite the error, so the calls below run on a chain with points but
    // no curve.
    EXPECT_EQ(log.Count(host::LogLevel::Error, "m_points"), 1);
    EXPECT_EQ(spline->CurveCount(), 0);
    EXPECT_TRUE(VecNear(spline->GetPoint(0.5f), {2, 3, 0}, 0));
    // With no curve there is nothing to differentiate, so the velocity is zero, not a value
    // computed from points that are missing.
    EXPECT_TRUE(VecNear(spline->GetVelocity(0.5f), {0, 0, 0}, 0));
    EXPECT_EQ(spline->GetLengthApproximately(0, 1, 100), 0.0f);
    // Set to a value outside the range, to show that the search writes 0 even when it has nothing
    // to sample.
    float t = 7;
    EXPECT_TRUE(VecNear(spline->FindClosestPoint({9, 9, 0}, t, 10), {2, 3, 0}, 0));
    EXPECT_EQ(t, 0.0f);
    // Anchor 1 would be point 3, which does not exist here, so the call leaves the points alone
    // and does not fail.
    spline->AddPointAtIndex(1);
    EXPECT_EQ(spline->ControlPointCount(), 2) << "no anchor to insert after";
}

}  // namespace
}  // namespace toolkit_test
