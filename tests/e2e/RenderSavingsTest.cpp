// The game's busiest pictures at 720 x 1280, drawn by the renderer as a frame
// of play draws them (vertices kept from frame to frame, runs merged) and by
// the reference renderer (everything worked out again, runs in strict
// drawing order), while the built-in player plays: the two agree within a
// level on all but a few pixels, also in frames where the camera (and the
// lantern it carries) has just moved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "e2e/ExpectErrors.h"
#include "game/autoplay/AutoPlayer.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"
#include "host/ui/DeviceScreen.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

TEST(RenderSavingsTest, BusiestPicturesOfPlayMatchTheReferenceRenderer) {
    e2e::ErrorWatch errors;
    testing_support::TempDir dir;
    host::Random::Seed(7);
    host::DeviceScreen::SetSize(kWidth, kHeight);
    gatehop::SessionConfig config;
    config.dataDir = dir.Path();
    config.width = kWidth;
    config.height = kHeight;
    auto session = std::make_unique<gatehop::GameSession>(config);
    host::Engine& engine = session->GetEngine();
    autoplay::AutoPlayer player(engine);

    host::HeadlessSurface liveSurface(kWidth, kHeight), referenceSurface(kWidth, kHeight);
    host::FrameRenderer live(liveSurface.Renderer()), reference(referenceSurface.Renderer());
    reference.SetMeshCache(false);
    reference.SetMergeRuns(false);

    // A level start, the landing on the busiest picture of the first levels (level
    // complete, both animals, the clouds and stars), and play after it, camera moving.
    // Besides these, a few frames after the landing in which the camera has just moved:
    // the live renderer draws them with the lantern's light worked out again.
    const std::vector<int> checks = {600, 1830, 1845, 3000};
    constexpr int kMovingChecks = 4;
    int movingChecked = 0, lastMovingCheck = 0;
    host::Vector3 lastEye;
    int maxTriangles = 0;
    for (int frame = 1; frame <= checks.back(); ++frame) {
        autoplay::ApplyEvents(player.EventsFor(frame), engine.Pointer(),
                              {static_cast<float>(kWidth), static_cast<float>(kHeight)});
        session->Step(1.0f / 60.0f);
        const host::Camera* camera = host::Camera::Main();
        const host::Vector3 eye = camera ? camera->GetTransform().Position() : host::Vector3{};
        const bool moved = frame > 1 && !(eye == lastEye);
        lastEye = eye;
        const bool listed = std::find(checks.begin(), checks.end(), frame) != checks.end();
        const bool movingCheck = !listed && moved && frame > 1845 &&
                                 movingChecked < kMovingChecks && frame - lastMovingCheck >= 20;
        if (movingCheck) {
            ++movingChecked;
            lastMovingCheck = frame;
        }
        if (!listed && !movingCheck) {
            live.Build(engine, kWidth, kHeight);  // every frame, as the window does
            continue;
        }
        live.Render(engine, kWidth, kHeight);
        if (movingCheck) {
            EXPECT_GT(live.Stats().meshesLit, 0) << "the lantern moved at frame " << frame;
        }
        reference.Render(engine, kWidth, kHeight);
        const std::vector<uint8_t> got = liveSurface.ReadPixels();
        const std::vector<uint8_t> want = referenceSurface.ReadPixels();
        ASSERT_EQ(got.size(), want.size());
        int off = 0;
        for (size_t i = 0; i < got.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                if (std::abs(int(got[i + c]) - int(want[i + c])) > 2) {
                    ++off;
                    break;
                }
            }
        }
        EXPECT_LE(off, kWidth * kHeight / 2000) << "pixels off by more than 2 at frame " << frame;
        maxTriangles = std::max(maxTriangles, live.Stats().triangles);
        int liveRuns = 0, referenceRuns = 0;
        const host::FrameDrawing& a = live.Build(engine, kWidth, kHeight);
        for (int i = 0; i < a.passCount; ++i)
            liveRuns += static_cast<int>(a.passes[static_cast<size_t>(i)].batches.size());
        const host::FrameDrawing& b = reference.Build(engine, kWidth, kHeight);
        for (int i = 0; i < b.passCount; ++i)
            referenceRuns += static_cast<int>(b.passes[static_cast<size_t>(i)].batches.size());
        EXPECT_LE(liveRuns, referenceRuns) << "frame " << frame;
    }
    EXPECT_GT(maxTriangles, 5000) << "the pictures checked are busy ones";
    EXPECT_EQ(movingChecked, kMovingChecks) << "frames with the camera just moved were checked";
    session.reset();
    host::DeviceScreen::Reset();
}

}  // namespace
