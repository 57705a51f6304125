// The splines showcase end to end: the executable runs the scene headless
// and its screenshots, read back, show the drawn loop and the follower at
// two moments, each time on the line where the spline puts it; the same
// scene booted in a session shows the follower travelling along the spline
// without an error logged.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Picture.h"
#include "RunGatehop.h"
#include "app/GameSession.h"
#include "e2e/SessionSteps.h"
#include "game/gameplay-toolkit/PatternMovement.h"
#include "game/gameplay-toolkit/Spline.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/render/Camera.h"
#include "host/ui/DeviceScreen.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr const char* kScene = "Showcase-Splines";

// Colours of the scene (its line template and the follower's body).
using e2e::Picture;
using e2e::Rgb;
constexpr Rgb kBackground{0x1B, 0x1F, 0x3B};
constexpr Rgb kLine{0x6E, 0xC6, 0xFF};
constexpr Rgb kFollower{0xFF, 0x9F, 0x1C};

// The showcase booted in this process: where the spline and the follower are.
class ShowcaseSession {
public:
    explicit ShowcaseSession(const std::filesystem::path& dataDir) {
        host::DeviceScreen::SetSize(kWidth, kHeight);
        gatehop::SessionConfig config;
        config.dataDir = dataDir;
        config.bootScene = kScene;
        session = std::make_unique<gatehop::GameSession>(config);
    }
    ~ShowcaseSession() {
        session.reset();
        host::DeviceScreen::Reset();
    }
    host::Engine& Engine() { return session->GetEngine(); }
    void Frames(int n) { e2e::StepFrames(*session, n); }
    const OBGameplay::Spline* Path() { return Engine().FindObjectOfType<OBGameplay::Spline>(); }
    const host::GameObject* Follower() {
        for (auto* m : Engine().FindObjectsOfType<OBGameplay::PatternMovement>())
            if (m->GetGameObject().GetName() == "Follower")
                return &m->GetGameObject();
        return nullptr;
    }
    // The pixel (top-left origin) where a world point is drawn.
    host::Vector2 Screen(host::Vector3 world) {
        const host::Vector3 s = host::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, static_cast<float>(kHeight) - s.y};
    }

    std::unique_ptr<gatehop::GameSession> session;
};

float Distance(host::Vector2 a, host::Vector2 b) {
    return (a - b).Magnitude();
}

class ShowcaseSplinesTest : public ::testing::Test {
protected:
    // Runs the executable for `frames` frames; the screenshot of the last one.
    std::filesystem::path Run(int frames) {
        const auto shot = dir.Path() / ("shot" + std::to_string(frames) + ".png");
        const auto report = dir.Path() / ("report" + std::to_string(frames) + ".json");
        const e2e::RunResult r = e2e::RunGatehop(
            std::string("--scene ") + kScene + " --headless --frames " + std::to_string(frames) +
            " --data-dir " + e2e::Quoted(dir.Path()) + " --report " + e2e::Quoted(report) +
            " --screenshot " + e2e::Quoted(shot));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
        const nlohmann::json j = e2e::ReadJson(report);
        EXPECT_TRUE(j.is_object()) << r.output;
        if (j.is_object()) {
            EXPECT_EQ(j["frames"], frames);
            EXPECT_EQ(j["loadedScenes"], nlohmann::json::array({kScene}));
        }
        return shot;
    }

    testing_support::TempDir dir;
};

TEST_F(ShowcaseSplinesTest, TheExecutableDrawsTheLoopAndTheFollowerTravelsOnIt) {
    const int moments[] = {90, 300};
    std::vector<host::Vector2> seen;
    for (int frames : moments) {
        SCOPED_TRACE(frames);
        const Picture shot(Run(frames));
        ASSERT_TRUE(shot.Loaded());
        ASSERT_EQ(shot.Width(), kWidth);
        ASSERT_EQ(shot.Height(), kHeight);

        // Not blank: mostly the background, with plenty drawn over it.
        const float background = shot.Share(kBackground);
        EXPECT_GT(background, 0.6f);
        EXPECT_LT(background, 0.97f);

        // The same moment in this process, for where things should be.
        testing_support::TempDir data;
        ShowcaseSession local(data.Path());
        local.Frames(frames);
        const OBGameplay::Spline* path = local.Path();
        const host::GameObject* follower = local.Follower();
        ASSERT_TRUE(path && follower);

        // The line is drawn along the whole spline: no sample of it shows the
        // background, and most show the line's colour (beads and followers cover the rest).
        int onLine = 0, bare = 0, samples = 0;
        for (float t = 0; t < 1; t += 0.01f, ++samples) {
            const host::Vector2 p = local.Screen(path->GetPoint(t));
            const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            onLine += shot.NearAround(x, y, kLine, 2) ? 1 : 0;
            bare += shot.Near(x, y, kBackground) ? 1 : 0;
        }
        EXPECT_EQ(bare, 0);
        EXPECT_GT(onLine, samples * 6 / 10) << onLine << " of " << samples;

        // The follower is drawn where the spline puts it at this frame.
        int area = 0;
        const host::Vector2 centre = shot.Centroid(kFollower, area);
        EXPECT_GT(area, 700) << "the follower's disc, some 36 pixels across";
        const host::Vector2 expected = local.Screen(follower->GetTransform().Position());
        EXPECT_LT(Distance(centre, expected), 3.0f)
            << "drawn at " << centre.x << ", " << centre.y << "; expected " << expected.x << ", "
            << expected.y;
        seen.push_back(centre);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(Distance(seen[0], seen[1]), 100.0f) << "it moved between the two moments";
}

TEST_F(ShowcaseSplinesTest, TheFollowerRunsAlongTheSplineAndComesRoundAgain) {
    host::LogCapture log;
    ShowcaseSession local(dir.Path());
    local.Frames(1);
    const OBGameplay::Spline* path = local.Path();
    const host::GameObject* follower = local.Follower();
    ASSERT_TRUE(path && follower);
    EXPECT_TRUE(path->Loop());
    EXPECT_EQ(path->CurveCount(), 4);

    // Sampled every half second over one eight-second lap and a bit: always on
    // the spline, at the point of the elapsed share of the lap.
    std::vector<host::Vector3> positions;
    for (int step = 1; step <= 18; ++step) {
        local.Frames(30);
        const host::Vector3 p = follower->GetTransform().Position();
        const float lap = std::fmod((step * 30 + 1) / 60.0f, 8.0f) / 8.0f;
        SCOPED_TRACE(lap);
        EXPECT_LT(host::Vector3::Distance(p, path->GetPoint(lap)), 1e-3f);
        float t = 0;
        const host::Vector3 nearest = path->FindClosestPoint(p, t, 1000);
        EXPECT_LT(host::Vector3::Distance(p, nearest), 0.05f);
        positions.push_back(p);
    }
    for (size_t i = 1; i < positions.size(); ++i)
        EXPECT_GT(host::Vector3::Distance(positions[i - 1], positions[i]), 0.5f) << i;
    EXPECT_EQ(log.Count(host::LogLevel::Error), 0)
        << (log.Entries().empty() ? "" : log.Entries().front().message);
    EXPECT_EQ(log.Count(host::LogLevel::Warning), 0);
}

}  // namespace
