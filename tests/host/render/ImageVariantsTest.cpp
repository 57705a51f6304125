// Pictures fitted to the pixels they cover: the built-in disc drawn round
// at every size (no flat run where it meets its square), resampled images
// that keep their colour at soft edges, text halos, and the cache that
// keeps them while they are drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/render/ImageVariants.h"

namespace {

int Alpha(const host::Texture& t, int x, int y) {
    return t.Pixels()[(static_cast<size_t>(y) * t.Width() + x) * 4 + 3];
}

// Pixels of row `y` at least half covered.
int RowRun(const host::Texture& t, int y) {
    int n = 0;
    for (int x = 0; x < t.Width(); ++x)
        n += Alpha(t, x, y) >= 128 ? 1 : 0;
    return n;
}

struct DiscSize {
    int width, height;
};

class DiscImageTest : public ::testing::TestWithParam<DiscSize> {};

TEST_P(DiscImageTest, IsRoundWithASoftEdgeAndNoFlatSides) {
    const auto [w, h] = GetParam();
    host::TexturePtr disc = host::DiscImage(w, h);
    ASSERT_EQ(disc->Width(), w);
    ASSERT_EQ(disc->Height(), h);
    EXPECT_EQ(Alpha(*disc, w / 2, h / 2), 255) << "solid in the middle";
    EXPECT_EQ(Alpha(*disc, 0, 0), 0) << "clear in the corners";
    EXPECT_EQ(Alpha(*disc, w - 1, h - 1), 0);
    // Every row is as wide as the ellipse there, within a pixel and a half:
    // a cut-off disc has rows far wider than that near its edges.
    const float rx = w * 0.5f - 0.5f, ry = h * 0.5f - 0.5f;
    for (int y = 0; y < h; ++y) {
        const float dy = (y + 0.5f - h * 0.5f) / ry;
        const float chord = dy * dy < 1 ? 2 * rx * std::sqrt(1 - dy * dy) : 0;
        EXPECT_NEAR(RowRun(*disc, y), chord, 1.5f) << "row " << y << " of " << w << "x" << h;
    }
    // The edge is anti-aliased: partly covered pixels lie all around it.
    int partial = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            partial += Alpha(*disc, x, y) > 20 && Alpha(*disc, x, y) < 235 ? 1 : 0;
    EXPECT_GT(partial, static_cast<int>(2.0f * (rx + ry))) << "a soft edge all round";
    // Nothing solid touches the picture's border.
    for (int x = 0; x < w; ++x) {
        EXPECT_LE(Alpha(*disc, x, 0), 140);
        EXPECT_LE(Alpha(*disc, x, h - 1), 140);
    }
    for (int y = 0; y < h; ++y) {
        EXPECT_LE(Alpha(*disc, 0, y), 140);
        EXPECT_LE(Alpha(*disc, w - 1, y), 140);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DiscImageTest,
                         ::testing::Values(DiscSize{9, 9}, DiscSize{64, 64}, DiscSize{150, 150},
                                           DiscSize{151, 151}, DiscSize{120, 60}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A `w` x `h` image whose left half is opaque red and right half clear black.
host::Texture HalfRed(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    return host::Texture(w, h, std::move(rgba));
}

TEST(FitImageTest, ShrinkingAveragesCoverageAndKeepsTheColourOfSoftEdges) {
    // 8 wide to 3: the middle target pixel covers half red, half clear.
    host::TexturePtr fitted = host::FitImage(HalfRed(8, 2), 3, 1);
    ASSERT_EQ(fitted->Width(), 3);
    ASSERT_EQ(fitted->Height(), 1);
    const auto& px = fitted->Pixels();
    EXPECT_EQ(px[3], 255);
    EXPECT_NEAR(px[4 + 3], 128, 2) << "half covered";
    EXPECT_EQ(px[4 + 0], 255) << "the clear black half does not darken the red";
    EXPECT_EQ(px[8 + 3], 0);
}

TEST(FitImageTest, EnlargingBlendsNeighboursInsteadOfRepeatingThem) {
    host::TexturePtr fitted = host::FitImage(HalfRed(2, 1), 8, 1);
    ASSERT_EQ(fitted->Width(), 8);
    std::vector<int> alpha;
    for (int x = 0; x < 8; ++x)
        alpha.push_back(fitted->Pixels()[static_cast<size_t>(x) * 4 + 3]);
    EXPECT_EQ(alpha.front(), 255);
    EXPECT_EQ(alpha.back(), 0);
    EXPECT_TRUE(std::is_sorted(alpha.rbegin(), alpha.rend()));
    const int between = static_cast<int>(
        std::count_if(alpha.begin(), alpha.end(), [](int a) { return a > 0 && a < 255; }));
    EXPECT_GE(between, 2) << "a ramp, not a hard step";
}

TEST(HaloImageTest, SpreadsTheGlyphsAlphaAroundThemAndGrowsByTheRadius) {
    // One opaque pixel in the middle of a clear 5 x 5 picture.
    std::vector<uint8_t> rgba(5 * 5 * 4, 0);
    rgba[(2 * 5 + 2) * 4 + 3] = 255;
    host::Texture dot(5, 5, std::move(rgba));
    host::TexturePtr halo = host::HaloImage(dot, 4);
    ASSERT_EQ(halo->Width(), 13);
    ASSERT_EQ(halo->Height(), 13);
    EXPECT_GT(Alpha(*halo, 6, 6), 0) << "centred on the source";
    EXPECT_GT(Alpha(*halo, 8, 6), 0) << "spread beyond the pixel";
    EXPECT_GE(Alpha(*halo, 6, 6), Alpha(*halo, 8, 6)) << "fading outwards";
    EXPECT_EQ(Alpha(*halo, 0, 0), 0);
    EXPECT_EQ(halo->Pixels()[(6 * 13 + 6) * 4], 255) << "white, to be tinted";
}

TEST(ImageVariantsTest, MakesEachVariantOnceWhileItIsDrawnAndDropsItAfter) {
    host::ImageVariants variants;
    auto source = std::make_shared<host::Texture>(HalfRed(16, 16));
    const host::Texture* first = variants.Fitted(source, 40, 30).get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 40);
    variants.EndFrame();
    EXPECT_EQ(variants.Fitted(source, 40, 30).get(), first) << "reused";
    EXPECT_EQ(variants.Made(), 1);
    EXPECT_EQ(variants.Fitted(source, 16, 16), source) << "already that size";
    for (int i = 0; i <= host::ImageVariants::kKeepFrames; ++i)
        variants.EndFrame();
    EXPECT_EQ(variants.Size(), 0) << "not drawn for a while";
    variants.Fitted(source, 40, 30);
    EXPECT_EQ(variants.Made(), 2);
    // A changed picture is fitted again.
    source->SetPixels(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255));
    EXPECT_EQ(variants.Fitted(source, 40, 30)->Pixels()[0], 255);
    EXPECT_EQ(variants.Made(), 3);
}

TEST(ImageVariantsTest, TheBuiltInDiscIsDrawnFromItsShapeAtTheAskedSize) {
    host::ImageVariants variants;
    const host::TexturePtr disc = host::Texture::Disc();
    const host::TexturePtr& fitted = variants.Fitted(disc, 150, 150);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->Pixels(), host::DiscImage(150, 150)->Pixels());
}

TEST(ImageVariantsTest, OutOfRangeSizesDrawTheSourceAsItIs) {
    host::ImageVariants variants;
    auto source = std::make_shared<host::Texture>(HalfRed(4, 4));
    EXPECT_EQ(variants.Fitted(source, 0, 10), source);
    EXPECT_EQ(variants.Fitted(source, host::ImageVariants::kMaxSide + 1, 10), source);
    EXPECT_FALSE(variants.Fitted(nullptr, 10, 10));
    EXPECT_EQ(variants.Size(), 0);
}

}  // namespace
