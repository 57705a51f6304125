// The two drawers: a spline sampled into a line (point counts for each
// accuracy, the line from a template or made here, redrawing at physics
// steps) and the straight paths of position movements as two-point lines.

#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "game/gameplay-toolkit/PatternDrawer.h"
#include "game/gameplay-toolkit/PatternMovement.h"
#include "game/gameplay-toolkit/SplineDrawer.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/data/Assets.h"
#include "host/render/LineRenderer.h"
#include "host/render/Material.h"

namespace toolkit_test {
namespace {

using OBGameplay::PatternDrawer;
using OBGameplay::PatternMovement;
using OBGameplay::SplineDrawer;

// Fixture for the spline drawer tests, and the base of the pattern drawer's fixture further down,
// so both kinds of drawer are tested against the same line templates and material.
class DrawerTest : public ToolkitTest {
protected:
    // The files have to exist before a test body runs, because drawers refer to them by path and
    // load them when they start. Ribbon carries a colour and a width of its own, so a test can
    // tell whether the drawer overwrote them.
    DrawerTest() {
        WriteTemplate("Lines/Ribbon", R"({"name": "Ribbon", "components": [{"type": "LineRenderer",
            "fields": {"color": "#00FF00", "widthMultiplier": 0.3}}]})");
        // The object's name differs from the file's, so a copy of this template is looked up as
        // "Bare(Clone)" and not by its path. It has no LineRenderer on purpose.
        WriteTemplate("Lines/Empty", R"({"name": "Bare"})");
        WriteAsset("materials/Line.json",
                   R"({"type": "Material", "fields": {"color": "#FF0000"}})");
    }
    // A drawer for `spline`, set up by `configure` before it starts, then started.
    SplineDrawer* MakeDrawer(OBGameplay::Spline* spline,
                             const std::function<void(SplineDrawer&)>& configure = {}) {
        // The object's name matters: the missing-spline test expects "Drawer" as the context of
        // the logged error.
        host::GameObject* go = engine.CreateGameObject("Drawer");
        auto* drawer = go->AddComponent<SplineDrawer>();
        drawer->SetSpline(spline);
        if (configure)
            configure(*drawer);
        // The line is built when the drawer starts, during this frame. A setting that shapes the
        // line must therefore be made in `configure`; without real-time updates a later change
        // does not reach the line.
        Frames(1);
        return drawer;
    }
    // Gives null for a child that is not there instead of failing, so that tests can also assert
    // that no such child was made.
    static host::GameObject* Child(const host::Component& c, const std::string& name) {
        host::Transform* t = c.GetTransform().Find(name);
        return t ? &t->GetGameObject() : nullptr;
    }
};

// For an accuracy of 0 or more the line gets the whole part of the accuracy plus one points, at
// parameters 1 / accuracy apart. 2.5 gives steps of 0.4 and so 0, 0.4 and 0.8, since the next
// would be 1.2. An accuracy of 0 leaves just the start, and a negative one leaves no points but
// still makes a line.
TEST_F(DrawerTest, TheLineHasOnePointPerStepFromTheStart) {
    OBGameplay::Spline* spline = MakeResetSpline();
    const struct {
        float accuracy;
        std::vector<float> ts;  // the parameters sampled (empty: checked by count only)
        // Kept apart from `ts` because an empty `ts` is ambiguous: accuracy 100 expects 101 points
        // that are not listed, while -1 expects none at all.
        size_t count;
    } cases[] = {
        {100, {}, 101}, {0, {0}, 1},
        {1, {0, 1}, 2}, {2.5f, {0, 0.4f, 0.8f}, 3},
        {-1, {}, 0},    {3, {0, 1.0f / 3, 2.0f / 3, 1}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accuracy);
        SplineDrawer* drawer =
            MakeDrawer(spline, [&](SplineDrawer& d) { d.SetAccuracy(c.accuracy); });
        host::LineRenderer* line = drawer->LineRender();
        ASSERT_TRUE(line);
        // Fatal on a mismatch, because the loop below reads positions by index and would otherwise
        // run past the end of a short line.
        ASSERT_EQ(line->PositionCount(), static_cast<int>(c.count));
        // Sampling again must give exactly what was stored in the line, so the comparison has no
        // tolerance; neither the spline nor the accuracy has changed since the start.
        EXPECT_EQ(line->Positions(), drawer->SamplePoints());
        for (size_t i = 0; i < c.ts.size(); ++i)
            EXPECT_TRUE(
                VecNear(line->GetPosition(static_cast<int>(i)), spline->GetPoint(c.ts[i]), 1e-5f))
                << i;
        // Each round adds another object named "Drawer", so the old one and its line are removed
        // at once, not at the end of a frame.
        engine.DestroyImmediate(&drawer->GetGameObject());
    }
}

TEST_F(DrawerTest, AHundredStepsStopJustShortOfTheEnd) {
    OBGameplay::Spline* spline = MakeResetSpline();
    host::LineRenderer* line = MakeDrawer(spline)->LineRender();
    ASSERT_EQ(line->PositionCount(), 101);
    EXPECT_EQ(line->GetPosition(0), spline->GetPoint(0));
    // The last point is sampled at the sum of a hundred float steps of 0.01, not at exactly 1. The
    // default curve is 3 units long, so a gap under 1e-4 means the parameter is short by less than
    // about 0.00004.
    const float gap = host::Vector3::Distance(line->GetPosition(100), spline->GetPoint(1));
    EXPECT_GT(gap, 0.0f) << "the float sum of the steps stays below 1";
    EXPECT_LT(gap, 1e-4f);
}

TEST_F(DrawerTest, WithoutATemplateTheLineIsMadeHereWithTheMaterialAndWidth) {
    const host::AnimationCurve width = host::AnimationCurve::Linear(0, 0.4f, 1, 0.1f);
    auto material = host::Assets::Load<host::Material>("materials/Line");
    ASSERT_TRUE(material);
    // Neither a template nor an accuracy is set, so this covers the path where the drawer creates
    // the line itself, with its default accuracy, which gives the 101 points checked below.
    SplineDrawer* drawer = MakeDrawer(MakeResetSpline(), [&](SplineDrawer& d) {
        d.SetLineCurve(width);
        d.SetLineMaterial(material);
    });
    // "LineRender" is the name the drawer gives to a child it creates itself, whereas a template's
    // copy is named after the template. The tests use this to tell the two paths apart.
    host::GameObject* child = Child(*drawer, "LineRender");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetComponent<host::LineRenderer>(), drawer->LineRender());
    EXPECT_EQ(drawer->LineRender()->SharedMaterial(), material);
    EXPECT_EQ(drawer->LineRender()->WidthCurve(), width);
    EXPECT_EQ(drawer->LineRender()->PositionCount(), 101);
}

TEST_F(DrawerTest, ATemplatesLineIsFilledAndKeepsItsLook) {
    SplineDrawer* drawer = MakeDrawer(MakeResetSpline(), [](SplineDrawer& d) {
        d.SetLineTemplate("Lines/Ribbon");
        // A width of 5 would be obvious next to the template's 0.3, so it shows at once if the
        // curve is wrongly applied to a copied line.
        d.SetLineCurve(host::AnimationCurve::Constant(0, 1, 5));
        d.SetAccuracy(10);
    });
    // No line of the drawer's own may appear beside the template's copy, or the spline would be
    // drawn twice.
    EXPECT_FALSE(Child(*drawer, "LineRender"));
    host::GameObject* copy = Child(*drawer, "Ribbon(Clone)");
    ASSERT_TRUE(copy);
    host::LineRenderer* line = drawer->LineRender();
    ASSERT_EQ(line, copy->GetComponent<host::LineRenderer>());
    EXPECT_EQ(line->PositionCount(), 11);
    EXPECT_EQ(line->GetColor(), host::Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(line->WidthMultiplier(), 0.3f);
    EXPECT_EQ(line->WidthCurve().Length(), 0) << "the width curve is for lines made here";
}

// A template that loads but holds no LineRenderer is not replaced by a line made here. Its copy
// stays as a child, and the drawer goes on without a line to fill.
TEST_F(DrawerTest, ATemplateWithoutALineDrawsNothingEvenInRealTime) {
    SplineDrawer* drawer = MakeDrawer(MakeResetSpline(), [](SplineDrawer& d) {
        d.SetLineTemplate("Lines/Empty");
        // With real-time updates on, the redraw at physics steps also runs while there is no line,
        // so that path has to cope with a null line as well.
        d.SetUpdateInRealtime(true);
    });
    EXPECT_TRUE(Child(*drawer, "Bare(Clone)"));
    EXPECT_FALSE(Child(*drawer, "LineRender"));
    EXPECT_EQ(drawer->LineRender(), nullptr);
    // Several frames, so that physics steps have time to happen; the redraw must neither crash nor
    // create a line late.
    Frames(5);
    EXPECT_EQ(drawer->LineRender(), nullptr);
}

// Unlike a template without a line, one that cannot be loaded at all counts as no template: the
// error is logged and the drawer makes its own line.
TEST_F(DrawerTest, ATemplateThatDoesNotLoadFallsBackToALineMadeHere) {
    // The capture has to exist before MakeDrawer, because the error is logged while the drawer
    // starts inside that call.
    host::LogCapture log;
    SplineDrawer* drawer =
        MakeDrawer(MakeResetSpline(), [](SplineDrawer& d) { d.SetLineTemplate("Lines/Gone"); });
    // At least one message has to name the path; the exact number is left open on purpose.
    EXPECT_GE(log.Count(host::LogLevel::Error, "Lines/Gone"), 1);
    ASSERT_TRUE(drawer->LineRender());
    EXPECT_TRUE(Child(*drawer, "LineRender"));
}

TEST_F(DrawerTest, WithoutASplineItSaysSoAndDrawsNothing) {
    host::LogCapture log;
    SplineDrawer* drawer = MakeDrawer(nullptr);
    // Fatal if it fails, because the checks below read the first log entry. Exactly one error also
    // means that sampling and drawing add no further complaints.
    ASSERT_EQ(log.Count(host::LogLevel::Error), 1);
    EXPECT_EQ(log.Entries()[0].message, "Spline is null");
    EXPECT_EQ(log.Entries()[0].context, "Drawer");
    EXPECT_EQ(drawer->LineRender(), nullptr);
    EXPECT_EQ(drawer->GetTransform().ChildCount(), 0);
    // Sampling directly, without a line, must also accept the null spline and give an empty list.
    EXPECT_TRUE(drawer->SamplePoints().empty());
}

// Both settings run the same edits, so the second round proves that the changes seen in the first
// come from redrawing and not from the line reading the spline by itself.
TEST_F(DrawerTest, RealTimeDrawingFollowsAnEditedSpline) {
    for (bool realtime : {true, false}) {
        SCOPED_TRACE(realtime);
        OBGameplay::Spline* spline = MakeResetSpline();
        SplineDrawer* drawer =
            MakeDrawer(spline, [&](SplineDrawer& d) { d.SetUpdateInRealtime(realtime); });
        // Point 3 is the end of the default curve. Raising it to y = 2 lifts the end of a redrawn
        // line, while a line that is not redrawn stays flat at y = 0.
        spline->SetControlPoint(3, {4, 2, 0});
        Frames(2);  // at least one physics step
        const host::Vector3 last = drawer->LineRender()->GetPosition(100);
        // The limit is 1.9 and not 2 because the last sample lies just short of the end. The
        // comparison with `realtime` checks both outcomes in one line.
        EXPECT_EQ(last.y > 1.9f, realtime) << last.y;
        // Moving the transform has no effect on the points until the spline is switched to world
        // space. After both changes the first point (1, 0, 0) maps to (1, 5, 0), so y becomes 5
        // only where the line is redrawn.
        spline->GetTransform().SetLocalPosition({0, 5, 0});
        spline->SetWorldSpace(true);
        Frames(2);
        EXPECT_EQ(drawer->LineRender()->GetPosition(0).y == 5, realtime);
    }
}

// The accuracy decides how many points are allocated, so it needs an upper limit. A value beyond
// it is reported once under the field's name and then cut; the drawer still draws.
TEST_F(DrawerTest, AnAccuracyBeyondWhatALineHoldsIsCut) {
    host::LogCapture log;
    SplineDrawer* drawer =
        MakeDrawer(MakeResetSpline(), [](SplineDrawer& d) { d.SetAccuracy(1e9f); });
    EXPECT_EQ(log.Count(host::LogLevel::Error, "field \"m_accuracy\""), 1);
    // This total includes the point at the start, so it is a limit on points and not on steps.
    EXPECT_EQ(drawer->LineRender()->PositionCount(), 65536);
}

TEST_F(DrawerTest, FieldsAreReadFromASceneFile) {
    // The spline is referred to by its object's name and has no fields, so it takes the default
    // curve. Each pair in the width curve is a time and a value.
    WriteAsset("scenes/Drawn.json", R"({"objects": [
        {"name": "Path", "components": [{"type": "Spline"}]},
        {"name": "Drawer", "components": [{"type": "SplineDrawer", "fields": {
            "m_updateInRealtime": true, "m_spline": "Path", "m_lineRenderPrefab": "",
            "m_lineMat": "materials/Line", "m_lineCurve": [[0, 0.5], [1, 0.5]], "m_accuracy": 4}}]}]})");
    host::LogCapture log;
    ASSERT_TRUE(scenes.LoadSceneNow("Drawn"));
    // Loading creates the components, but the line appears only once the drawer has started, which
    // takes a frame.
    Frames(1);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    auto* drawer = engine.FindObjectOfType<SplineDrawer>();
    ASSERT_TRUE(drawer && drawer->LineRender());
    // An accuracy of 4 gives the points at 0, 0.25, 0.5, 0.75 and 1.
    EXPECT_EQ(drawer->LineRender()->PositionCount(), 5);
    EXPECT_EQ(drawer->LineRender()->SharedMaterial()->GetColor(), host::Color(1, 0, 0, 1));
    // Both keys hold 0.5, so the width halfway has to be 0.5 however the curve is interpolated
    // between them.
    EXPECT_FLOAT_EQ(drawer->LineRender()->WidthAt(0.5f), 0.5f);
}

// ---- the pattern drawer

class PatternDrawerTest : public DrawerTest {
protected:
    // An object with two position movements and a rotation between them, and a drawer.
    PatternDrawer* MakePatternDrawer(const std::string& lineTemplate) {
        host::GameObject* go = engine.CreateGameObject("Mover");
        const struct {
            PatternMovement::TYPE type;
            Vector3 from, to;
        } movements[] = {{PatternMovement::TYPE::POSITION, {0, 0, 0}, {2, 0, 0}},
                         {PatternMovement::TYPE::ROTATION, {0, 0, 0}, {0, 0, 90}},
                         {PatternMovement::TYPE::POSITION, {2, 0, 0}, {2, 3, 0}}};
        // The movements go onto the same object as the drawer, which has no setter for them and
        // finds them there. Their order of adding is the order of the lines that the tests expect.
        for (const auto& m : movements) {
            auto* movement = go->AddComponent<PatternMovement>();
            movement->SetPatternType(m.type);
            movement->SetPositionInitial(m.from);
            movement->SetPositionEnd(m.to);
        }
        auto* drawer = go->AddComponent<PatternDrawer>();
        drawer->SetLineTemplate(lineTemplate);
        // 0.2 differs from the Ribbon template's 0.3, so the width of a line shows whether it was
        // made here or copied.
        drawer->SetLineCurve(host::AnimationCurve::Constant(0, 1, 0.2f));
        Frames(1);
        return drawer;
    }
};

TEST_F(PatternDrawerTest, EachPositionMovementGetsALineFromItsStartToItsEnd) {
    for (const char* path : {"", "Lines/Ribbon"}) {
        SCOPED_TRACE(path);
        PatternDrawer* drawer = MakePatternDrawer(path);
        // Three movements give two lines, because the rotation is skipped. Its end value (0, 0,
        // 90) is an angle and would otherwise turn up as a path 90 units long.
        ASSERT_EQ(drawer->Lines().size(), 2u);
        EXPECT_EQ(drawer->Lines()[0]->Positions(), (std::vector<Vector3>{{0, 0, 0}, {2, 0, 0}}));
        EXPECT_EQ(drawer->Lines()[1]->Positions(), (std::vector<Vector3>{{2, 0, 0}, {2, 3, 0}}));
        // Counts the children as well, so that a line object made for the rotation and then left
        // out of the list would be noticed.
        EXPECT_EQ(drawer->GetTransform().ChildCount(), 2);
        for (const auto& line : drawer->Lines()) {
            EXPECT_EQ(line->GetTransform().Parent(), &drawer->GetTransform());
            // Lines made here take the width curve; a template's keep their own.
            EXPECT_FLOAT_EQ(line->WidthAt(0.5f), *path ? 0.3f : 0.2f);
            EXPECT_EQ(line->GetGameObject().GetName(), *path ? "Ribbon(Clone)" : "LineRender");
        }
        engine.DestroyImmediate(&drawer->GetGameObject());
    }
}

// The list holds only lines that exist: a copy without a LineRenderer adds no null entry, so
// callers can use the entries without checking them.
TEST_F(PatternDrawerTest, ATemplateWithoutALineGivesNoLines) {
    PatternDrawer* drawer = MakePatternDrawer("Lines/Empty");
    EXPECT_TRUE(drawer->Lines().empty());
    EXPECT_EQ(drawer->GetTransform().ChildCount(), 2) << "the copies are still made";
}

TEST_F(PatternDrawerTest, TheMaterialGoesToLinesMadeHere) {
    auto material = host::Assets::Load<host::Material>("materials/Line");
    host::GameObject* go = engine.CreateGameObject("Mover");
    auto* movement = go->AddComponent<PatternMovement>();
    // Only the type is set. The start and end stay at their defaults, which the last check of this
    // test relies on.
    movement->SetPatternType(PatternMovement::TYPE::POSITION);
    auto* drawer = go->AddComponent<PatternDrawer>();
    drawer->SetLineMaterial(material);
    Frames(1);
    ASSERT_EQ(drawer->Lines().size(), 1u);
    EXPECT_EQ(drawer->Lines()[0]->SharedMaterial(), material);
    EXPECT_EQ(drawer->Lines()[0]->Positions(), (std::vector<Vector3>{{0, 0, 0}, {1, 1, 1}}))
        << "the defaults of a new movement";
}

}  // namespace
}  // namespace toolkit_test
