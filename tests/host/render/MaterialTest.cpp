// Material asset files: good ones load and draw, bad fields are logged with
// the file and the field and fall back to something drawable; per-renderer
// copies leave the shared material alone.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/data/Assets.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

class MaterialTest : public RenderFixture {
protected:
    MaterialTest() { host::SetAssetsRoot(std::filesystem::path(GATEHOP_TEST_DATA_DIR) / "render"); }
    ~MaterialTest() override {
        host::Texture::ClearCache();
        host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
    }
};

// The built-in disc: white, opaque within its radius, transparent outside, with one pixel of
// soft edge measured from each pixel's centre (the exact distance, as hypot gives it).
TEST(TextureTest, DiscIsAWhiteSpotWithOnePixelOfSoftEdge) {
    const host::TexturePtr disc = host::Texture::Disc();
    ASSERT_TRUE(disc);
    ASSERT_EQ(disc->Width(), 64);
    ASSERT_EQ(disc->Height(), 64);
    const std::vector<uint8_t>& rgba = disc->Pixels();
    int mismatches = 0, partial = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const size_t at = static_cast<size_t>(y * 64 + x) * 4;
            const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            const float a = std::fmin(std::fmax(32.0f - d, 0.0f), 1.0f);
            const auto expected = static_cast<uint8_t>(a * 255.0f + 0.5f);
            mismatches += rgba[at + 3] != expected;
            partial += expected != 0 && expected != 255;
            EXPECT_EQ(rgba[at], 255);
            EXPECT_EQ(rgba[at + 1], 255);
            EXPECT_EQ(rgba[at + 2], 255);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(partial, 0);  // the edge is soft
    EXPECT_EQ(rgba[(32 * 64 + 32) * 4 + 3], 255);
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(host::Texture::Load("builtin/Disc", nullptr), disc);
}

TEST_F(MaterialTest, LoadsColourFromItsFile) {
    host::MaterialPtr m = host::Assets::Load<host::Material>("materials/Red");
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->GetColor().r, 0xCC / 255.0f, 1e-4);
    EXPECT_FALSE(m->Unlit());
}

struct BadField {
    const char* file;
    const char* field;
    host::Color drawn;  // what the surface falls back to
};

class BadMaterialTest : public MaterialTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadMaterialTest, BadFieldIsLoggedWithFileAndFieldAndTheShapeStillDraws) {
    const BadField& c = GetParam();
    host::LogCapture log;
    host::MaterialPtr m = host::Assets::Load<host::Material>(std::string("materials/") + c.file);
    ASSERT_TRUE(m);
    bool named = false;
    for (const host::LogEntry& e : log.Entries()) {
        if (e.level == host::LogLevel::Error && e.message.find(c.file) != std::string::npos &&
            e.message.find(c.field) != std::string::npos) {
            named = true;
        }
    }
    EXPECT_TRUE(named) << "no error naming " << c.file << " and " << c.field;

    AddCamera();
    AddShape({0, 0, 0}, {}, host::PrimitiveType::Cube)->SetSharedMaterial(m);
    Render();
    EXPECT_TRUE(Near(Centre(), Expected(c.drawn)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadMaterialTest,
    ::testing::Values(BadField{"BadColour", "color", {1, 1, 1}},
                      BadField{"MissingTexture", "texture", {0, 0.5f, 1}},
                      BadField{"OutOfRange", "color", {1, 0.5f, 0}},
                      BadField{"OutOfRange", "mainTextureScale", {1, 0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.file) + "_" + info.param.field; });

TEST_F(MaterialTest, TextureWithOffsetRepeatsAcrossTheSurface) {
    // A 16 x 1 image: red on the left half, blue on the right, in a temporary assets root.
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "textures");
    unsigned char rgba[16 * 4] = {};
    for (int x = 0; x < 16; ++x) {
        rgba[x * 4 + (x < 8 ? 0 : 2)] = 255;
        rgba[x * 4 + 3] = 255;
    }
    ASSERT_TRUE(stbi_write_png((dir.Path() / "textures/Halves.png").string().c_str(), 16, 1, 4,
                               rgba, 16 * 4));
    host::SetAssetsRoot(dir.Path());
    std::ofstream(dir.Path() / "Halves.json")
        << R"({"type": "Material", "fields": {"texture": "textures/Halves.png", "unlit": true}})";
    host::MaterialPtr m = host::Assets::Load<host::Material>("Halves");
    ASSERT_TRUE(m && m->MainTexture());

    AddCamera({0, 0, -10})->SetOrthographic(true);
    host::MeshRenderer* quad = AddShape({0, 0, 0}, {}, host::PrimitiveType::Quad, true);
    quad->GetTransform().SetLocalScale({20, 20, 1});  // covers the screen
    quad->SetSharedMaterial(m);
    const int left = kWidth / 2 - kWidth / 8, right = kWidth / 2 + kWidth / 8;
    Render();
    EXPECT_GT(At(left, kHeight / 2).r, 200);
    EXPECT_GT(At(right, kHeight / 2).b, 200);

    // Half a repeat along u swaps the halves: the seam at u = 1 is cut, not refused.
    quad->GetMaterial()->SetMainTextureOffset({0.5f, 0});
    Render();
    EXPECT_GT(At(left, kHeight / 2).b, 200);
    EXPECT_GT(At(right, kHeight / 2).r, 200);
}

TEST_F(MaterialTest, OwnMaterialCopyLeavesTheSharedOneAndOtherRenderersAlone) {
    auto shared = std::make_shared<host::Material>(host::Color{0, 0, 1}, true);
    AddCamera();
    host::MeshRenderer* a = AddShape({-2, 0, 0}, {});
    host::MeshRenderer* b = AddShape({2, 0, 0}, {});
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    a->SetAnimatedColour({1, 0, 0, 1});
    EXPECT_EQ(shared->GetColor(), host::Color(0, 0, 1));
    EXPECT_EQ(b->AnimatedColour(), host::Color(0, 0, 1));
    EXPECT_EQ(a->AnimatedColour(), host::Color(1, 0, 0));
    EXPECT_NE(a->SharedMaterial(), shared);
}

}  // namespace
}  // namespace render_test
