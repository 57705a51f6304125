// The spline placer: copies at even parameter steps for whole and fractional
// densities, none for a density of 0, the messages for a missing spline or
// template, copies turned along the spline, and the fields read from a file.

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/SplinePlacer.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"

namespace toolkit_test {
namespace {

using OBGameplay::SplinePlacer;
using Dir = SplinePlacer::DirectionVector;

// Fixture for the placer tests, and the base of the parameterised facing tests below, which reuse
// its template and MakePlacer.
class PlacerTest : public ToolkitTest {
protected:
    // The scale and the child "Glint" make the template more than a bare object, so a copy that
    // took only the root would be caught.
    PlacerTest() {
        WriteTemplate("Beads/Bead", R"({"name": "Bead", "transform": {"scale": [0.5, 0.5, 0.5]},
            "children": [{"name": "Glint"}]})");
    }
    // Does not run a frame, so the placer has not started when it is returned. Callers can still
    // move or configure it, and must then call Frames before they look at the copies.
    SplinePlacer* MakePlacer(OBGameplay::Spline* spline, float density,
                             const std::string& path = "Beads/Bead") {
        host::GameObject* go = engine.CreateGameObject("Placer");
        auto* placer = go->AddComponent<SplinePlacer>();
        placer->SetSpline(spline);
        placer->SetDensity(density);
        placer->SetObjectToSpawn(path);
        return placer;
    }
};

// Copies go at steps of 1 / density for as long as the parameter is below 1. 2.5 gives 0, 0.4 and
// 0.8; 0.5 has a step of 2 and leaves only the start. A whole density of 3 gives three copies,
// where the spline drawer gives four points, because the end itself gets none.
TEST_F(PlacerTest, CopiesGoAtEvenStepsAndNoneAtTheEnd) {
    OBGameplay::Spline* spline = MakeResetSpline();
    const struct {
        float density;
        std::vector<float> ts;
    } cases[] = {
        {3, {0, 1.0f / 3, 2.0f / 3}},
        {2.5f, {0, 0.4f, 0.8f}},
        {1, {0}},
        {0.5f, {0}},
        {0, {}},
        {-2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.density);
        host::LogCapture log;
        SplinePlacer* placer = MakePlacer(spline, c.density);
        Frames(1);
        // A density of zero or less is a valid way to place nothing and must not be reported as an
        // error.
        EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
        // Fatal on a mismatch, because the loop below indexes the copies by the expected count.
        ASSERT_EQ(placer->Placed().size(), c.ts.size());
        EXPECT_EQ(placer->GetTransform().ChildCount(), static_cast<int>(c.ts.size()));
        for (size_t i = 0; i < c.ts.size(); ++i) {
            host::GameObject* copy = placer->Placed()[i].Get();
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->GetName(), "Bead(Clone)");
            EXPECT_EQ(copy->GetTransform().Parent(), &placer->GetTransform());
            EXPECT_TRUE(VecNear(copy->GetTransform().Position(), spline->GetPoint(c.ts[i]), 1e-5f));
            // Facing is off by default, so the copies are not turned along the curve.
            EXPECT_EQ(copy->GetTransform().Rotation(), host::Quaternion::Identity());
            EXPECT_TRUE(copy->GetTransform().Find("Glint")) << "the whole template is copied";
        }
        // Takes the copies away with their parent, so the next density starts without leftovers.
        engine.DestroyImmediate(&placer->GetGameObject());
    }
}

// The copies are children of the placer, but the spline's points are used as world positions. Were
// they taken as local ones, the placer's own offset would be added on top.
TEST_F(PlacerTest, CopiesGoToWorldPositionsUnderAMovedPlacer) {
    OBGameplay::Spline* spline = MakeResetSpline();
    spline->GetTransform().SetLocalPosition({0, 3, 0});
    spline->SetWorldSpace(true);
    SplinePlacer* placer = MakePlacer(spline, 2);
    // Has to come before the frame, since the copies are placed when the placer starts.
    placer->GetTransform().SetLocalPosition({10, 0, 0});
    Frames(1);
    ASSERT_EQ(placer->Placed().size(), 2u);
    // A density of 2 puts the second copy at parameter 0.5. The default curve gives (2.5, 0, 0)
    // there, and the spline's transform lifts it to y = 3. Under a placer at x = 10 the local x is
    // 2.5 - 10 = -7.5.
    EXPECT_TRUE(VecNear(placer->Placed()[1]->GetTransform().Position(), {2.5f, 3, 0}, 1e-5f));
    EXPECT_TRUE(VecNear(placer->Placed()[1]->GetTransform().LocalPosition(), {-7.5f, 3, 0}, 1e-5f));
}

// The spline is checked before the template, so when both are missing only the spline is named. A
// path that does not load ends in the same message as having no template.
TEST_F(PlacerTest, AMissingSplineOrTemplateIsLoggedAndNothingIsPlaced) {
    const struct {
        const char* name;
        bool spline;
        const char* path;
        const char* message;
    } cases[] = {
        {"NoSpline", false, "Beads/Bead", "Spline is null"},
        {"NoTemplate", true, "", "Object to spawn on spline is null"},
        {"TemplateMissing", true, "Beads/Gone", "Object to spawn on spline is null"},
        {"NothingAtAllNamesTheSpline", false, "", "Spline is null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::LogCapture log;
        SplinePlacer* placer = MakePlacer(c.spline ? MakeResetSpline() : nullptr, 3, c.path);
        // More than one frame, so that the count of 1 below also proves the message is not
        // repeated every frame.
        Frames(3);
        EXPECT_EQ(log.Count(host::LogLevel::Error, c.message), 1);
        // Searches the entries instead of taking the first, because a template that fails to load
        // may log an error of its own next to the placer's.
        for (const host::LogEntry& e : log.Entries()) {
            if (e.message == c.message) {
                EXPECT_EQ(e.context, "Placer");
            }
        }
        EXPECT_TRUE(placer->Placed().empty());
        EXPECT_EQ(placer->GetTransform().ChildCount(), 0);
        engine.DestroyImmediate(&placer->GetGameObject());
    }
}

// One setup for the facing test: how the placer is turned, which of its axes serves as up, and
// what the copies should end up with.
struct FaceCase {
    // GoogleTest finds this by argument lookup and prints the case's name; without it a failure
    // would show the raw bytes of the struct.
    friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Vector3 placerEuler;
    // An axis in the placer's own space, so the same hint means a different world direction once
    // the placer is turned.
    Dir hint;
    Vector3 up;  // each copy's up after the turn
};

// A class of its own, so that only the facing test is parameterised and the plain tests of
// PlacerTest still run once.
class FaceTest : public PlacerTest, public ::testing::WithParamInterface<FaceCase> {};

// The direction of the spline fixes forward, and the hinted axis, turned by the placer's rotation,
// fixes up. A quarter turn about z takes the placer's up (0, 1, 0) to (-1, 0, 0); -90 degrees
// about x takes its forward (0, 0, 1) to (0, 1, 0).
TEST_P(FaceTest, FacingCopiesLookAlongTheSplineWithThePlacersAxisAsUp) {
    const FaceCase& c = GetParam();
    // A path along +z, so that every hint but forward and backward is across it.
    OBGameplay::Spline* spline =
        MakeSpline({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, {Mode::Free, Mode::Free});
    SplinePlacer* placer = MakePlacer(spline, 2);
    // The rotation, the facing flag and the hint are all read when the copies are placed, so they
    // have to be set before the frame below.
    placer->GetTransform().SetLocalEulerAngles(c.placerEuler);
    placer->SetFaceDirection(true);
    placer->SetRotationDirection(c.hint);
    Frames(1);
    ASSERT_EQ(placer->Placed().size(), 2u);
    for (const auto& copy : placer->Placed()) {
        // Compared in world space: turning the placer must change only the copies' up, although
        // they are its children and would inherit its rotation.
        EXPECT_TRUE(VecNear(copy->GetTransform().Forward(), {0, 0, 1}, 1e-4f));
        EXPECT_TRUE(VecNear(copy->GetTransform().Up(), c.up, 1e-4f));
    }
}

// The case names become part of the test names, so they may contain only letters and digits and
// must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Hints, FaceTest,
    ::testing::Values(FaceCase{"Up", {0, 0, 0}, Dir::UP, {0, 1, 0}},
                      FaceCase{"Down", {0, 0, 0}, Dir::DOWN, {0, -1, 0}},
                      FaceCase{"Left", {0, 0, 0}, Dir::LEFT, {-1, 0, 0}},
                      FaceCase{"Right", {0, 0, 0}, Dir::RIGHT, {1, 0, 0}},
                      FaceCase{"UpOfATurnedPlacer", {0, 0, 90}, Dir::UP, {-1, 0, 0}},
                      FaceCase{"ForwardOfATiltedPlacer", {-90, 0, 0}, Dir::FORWARD, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every step makes a whole copy of the template, so the density has an upper limit. A value beyond
// it is reported once under the field's name and cut to 10000 copies.
TEST_F(PlacerTest, ADensityBeyondTheLimitIsCut) {
    host::LogCapture log;
    SplinePlacer* placer = MakePlacer(MakeResetSpline(), 1e9f);
    Frames(1);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "field \"m_density\""), 1);
    EXPECT_EQ(placer->Placed().size(), 10000u);
}

TEST_F(PlacerTest, FieldsAreReadFromASceneFile) {
    // The spline is given by its object's name and the direction by the name of its enum value.
    // The spline has no fields and so runs straight along x.
    WriteAsset("scenes/Placed.json", R"({"objects": [
        {"name": "Path", "components": [{"type": "Spline"}]},
        {"name": "Placer", "components": [{"type": "SplinePlacer", "fields": {
            "m_spline": "Path", "m_density": 4, "m_objectToSpawn": "Beads/Bead",
            "m_faceDirection": true, "m_rotationDirection": "FORWARD"}}]}]})");
    host::LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("Placed"));
    Frames(1);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    auto* placer = engine.FindObjectOfType<SplinePlacer>();
    ASSERT_TRUE(placer);
    // A density of 4 places copies at 0, 0.25, 0.5 and 0.75; the checks below use the third one,
    // halfway along.
    ASSERT_EQ(placer->Placed().size(), 4u);
    // Facing along x with the placer's forward (z) as up.
    EXPECT_TRUE(VecNear(placer->Placed()[2]->GetTransform().Forward(), {1, 0, 0}, 1e-4f));
    EXPECT_TRUE(VecNear(placer->Placed()[2]->GetTransform().Up(), {0, 0, 1}, 1e-4f));
}

}  // namespace
}  // namespace toolkit_test
