// Runs of a pass: triangles join the newest run of their texture and blend
// mode only when no later run covers any of their pixels, and the laid-out
// vertices keep each run's triangles in the order they were added.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/render/DrawList.h"

namespace render_test {
namespace {

// A small triangle with its corner at (x, y), tagged by its red channel.
struct Tri {
    char texture;  // 'a', 'b' or '-' (none)
    float x, y;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

// The expected result is written out by hand for each case: runs gives the texture letters in
// drawing order, and order has one inner list for each letter. Two runs of the same texture but
// different blend modes show the same letter, so only order tells them apart.
struct MergeCase {
    const char* name;
    std::vector<Tri> tris;
    std::string runs;                     // texture of each run, in drawing order
    std::vector<std::vector<int>> order;  // per run: the tags of its triangles
};

class DrawListTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DrawListTest, TrianglesJoinEarlierRunsOnlyWherePixelsAllowIt) {
    const MergeCase& c = GetParam();
    const host::TexturePtr a = std::make_shared<host::Texture>(1, 1, std::vector<uint8_t>(4, 255));
    const host::TexturePtr b = std::make_shared<host::Texture>(1, 1, std::vector<uint8_t>(4, 255));
    host::FrameDrawing frame;
    frame.Begin(200, 200);
    host::DrawPass& pass = frame.AddPass();
    for (size_t i = 0; i < c.tris.size(); ++i) {
        const Tri& t = c.tris[i];
        // The position in the input becomes the red value, so a triangle can still be recognised
        // after it has moved into another run. Red is a Uint8, which limits a case to 256
        // triangles before tags repeat.
        const SDL_Color tag{static_cast<Uint8>(i), 0, 0, 255};
        const SDL_Vertex v0{{t.x, t.y}, tag, {0, 0}}, v1{{t.x + 10, t.y}, tag, {1, 0}},
            v2{{t.x, t.y + 10}, tag, {0, 1}};
        // The pass takes a pointer to the shared pointer, and null stands for an untextured
        // triangle. Both a and b outlive the pass's use here.
        const host::TexturePtr* texture = t.texture == 'a' ? &a : t.texture == 'b' ? &b : nullptr;
        pass.AddTriangle(v0, v1, v2, texture, t.blend);
    }
    // Batches and vertices are read only after Finish, once the runs have been laid out.
    frame.Finish();

    std::string runs;
    std::vector<std::vector<int>> order;
    int next = 0;
    for (const host::DrawBatch& batch : pass.batches) {
        runs += batch.texture == a ? 'a' : batch.texture == b ? 'b' : '-';
        EXPECT_EQ(batch.first, next) << "runs lie one after another";
        next += batch.count;
        std::vector<int> tags;
        // Three vertices make a triangle and all three carry the same tag, so reading the first of
        // each group is enough.
        for (int v = batch.first; v < batch.first + batch.count; v += 3)
            tags.push_back(pass.vertices[static_cast<size_t>(v)].color.r);
        order.push_back(tags);
    }
    // With the check on batch.first above, this shows that the runs tile the vertex array exactly,
    // with no gap, overlap or leftover.
    EXPECT_EQ(next, static_cast<int>(pass.vertices.size()));
    EXPECT_EQ(pass.TriangleCount(), static_cast<int>(c.tris.size()));
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(order, c.order);
}

// The triangles are 10 pixels wide and high. In OverlapWithAnEarlierRunOnlyStillJoins, the one at
// (5, 5) covers part of the 'a' run it joins, but the later 'b' run lies at 100, so it may move
// back. In TouchingBoxesCountAsOverlapping, the boxes span 0 to 10, 11 to 21 and 22 to 32, and
// that one pixel of spacing still blocks the join. In JumpsOverSeveralRuns, triangle 3 passes both
// 'b' and 'a' to reach the first run, and triangle 4 passes 'b' to reach the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawListTest,
    ::testing::Values(
        MergeCase{
            "SameTextureInARow", {{'a', 0, 0}, {'a', 50, 0}, {'a', 100, 0}}, "a", {{0, 1, 2}}},
        MergeCase{"ApartTexturesAlternating",
                  {{'a', 0, 0}, {'b', 50, 0}, {'a', 100, 0}, {'b', 150, 0}},
                  "ab",
                  {{0, 2}, {1, 3}}},
        MergeCase{"OverlapKeepsTheOrder",
                  {{'a', 0, 0}, {'b', 5, 5}, {'a', 8, 8}},
                  "aba",
                  {{0}, {1}, {2}}},
        MergeCase{"OverlapWithAnEarlierRunOnlyStillJoins",
                  {{'a', 0, 0}, {'b', 100, 100}, {'a', 5, 5}},
                  "ab",
                  {{0, 2}, {1}}},
        MergeCase{"TouchingBoxesCountAsOverlapping",
                  {{'a', 0, 0}, {'-', 11, 0}, {'a', 22, 0}},
                  "a-a",
                  {{0}, {1}, {2}}},
        MergeCase{"BlendModesMakeTheirOwnRuns",
                  {{'a', 0, 0}, {'a', 50, 0, SDL_BLENDMODE_ADD}, {'a', 100, 0}},
                  "aa",
                  {{0, 2}, {1}}},
        MergeCase{"JumpsOverSeveralRuns",
                  {{'-', 0, 0}, {'a', 50, 0}, {'b', 100, 0}, {'-', 150, 0}, {'a', 150, 50}},
                  "-ab",
                  {{0, 3}, {1, 4}, {2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawListMergeTest, WithMergingOffRunsFollowTheDrawingOrder) {
    const host::TexturePtr a = std::make_shared<host::Texture>(1, 1, std::vector<uint8_t>(4, 255));
    host::FrameDrawing frame;
    frame.mergeRuns = false;
    frame.Begin(200, 200);
    host::DrawPass& pass = frame.AddPass();
    const SDL_Color white{255, 255, 255, 255};
    // The triangles start at x = 0, 40, 80 and 120, so none overlap and merging would leave two
    // runs. Four runs therefore show that the switch, not the geometry, kept them apart.
    for (int i = 0; i < 4; ++i) {
        const float x = 40.0f * static_cast<float>(i);
        pass.AddTriangle({{x, 0}, white, {0, 0}}, {{x + 10, 0}, white, {1, 0}},
                         {{x, 10}, white, {0, 1}}, i % 2 == 0 ? &a : nullptr);
    }
    frame.Finish();
    EXPECT_EQ(pass.batches.size(), 4u);
}

// One FrameDrawing is used for 20, 50 and then 20 triangles. The last round matters most: vertices
// or batches left from the larger frame would show up in its counts.
TEST(DrawListMergeTest, ABusyPassKeepsItsBuffersAcrossFrames) {
    host::FrameDrawing frame;
    const SDL_Color white{255, 255, 255, 255};
    for (int round = 0; round < 3; ++round) {
        frame.Begin(100, 100);
        host::DrawPass& pass = frame.AddPass();
        const int count = round == 1 ? 50 : 20;  // more, then fewer triangles than before
        for (int i = 0; i < count; ++i)
            pass.AddTriangle({{0, 0}, white, {0, 0}}, {{1, 0}, white, {0, 0}},
                             {{0, 1}, white, {0, 0}}, nullptr);
        frame.Finish();
        EXPECT_EQ(pass.TriangleCount(), count);
        EXPECT_EQ(pass.vertices.size(), static_cast<size_t>(count) * 3);
        ASSERT_EQ(pass.batches.size(), 1u);
        // A batch counts vertices, not triangles, so 20 triangles give 60.
        EXPECT_EQ(pass.batches[0].count, count * 3);
    }
}

}  // namespace
}  // namespace render_test
