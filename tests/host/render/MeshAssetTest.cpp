// Mesh files: a good file loads and draws in place of the primitive; lists
// that do not fit together are refused with the file and the field, and the
// renderer keeps drawing its primitive.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/data/Assets.h"
#include "host/render/MeshAsset.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

using host::Vector3;

// A unit square in the x-y plane facing -z (towards a camera looking along +z).
const std::vector<Vector3> kSquare = {
    {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
// Both triangles share the diagonal from 0 to 2. The winding decides which way a computed normal
// points: for 0, 1, 2 the edges are (0, 1, 0) and (1, 1, 0), and their cross product is (0, 0,
// -1), so reversing the order would turn the square away.
const std::vector<int32_t> kSquareIndices = {0, 1, 2, 0, 2, 3};

TEST(MeshBuildTest, WithoutNormalsEachVertexGetsTheMeanOfItsFaces) {
    std::string error;
    host::MeshPtr mesh = host::BuildMesh(kSquare, {}, kSquareIndices, &error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->normals.size(), kSquare.size());
    for (const Vector3& n : mesh->normals) {
        // Corners 0 and 2 belong to both triangles, corners 1 and 3 to one. The faces lie in one
        // plane, so the mean is the same for every corner.
        EXPECT_NEAR(n.z, -1.0f, 1e-5f);
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-5f);
    }
    EXPECT_EQ(mesh->TriangleCount(), 2);
    // Extents are half sizes: the square runs from -0.5 to 0.5 in x, which gives 0.5, and it is
    // flat in z, which gives 0.
    EXPECT_NEAR(mesh->boundsExtents.x, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh->boundsExtents.z, 0.0f, 1e-6f);
}

TEST(MeshBuildTest, GivenNormalsAreMadeUnitLength) {
    std::string error;
    // Four normals for four positions, each three units long, so (0, 0, -3) has to come back as
    // (0, 0, -1).
    host::MeshPtr mesh =
        host::BuildMesh(kSquare, std::vector<Vector3>(4, {0, 0, -3}), kSquareIndices, &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_NEAR(mesh->normals[2].z, -1.0f, 1e-6f);
}

// One set of lists that BuildMesh must refuse, with the field name and a piece of the reason that
// its error text must contain.
struct Misfit {
    const char* name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<int32_t> indices;
    const char* field;
    const char* reason;
};

class MeshMisfitTest : public ::testing::TestWithParam<Misfit> {};

TEST_P(MeshMisfitTest, IsRefusedNamingTheField) {
    const Misfit& c = GetParam();
    std::string error;
    EXPECT_FALSE(host::BuildMesh(c.positions, c.normals, c.indices, &error));
    // The quotes are part of the search, so the name must appear as a quoted field and not just as
    // a word in the reason.
    EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

const float kNan = std::numeric_limits<float>::quiet_NaN();

// Each row breaks one rule. With four positions the last valid index is 3, so 4 is one past the
// end; four indices leave one over after a full triangle; a zero normal has no direction to scale
// to unit length. The row's name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, MeshMisfitTest,
    ::testing::Values(Misfit{"NoPositions", {}, {}, {0, 1, 2}, "positions", "at least three"},
                      Misfit{"PositionNotFinite",
                             {{0, 0, 0}, {kNan, 0, 0}, {0, 1, 0}},
                             {},
                             {0, 1, 2},
                             "positions",
                             "point 1"},
                      Misfit{"NormalsShort",
                             kSquare,
                             {{0, 0, -1}},
                             kSquareIndices,
                             "normals",
                             "one normal per position"},
                      Misfit{"NormalZero",
                             kSquare,
                             {{0, 0, -1}, {0, 0, 0}, {0, 0, -1}, {0, 0, -1}},
                             kSquareIndices,
                             "normals",
                             "normal 1"},
                      Misfit{
                          "NoTriangles", kSquare, {}, {}, "indices", "three indices per triangle"},
                      Misfit{"PartTriangle", kSquare, {}, {0, 1, 2, 0}, "indices", "found 4"},
                      Misfit{"IndexPastTheEnd", kSquare, {}, {0, 1, 4}, "indices", "index 2 is 4"},
                      Misfit{"IndexNegative", kSquare, {}, {0, -1, 2}, "indices", "index 1 is -1"}),
    [](const auto& info) { return std::string(info.param.name); });

class MeshFileTest : public RenderFixture {
protected:
    MeshFileTest() { host::SetAssetsRoot(dir.Path()); }
    // The assets are unloaded while the folder still exists, and the root goes back to the default
    // so that later tests do not look in a deleted one.
    ~MeshFileTest() override {
        host::Assets::UnloadAll();
        host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
    }
    // The fields go in as raw JSON, so the caller passes a complete object. The stream is a
    // temporary that closes at the end of the statement, so the file is fully written before a
    // test loads it.
    void Write(const std::string& name, const std::string& fields) {
        std::ofstream(dir.Path() / (name + ".json"))
            << R"({"type": "Mesh", "fields": )" << fields << "}";
    }

    testing_support::TempDir dir;
};

TEST_F(MeshFileTest, AMeshFileIsDrawnInsteadOfThePrimitive) {
    // A triangle pointing up: its top corner is drawn, the box's would not be.
    Write("Triangle", R"({"positions": [[-2, -2, 0], [0, 2, 0], [2, -2, 0]],
                         "indices": [0, 1, 2]})");
    host::Camera* camera = AddCamera({0, 0, -10});
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4);
    host::MeshRenderer* r = AddShape({0, 0, 0}, {1, 0, 0}, host::PrimitiveType::Cube, true);
    host::LogCapture log;
    r->SetMeshAsset(host::Assets::Load<host::MeshAsset>("Triangle"));
    ASSERT_TRUE(r->GetMeshAsset());
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0);
    // Comparing addresses shows that the renderer draws the asset's own mesh, not a copy or the
    // cube.
    EXPECT_EQ(&r->GetMesh(), r->GetMeshAsset()->GetMesh().get());
    Render();
    // 4 units of half height over 80 pixels: 20 pixels a unit, the centre at (45, 80).
    EXPECT_TRUE(Near(At(45, 80 - 30), Expected({1, 0, 0}))) << "near the triangle's tip";
    // 18 pixels are 0.9 units. At that height the triangle's left edge is at x = -0.55, so x =
    // -0.9 falls outside it.
    EXPECT_TRUE(Near(At(45 - 18, 80 - 18), Expected(kBackground))) << "beside the tip";
    EXPECT_TRUE(Near(At(45 - 35, 80 + 35), Expected({1, 0, 0}))) << "its bottom left corner";
}

TEST_F(MeshFileTest, ARefusedFileIsLoggedAndThePrimitiveStillDraws) {
    // Three positions allow indices 0 to 2, so 7 points at nothing.
    Write("Broken", R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1, 7]})");
    AddCamera({0, 0, -10});
    host::MeshRenderer* r = AddShape({0, 0, 0}, {0, 1, 0}, host::PrimitiveType::Cube, true);
    host::LogCapture log;
    r->SetMeshAsset(host::Assets::Load<host::MeshAsset>("Broken"));
    EXPECT_EQ(log.Count(host::LogLevel::Error, "Broken"), 1);
    EXPECT_TRUE(log.Contains("\"indices\""));
    // The asset object exists even though its file was refused; only its mesh is null, and that
    // null is what makes the renderer fall back to the cube.
    ASSERT_TRUE(r->GetMeshAsset());
    EXPECT_FALSE(r->GetMeshAsset()->GetMesh());
    EXPECT_EQ(&r->GetMesh(), host::PrimitiveMesh(host::PrimitiveType::Cube).get());
    Render();
    EXPECT_TRUE(Near(Centre(), Expected({0, 1, 0})));
}

TEST_F(MeshFileTest, AMeshSetInCodeWinsOverTheFile) {
    // The file is a good one, so the asset does have a mesh that could be drawn in place of the
    // one set in code.
    Write("Triangle",
          R"({"positions": [[-2, -2, 0], [0, 2, 0], [2, -2, 0]], "indices": [0, 1, 2]})");
    host::MeshRenderer* r = AddShape({0, 0, 0}, {1, 1, 1});
    r->SetMeshAsset(host::Assets::Load<host::MeshAsset>("Triangle"));
    host::MeshPtr own = host::PrimitiveMesh(host::PrimitiveType::Sphere);
    r->SetMesh(own);
    EXPECT_EQ(&r->GetMesh(), own.get());
}

}  // namespace
}  // namespace render_test
