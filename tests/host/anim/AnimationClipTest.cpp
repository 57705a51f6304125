// Clips: each animated property kind is sampled onto the right object, and
// bad clip and controller files are reported with their file and field.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AnimTestTypes.h"
#include "host/anim/AnimationClip.h"
#include "host/anim/AnimatorController.h"
#include "host/core/Log.h"
#include "host/data/Assets.h"

namespace {

using host::AnimatedProperty;
using host::GameObject;

// Poses are checked by driving the fixture's animator by hand: a test hands its clip to Use as a
// one-state controller, steps with Update, then reads root, child or graphic back. Bad paths met
// while playing are checked the same way, through captured log messages. The file tests instead
// load clips and controllers through the asset loader and compare the parsed result, or the errors
// logged during the load, with what the test data contains.
class ClipSampling : public animtest::AnimatorFixture {};

// One row of the sampling table: which property to drive, on which object, between which two
// values, and how to read it back. The reader gets both the object and the graphic because colours
// live on the graphic and not on the transform.
struct PropertyCase {
    const char* name;
    AnimatedProperty property;
    bool onChild;  // animate the child (which has the colour target) rather than the root
    // The curve's values at 0 and 1 seconds. They may fall as well as rise.
    float from, to;
    // The property read back from the animated object.
    std::function<float(GameObject&, const animtest::TestGraphic&)> read;
};

// Joins the animator fixture with a table row, so a fresh engine and object pair is built for each
// property.
class PropertySampling : public animtest::AnimatorFixture,
                         public ::testing::WithParamInterface<PropertyCase> {};

// The second step is relative, so the samples are taken at 0.25 and 0.75 seconds. For PositionX,
// running from -4 to 4, that gives -2 and then 2. Two samples also show that time adds up between
// calls.
TEST_P(PropertySampling, WritesTheCurveValueAtTheSampledTime) {
    const PropertyCase& c = GetParam();
    // An empty path means the animator's own object, while "Child" is looked up below it.
    Use({animtest::State(
        "S", animtest::LineClip(c.property, c.from, c.to, 1, c.onChild ? "Child" : ""))});
    GameObject& target = c.onChild ? *child : *root;
    animator->Update(0.25f);
    EXPECT_NEAR(c.read(target, *graphic), c.from + (c.to - c.from) * 0.25f, 1e-3f);
    animator->Update(0.5f);
    EXPECT_NEAR(c.read(target, *graphic), c.from + (c.to - c.from) * 0.75f, 1e-3f);
}

// Axis 0 is x, 1 is y and any other number reads z.
float Pos(GameObject& g, int axis) {
    auto p = g.GetTransform().LocalPosition();
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
// One rotation can be written as several sets of Euler angles. The table turns one axis at a time
// and keeps its angles from 0 to 170, with x at 40 or less, so the number read back can be
// compared directly.
float Euler(GameObject& g, int axis) {
    auto e = g.GetTransform().LocalEulerAngles();
    return axis == 0 ? e.x : axis == 1 ? e.y : e.z;
}
float Scale(GameObject& g, int axis) {
    auto s = g.GetTransform().LocalScale();
    return axis == 0 ? s.x : axis == 1 ? s.y : s.z;
}

// The colour rows must animate the child, since the fixture puts the TestGraphic there. The last
// lambda turns the row's name into the test's name, so names must be unique and hold just letters,
// digits or underscores. Active has no row because it switches at a threshold and doesn't follow
// the line; it has its own test below.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PropertySampling,
    ::testing::Values(
        PropertyCase{"PositionX", AnimatedProperty::PositionX, false, -4, 4,
                     [](GameObject& g, auto&) { return Pos(g, 0); }},
        PropertyCase{"PositionY", AnimatedProperty::PositionY, true, 2, 10,
                     [](GameObject& g, auto&) { return Pos(g, 1); }},
        PropertyCase{"PositionZ", AnimatedProperty::PositionZ, false, 0, -8,
                     [](GameObject& g, auto&) { return Pos(g, 2); }},
        PropertyCase{"RotationX", AnimatedProperty::RotationX, false, 0, 40,
                     [](GameObject& g, auto&) { return Euler(g, 0); }},
        PropertyCase{"RotationY", AnimatedProperty::RotationY, false, 0, 80,
                     [](GameObject& g, auto&) { return Euler(g, 1); }},
        PropertyCase{"RotationZ", AnimatedProperty::RotationZ, true, 10, 170,
                     [](GameObject& g, auto&) { return Euler(g, 2); }},
        PropertyCase{"ScaleX", AnimatedProperty::ScaleX, false, 1, 3,
                     [](GameObject& g, auto&) { return Scale(g, 0); }},
        PropertyCase{"ScaleY", AnimatedProperty::ScaleY, true, 0, 2,
                     [](GameObject& g, auto&) { return Scale(g, 1); }},
        PropertyCase{"ScaleZ", AnimatedProperty::ScaleZ, false, 2, 1,
                     [](GameObject& g, auto&) { return Scale(g, 2); }},
        PropertyCase{"ColourR", AnimatedProperty::ColourR, true, 0, 1,
                     [](GameObject&, const animtest::TestGraphic& t) { return t.colour.r; }},
        PropertyCase{"ColourG", AnimatedProperty::ColourG, true, 1, 0,
                     [](GameObject&, const animtest::TestGraphic& t) { return t.colour.g; }},
        PropertyCase{"ColourB", AnimatedProperty::ColourB, true, 0.2f, 0.6f,
                     [](GameObject&, const animtest::TestGraphic& t) { return t.colour.b; }},
        PropertyCase{"ColourA", AnimatedProperty::ColourA, true, 1, 0,
                     [](GameObject&, const animtest::TestGraphic& t) { return t.colour.a; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Position and colour are written as whole values, so animating one part must keep the rest.
// Halfway through, y is 5 and alpha 0.5, while x, z, red and blue keep what was set beforehand.
TEST_F(ClipSampling, AnimatedAxesLeaveTheOthersAlone) {
    // Different values per axis, so that a write to the wrong axis would show.
    child->GetTransform().SetLocalPosition({1, 2, 3});
    graphic->colour = {0.1f, 0.2f, 0.3f, 1};
    auto clip = animtest::LineClip(AnimatedProperty::PositionY, 0, 10, 1, "Child");
    clip->AddCurve("Child", AnimatedProperty::ColourA, host::AnimationCurve::Linear(0, 1, 1, 0));
    Use({animtest::State("S", clip)});
    animator->Update(0.5f);
    EXPECT_EQ(child->GetTransform().LocalPosition(), (host::Vector3{1, 5, 3}));
    EXPECT_FLOAT_EQ(graphic->colour.r, 0.1f);
    EXPECT_FLOAT_EQ(graphic->colour.b, 0.3f);
    EXPECT_FLOAT_EQ(graphic->colour.a, 0.5f);
}

// The samples fall on either side of the threshold: the curve is 0.75 after the first step and
// 0.25 after the second. The replay also needs the child to be found while it is inactive, or it
// could never be switched on again.
TEST_F(ClipSampling, ActiveFlagFollowsTheCurveAboveOneHalf) {
    // 1 falling to 0: on for the first half, off after.
    auto clip = animtest::LineClip(AnimatedProperty::Active, 1, 0, 1, "Child");
    Use({animtest::State("S", clip)});
    animator->Update(0.25f);
    EXPECT_TRUE(child->ActiveSelf());
    animator->Update(0.5f);
    EXPECT_FALSE(child->ActiveSelf());
    animator->Play("S");
    // Play moves the time back but writes no pose; a step of zero writes it.
    animator->Update(0);
    EXPECT_TRUE(child->ActiveSelf()) << "switched back on by the replay";
}

// The loop counts from 0 up to ColourA, so an enumerator added after ColourA would not be covered
// until the bound is moved.
TEST(AnimatedPropertyNames, RoundTripAndAcceptAlpha) {
    for (int i = 0; i <= static_cast<int>(AnimatedProperty::ColourA); ++i) {
        auto p = static_cast<AnimatedProperty>(i);
        EXPECT_EQ(host::ParseAnimatedProperty(host::AnimatedPropertyName(p)), p);
    }
    EXPECT_EQ(host::ParseAnimatedProperty("alpha"), AnimatedProperty::ColourA);
    EXPECT_FALSE(host::ParseAnimatedProperty("localPosition.w"));
}

// ---- files

class AnimationFiles : public ::testing::Test {
protected:
    // Loaded assets are dropped before and after each test. The bad-file tests look for errors
    // logged during a load, and several of them load the same file, so an asset left over from an
    // earlier test could hide the messages.
    AnimationFiles() {
        animtest::UseAnimTestData();
        host::Assets::UnloadAll();
    }
    ~AnimationFiles() override { host::Assets::UnloadAll(); }
    host::Engine engine;
};

TEST_F(AnimationFiles, ClipFileGivesCurvesEventsAndDerivedLength) {
    host::LogCapture log;
    auto clip = host::Assets::Load<host::AnimationClip>("anim/Slide");
    ASSERT_TRUE(clip);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    ASSERT_EQ(clip->Tracks().size(), 1u);
    EXPECT_EQ(clip->Tracks()[0].property, AnimatedProperty::PositionX);
    ASSERT_EQ(clip->Events().size(), 2u);
    EXPECT_FLOAT_EQ(clip->Events()[0].time, 0.5f) << "events are kept in time order";
}

// A state can be found by name or by hash, and both must give the same object. "Empty" shows that
// a state may have a length of zero.
TEST_F(AnimationFiles, ControllerFileGivesStatesAndDefault) {
    host::LogCapture log;
    auto controller = host::Assets::Load<host::AnimatorController>("anim/Toggle");
    ASSERT_TRUE(controller);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    ASSERT_EQ(controller->States().size(), 4u);
    EXPECT_EQ(controller->DefaultState()->name, "Off");
    const host::AnimatorState* slide = controller->FindState("SlideOn");
    ASSERT_TRUE(slide && slide->clip);
    EXPECT_FLOAT_EQ(slide->speed, 2.0f);
    EXPECT_EQ(controller->FindState(host::StringToHash("On")), controller->FindState("On"));
    EXPECT_FLOAT_EQ(controller->FindState("Empty")->Length(), 0.0f);
}

struct BadEntry {
    const char* file;
    const char* field;  // the field the message must name
    const char* what;   // a piece of the explanation
};

class BadAnimationFiles : public AnimationFiles, public ::testing::WithParamInterface<BadEntry> {};

// One log entry has to match on level, file, field and explanation together. The bad files hold
// several faults at once, so other errors in the log are ignored.
TEST_P(BadAnimationFiles, AreLoggedWithFileAndField) {
    host::LogCapture log;
    const BadEntry& e = GetParam();
    EXPECT_TRUE(host::Assets::Load(e.file)) << "the asset still loads";
    bool found = false;
    for (const auto& entry : log.Entries()) {
        if (entry.level == host::LogLevel::Error &&
            entry.message.find(std::string(e.file) + ".json") != std::string::npos &&
            entry.message.find(std::string("field \"") + e.field + "\"") != std::string::npos &&
            entry.message.find(e.what) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << "no error naming " << e.field;
}

// There is no name function here, so the tests are numbered: 0 to 5 are the clip's rows and 6 to
// 12 the controller's.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadAnimationFiles,
    ::testing::Values(
        BadEntry{"anim/BadClip", "curves[1].property", "unknown property"},
        BadEntry{"anim/BadClip", "curves[2].path", "\"..\""},
        BadEntry{"anim/BadClip", "curves[3].path", "empty name"},
        BadEntry{"anim/BadClip", "events[0].method", "NoSuchMethod"},
        BadEntry{"anim/BadClip", "events[1].component", "NoSuchType"},
        BadEntry{"anim/BadClip", "events[2].time", "past the clip's length"},
        BadEntry{"anim/BadController", "states[0].clip", "\"anim/Missing\" could not be loaded"},
        BadEntry{"anim/BadController", "states[1].speed", "0 or more"},
        BadEntry{"anim/BadController", "states[1].transitions[0].to", "Nowhere"},
        BadEntry{"anim/BadController", "states[1].transitions[1].exitTime", "0 or more"},
        BadEntry{"anim/BadController", "states[2].name", "listed twice"},
        BadEntry{"anim/BadController", "states[3].name", "expected a state name"},
        BadEntry{"anim/BadController", "defaultState", "Nope"}));

// A bad curve, event or transition target drops that entry, as does a repeated or missing state
// name. A bad speed or exit time falls back to 1, and a state whose clip can't be loaded stays
// without one.
TEST_F(AnimationFiles, BadEntriesAreLeftOutAndTheRestKept) {
    host::LogCapture log;
    auto clip = host::Assets::Load<host::AnimationClip>("anim/BadClip");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->Tracks().size(), 1u);
    ASSERT_EQ(clip->Events().size(), 1u);
    EXPECT_EQ(clip->Events()[0].method, "Mark");

    auto controller = host::Assets::Load<host::AnimatorController>("anim/BadController");
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->States().size(), 2u);
    EXPECT_EQ(controller->DefaultState()->name, "Lost") << "the first state stands in";
    const host::AnimatorState* moves = controller->FindState("Moves");
    EXPECT_FLOAT_EQ(moves->speed, 1.0f);
    ASSERT_EQ(moves->transitions.size(), 1u);
    EXPECT_FLOAT_EQ(moves->transitions[0].exitTime, 1.0f);
    EXPECT_FALSE(controller->FindState("Lost")->clip);
}

TEST_F(ClipSampling, MissingObjectsAtRunTimeAreLoggedOnce) {
    host::LogCapture log;
    auto clip = animtest::LineClip(AnimatedProperty::PositionX, 0, 1, 1, "Gone/Away");
    // The empty path is the root, which has no TestGraphic.
    clip->AddCurve("", AnimatedProperty::ColourA, host::AnimationCurve::Constant(0, 1, 0));
    Use({animtest::State("S", clip, true)});
    // Both faults are met again on each of the five steps, yet each may be logged just once.
    for (int i = 0; i < 5; ++i)
        animator->Update(0.1f);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "no object \"Gone/Away\""), 1);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "has no colour target"), 1);
}

}  // namespace
