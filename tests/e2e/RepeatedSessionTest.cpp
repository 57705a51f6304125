// Sessions one after another in one process: a new session starts from
// nothing the last one left behind. The same seeded autoplay run in a second
// (or third) session ends with the same report and state hash as the first,
// and as the executable's own fresh run, also when the session before it died
// and completed levels.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "app/Report.h"
#include "e2e/RunGatehop.h"
#include "e2e/SessionSteps.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameManager.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"
#include "support/TestSupport.h"

namespace {

constexpr int kSeed = 7;
constexpr int kFrames = 2400;

// A fingerprint of the pixels of the session's frame as drawn now.
std::string PictureOf(host::Engine& engine, int width, int height) {
    host::HeadlessSurface surface(width, height);
    host::FrameRenderer renderer(surface.Renderer());
    renderer.Render(engine, width, height);
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const host::Pixel p = surface.At(x, y);
            for (int v : {int(p.r), int(p.g), int(p.b)}) {
                hash ^= static_cast<uint64_t>(v);
                hash *= 1099511628211ull;
            }
        }
    return std::to_string(hash);
}

// The report of a seeded autoplay run of `frames` frames in a session of this process on a
// fresh data folder, without the frame times and with a fingerprint of the last frame's
// picture; `killAt` > 0 kills the animal at that frame.
nlohmann::json PlayInProcess(int frames, int killAt = 0) {
    testing_support::TempDir dir;
    gatehop::SessionConfig config;
    config.dataDir = dir.Path();
    host::Random::Seed(kSeed);
    nlohmann::json report;
    {
        gatehop::GameSession session(config);
        host::Engine& engine = session.GetEngine();
        autoplay::AutoPlayer player(engine);
        for (int frame = 1; frame <= frames; ++frame) {
            autoplay::ApplyEvents(
                player.EventsFor(frame), engine.Pointer(),
                {static_cast<float>(config.width), static_cast<float>(config.height)});
            session.Step(e2e::kFrameTime);
            if (frame != killAt)
                continue;
            const GameManager* game = GameManager::ExistingInstance();
            Character* animal = game ? game->CurrentCharacter() : nullptr;
            EXPECT_TRUE(animal && !animal->IsKilled()) << "no animal to kill at frame " << killAt;
            if (animal && !animal->IsKilled())
                animal->Squished();
        }
        report = nlohmann::json::parse(gatehop::BuildReport(session, gatehop::FrameTimes{}));
        report["picture"] = PictureOf(engine, config.width, config.height);
        session.Quit();
    }
    return e2e::WithoutFrameTimes(std::move(report));
}

// The same run in a fresh process of the executable.
nlohmann::json PlayInFreshProcess(int frames) {
    testing_support::TempDir dir;
    const auto reportFile = dir.Path() / "report.json";
    const e2e::RunResult run =
        e2e::RunGatehop("--headless --autoplay --seed " + std::to_string(kSeed) + " --frames " +
                        std::to_string(frames) + " --data-dir " + e2e::Quoted(dir.Path() / "data") +
                        " --report " + e2e::Quoted(reportFile));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return e2e::WithoutFrameTimes(e2e::ReadJson(reportFile));
}

class RepeatedSessionTest : public ::testing::Test {
protected:
    e2e::ErrorWatch errors;
};

TEST_F(RepeatedSessionTest, SessionsInARowPlayAsAFreshProcessDoes) {
    const nlohmann::json fresh = PlayInFreshProcess(kFrames);
    ASSERT_TRUE(fresh.is_object() && fresh["stateHash"].is_string()) << fresh.dump(2);
    ASSERT_GE(fresh["landings"].get<int>(), 3) << "the run plays";

    nlohmann::json first = PlayInProcess(kFrames);
    const nlohmann::json second = PlayInProcess(kFrames);
    EXPECT_EQ(second, first) << "the second session of the process";
    first.erase("picture");
    EXPECT_EQ(first, fresh) << "the first session of the process";
}

TEST_F(RepeatedSessionTest, ASessionAfterOneThatDiedAndCompletedLevelsPlaysAlike) {
    const nlohmann::json first = PlayInProcess(kFrames);
    // A longer session that loses a life and finishes levels, so everything a death and a
    // level's end touch has been through its paces before the next one starts.
    const nlohmann::json eventful = PlayInProcess(6000, 1500);
    ASSERT_GE(eventful["deaths"].get<int>(), 1) << eventful.dump(2);
    ASSERT_GE(eventful["levelsCompleted"].get<int>(), 2) << eventful.dump(2);
    const nlohmann::json after = PlayInProcess(kFrames);
    EXPECT_EQ(after, first) << "the session after the eventful one";
    // And the eventful one itself plays alike when repeated after all that.
    EXPECT_EQ(PlayInProcess(6000, 1500), eventful) << "the eventful session repeated";
}

}  // namespace
