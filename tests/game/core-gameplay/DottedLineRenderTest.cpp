// The aim line's dots (count, positions, alphas, clearing) and the apex marker.

#include <filesystem>
#include <fstream>

#include "GameplayFixture.h"
#include "game/core-gameplay/DottedLineRender.h"
#include "game/core-gameplay/ThrowAim.h"
#include "host/core/Log.h"
#include "host/render/SpriteRenderer.h"

namespace gameplay_test {
namespace {

using host::Vector3;

class AimTest : public GameplayTest {
protected:
    // A bare component with its default fields. The dots' count, scale and alpha expected below
    // rest on those defaults; the colour alone is set.
    AimTest() {
        line = host::GameObject::Create("AimLine")->AddComponent<DottedLineRender>();
        line->SetDotColour(host::Color(0.2f, 0.4f, 0.6f));
    }
    DottedLineRender* line;
};

struct LineCase {
    // Makes GoogleTest print the case's name in place of the raw bytes of the struct.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Vector3 start, end;
    // Distance of each dot from the start, in drawing order; the length of the list is also the
    // expected number of dots.
    std::vector<float> distances;
    // May be shorter than distances: dots past its end have their alpha and colour left unchecked.
    std::vector<float> alphas;
};

class DotsTest : public AimTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DotsTest, DotsStartAtTheStartAndStopShortOfTheEnd) {
    const LineCase& c = GetParam();
    line->DrawDottedLine(c.start, c.end);
    // Fatal, because the loop indexes both lists by the expected count.
    ASSERT_EQ(line->DotPositions().size(), c.distances.size());
    ASSERT_EQ(line->Dots().size(), c.distances.size());
    for (size_t i = 0; i < c.distances.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Vector3::Distance(c.start, line->DotPositions()[i]), c.distances[i], 1e-4f);
        host::GameObject* dot = line->Dots()[i].Get();
        ASSERT_TRUE(dot);
        EXPECT_EQ(dot->GetName(), "Dot");
        EXPECT_EQ(dot->GetTransform().Parent(), &line->GetTransform());
        EXPECT_EQ(dot->GetTransform().LocalScale(), Vector3(2.5f, 2.5f, 2.5f));
        EXPECT_NEAR(Vector3::Distance(dot->GetTransform().Position(), line->DotPositions()[i]), 0,
                    1e-5f);
        auto* sprite = dot->GetComponent<host::SpriteRenderer>();
        ASSERT_TRUE(sprite);
        if (i < c.alphas.size()) {
            EXPECT_NEAR(sprite->GetColor().a, c.alphas[i], 1e-4f);
            EXPECT_FLOAT_EQ(sprite->GetColor().g, 0.4f) << "the colour, alpha replaced";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DotsTest,
    ::testing::Values(
        LineCase{"TwoAndAHalf", {0, 0, 0}, {0, 2.5f, 0}, {0, 1, 2}, {1, 0.73333f, 0.46667f}},
        LineCase{"EndNotReached", {0, 0, 0}, {0, 3, 0}, {0, 1, 2}, {1, 0.73333f, 0.46667f}},
        LineCase{"Sideways", {1, 1, 0}, {4.5f, 1, 0}, {0, 1, 2, 3}, {1, 0.8f, 0.6f, 0.4f}},
        LineCase{"FullChargeApex",
                 {0, 5, 0},
                 {0, 5 + 10.509091f, 0},
                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                 {1}},
        LineCase{"NoLength", {0, 2, 0}, {0, 2, 0}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AimTest, ADrawReplacesTheLineAndAnEmptyOneClearsIt) {
    line->DrawDottedLine({0, 0, 0}, {0, 5, 0});
    // The Ref turns false once its object is destroyed, which a raw pointer could not show.
    const host::Ref<host::GameObject> old = line->Dots()[0];
    line->DrawDottedLine({0, 0, 0}, {0, 2, 0});
    EXPECT_EQ(line->Dots().size(), 2u);
    // The list changes at once, but the old objects are checked after a frame has passed.
    Frames(1);
    EXPECT_FALSE(old) << "replaced dots are destroyed";
    line->DrawDottedLine({0, 0, 0}, {0, 5, 0});
    line->DrawDottedLine({1, 1, 1}, {1, 1, 1});
    EXPECT_TRUE(line->Dots().empty());
    EXPECT_TRUE(line->DotPositions().empty());
}

TEST_F(AimTest, EveryPhysicsStepClearsTheDots) {
    Frames(1);
    line->DrawDottedLine({0, 0, 0}, {0, 4, 0});
    const host::Ref<host::GameObject> dot = line->Dots()[0];
    // Frames of 1/60 s hold a 0.02 s physics step in two frames of three.
    Frames(2);
    // Two frames add 0.0333 s, more than one 0.02 s step, so at least one physics step has run
    // wherever the clock stood.
    EXPECT_TRUE(line->Dots().empty());
    EXPECT_FALSE(dot);
}

TEST_F(AimTest, ABadSpacingDrawsNothingAndSaysWhere) {
    host::Scene* scene = nullptr;
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene is loaded.
    std::ofstream(dir.Path() / "scenes" / "Line.json")
        << R"({"objects": [{"name": "Aim", "components": [
              {"type": "DottedLineRender", "fields": {"m_dotSpacing": 0}}]}]})";
    host::SetAssetsRoot(dir.Path());
    scene = scenes.LoadSceneNow("Line", host::LoadSceneMode::Additive);
    ASSERT_TRUE(scene);
    // Opened after the load, so the count covers the draw alone.
    host::LogCapture log;
    auto* bad = scene->roots[0]->GetComponent<DottedLineRender>();
    bad->DrawDottedLine({0, 0, 0}, {0, 3, 0});
    EXPECT_TRUE(bad->Dots().empty());
    // The quotes are part of the text searched for: the message must name the object that holds
    // the component.
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"Aim\""), 1);
}

struct AimCase {
    float y, t, expected;
};

TEST_F(AimTest, TheMarkerSitsAtTheClampedFractionOfItsHeight) {
    auto* marker = host::GameObject::Create("Marker")->AddComponent<ThrowAim>();
    // The fraction is clamped to 0..1 and multiplied by the height: 2 counts as 1 and gives 10, -1
    // counts as 0 and gives 0, and 10.509091 * 0.5 = 5.2545455.
    const AimCase cases[] = {{10, 2, 10}, {10.509091f, 0.5f, 5.2545455f}, {10, -1, 0}, {8, 1, 8}};
    for (const AimCase& c : cases) {
        marker->UpdateAim(c.y, c.t);
        EXPECT_NEAR(marker->GetTransform().LocalPosition().y, c.expected, 1e-4f)
            << c.y << " " << c.t;
        EXPECT_EQ(marker->GetTransform().LocalPosition().x, 0.0f);
    }
}

TEST_F(AimTest, TheMarkerTurnsThreeDegreesEveryFrame) {
    auto* marker = host::GameObject::Create("Marker")->AddComponent<ThrowAim>();
    Frames(30);
    EXPECT_NEAR(marker->GetTransform().LocalEulerAngles().z, 90.0f, 0.01f);
    // Ten frames of 0.1 s add 10 * 3 = 30 degrees. A turn tied to time, 180 degrees per second at
    // 60 frames, would add 180 in that second.
    testing_support::RunFrames(engine, 10, 0.1f);  // per frame, not per second
    EXPECT_NEAR(marker->GetTransform().LocalEulerAngles().z, 120.0f, 0.01f);
}

}  // namespace
}  // namespace gameplay_test
