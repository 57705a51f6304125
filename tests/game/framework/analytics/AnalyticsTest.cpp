// Analytics start-up: the frame rate from the first frame, the social SDK's
// activations on its completion and on resumes, the gameplay-statistics SDK at
// the first frame, and the boot scene that carries it.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameSession.h"
#include "game/GameModule.h"
#include "game/framework/analytics/Analytics.h"
#include "game/framework/analytics/GameplayStatsSdk.h"
#include "game/framework/analytics/SocialSdk.h"
#include "host/core/Engine.h"
#include "host/core/Time.h"
#include "support/TestSupport.h"

namespace {

using OBGameplay::Analytics;
using OBGameplay::GameplayStatsSdk;
using OBGameplay::SocialSdk;

// Drives the Analytics component against two SDK classes that count their calls in statics. Each
// test therefore starts and ends with both reset, and reads the counters after creating the
// component, running frames or sending pauses.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        SocialSdk::Reset();
        GameplayStatsSdk::Reset();
        engine = std::make_unique<host::Engine>();
    }
    // The engine goes first, so calls made while its objects are torn down are wiped by the resets
    // too.
    ~AnalyticsTest() override {
        engine.reset();
        SocialSdk::Reset();
        GameplayStatsSdk::Reset();
    }
    // Adding the component already starts the social SDK, before a frame runs, so anything that
    // should influence it has to be set before this call.
    Analytics* Create() { return host::GameObject::Create("Analytics")->AddComponent<Analytics>(); }

    std::unique_ptr<host::Engine> engine;
};

TEST_F(AnalyticsTest, FrameRateIsSixtyFromTheFirstFrame) {
    for (int deviceDefault : {30, -1, 120}) {
        // Also overwrites the 60 left by the previous pass, so each new component has to set the
        // rate again.
        engine->GetTime().targetFrameRate = deviceDefault;
        Create();
        EXPECT_EQ(host::Time::TargetFrameRate(), 60) << "before frame 1, default " << deviceDefault;
        testing_support::RunFrames(*engine, 1);
        EXPECT_EQ(host::Time::TargetFrameRate(), 60);
    }
}

TEST_F(AnalyticsTest, CompletedInitialisationActivatesAndStatsStartAtFirstFrame) {
    Create();
    EXPECT_EQ(SocialSdk::InitCalls(), 1);
    EXPECT_EQ(SocialSdk::ActivateAppCalls(), 1);
    EXPECT_EQ(GameplayStatsSdk::InitializeCalls(), 0) << "not before the component starts";
    // Three frames rather than one show that the start happens once and not on every frame.
    testing_support::RunFrames(*engine, 3);
    EXPECT_EQ(GameplayStatsSdk::InitializeCalls(), 1);
    EXPECT_EQ(SocialSdk::ActivateAppCalls(), 1);
}

TEST_F(AnalyticsTest, EachResumeActivatesAndPausesSendNothing) {
    Create();
    testing_support::RunFrames(*engine, 1);
    // The count taken here already includes the activation from initialisation, so the two resumes
    // below must bring it to atStart + 2.
    const int atStart = SocialSdk::ActivateAppCalls();
    engine->SendAppPause(true);
    EXPECT_EQ(SocialSdk::ActivateAppCalls(), atStart);
    engine->SendAppPause(false);
    engine->SendAppPause(true);
    engine->SendAppPause(false);
    EXPECT_EQ(SocialSdk::ActivateAppCalls(), atStart + 2);
}

TEST_F(AnalyticsTest, FailedInitialisationSendsNoActivation) {
    // Must precede Create, which runs the initialisation at once. The attempt is still counted,
    // and the later resume neither retries it nor activates.
    SocialSdk::SetInitialisationFails(true);
    Create();
    testing_support::RunFrames(*engine, 1);
    engine->SendAppPause(true);
    engine->SendAppPause(false);
    EXPECT_EQ(SocialSdk::InitCalls(), 1);
    EXPECT_EQ(SocialSdk::ActivateAppCalls(), 0);
    EXPECT_EQ(GameplayStatsSdk::InitializeCalls(), 1) << "the other service still starts";
}

TEST_F(AnalyticsTest, BootedGameStartsTheServicesOnce) {
    // The session brings its own engine, so the fixture's engine is dropped first.
    engine.reset();
    testing_support::TempDir dir;
    gatehop::SessionConfig config;
    config.dataDir = dir.Path();
    {
        gatehop::GameSession session(config);
        EXPECT_EQ(session.GetEngine().FindObjectsOfType<Analytics>().size(), 1u);
        session.Step(1.0f / 60);
        EXPECT_EQ(SocialSdk::ActivateAppCalls(), 1);
        EXPECT_EQ(GameplayStatsSdk::InitializeCalls(), 1);
        session.Quit();
    }
    // Runs after the inner scope has closed, so the session is already destroyed when the new run
    // starts.
    game::StartNewRun();
}

}  // namespace
