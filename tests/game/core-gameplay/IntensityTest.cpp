// Music intensity: the three layers on the booted game's offline audio output
// (base alone at start, the second layer on the first touch, the extra layers
// over completed levels, back to the base on a restart), the star fade, and
// the listeners that show their objects from a given intensity up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "game/core-gameplay/CoreGameplayTypes.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/IntensityManager.h"
#include "game/core-gameplay/ItensityListener.h"
#include "game/core-gameplay/TouchArea.h"
#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/AudioManager.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/framework/boot/Bootstrap.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/AudioSource.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/data/SceneFile.h"
#include "host/render/Material.h"
#include "support/TestSupport.h"

namespace {

using P = ProjectAudioChannels;
using Press = TouchArea::PressType;

// The lowest RMS that counts as an audible layer; silent layers are compared with exactly 0
// instead.
constexpr float kHeard = 0.01f;
// A layer at a fifth of its level is quiet but there.
constexpr float kSoft = 0.002f;
// Frames of 1/60 s.
constexpr int kSecond = 60;

// Shared by the tests of this file, and emptied by the RecordsIntensity constructor, so a test
// starts with an empty list.
std::vector<int32_t> g_raised;
struct IntensityRecorder {
    void OnChanged(int32_t level) { g_raised.push_back(level); }
};

// Records every IntensityChanged raise of a test.
class RecordsIntensity {
protected:
    // As a base class this subscribes before the fixture's SetUp or Build makes a manager, so
    // raises from the manager's own start are recorded too.
    RecordsIntensity() {
        g_raised.clear();
        GameplayEvents::IntensityChanged.Subscribe(&recorder, &IntensityRecorder::OnChanged);
    }
    // Runs after the fixture's own members are destroyed, so the recorder is still valid for a
    // raise made while the session or engine shuts down.
    ~RecordsIntensity() {
        GameplayEvents::IntensityChanged.Unsubscribe(&recorder, &IntensityRecorder::OnChanged);
    }
    IntensityRecorder recorder;
};

// The game booted with its audio mixed offline; the boot's systems hold the
// intensity manager, given a star field here.
class IntensitySessionTest : public ::testing::Test, public RecordsIntensity {
protected:
    void SetUp() override {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        config.audioKeepSeconds = 10;
        config.audioMetering = true;  // the tests read group levels
        session = std::make_unique<gatehop::GameSession>(config);
        Frames(1);
        manager = session->GetEngine().FindObjectOfType<IntensityManager>();
        ASSERT_NE(manager, nullptr) << "the boot scene's systems start the music";
        ASSERT_NE(Audio(), nullptr);
        manager->SetStarsMaterial(stars);
        // Drops what the boot raised, so the tests on this fixture list only the changes they
        // cause themselves.
        g_raised.clear();
    }

    // Null when there is no boot instance; SetUp asserts on it once, and Source and GroupRms then
    // use the result unchecked.
    OBAudio::AudioManager* Audio() const {
        auto* boot = OBCore::Bootstrap::Instance();
        return boot ? boot->GetAudioManager() : nullptr;
    }
    host::AudioSource& Source(int channel) const {
        return *Audio()->GetAudioSourceForChannel(channel);
    }
    float Volume(int channel) const { return Source(channel).Volume(); }
    // RMS a channel's mixer group put out over the next `frames` frames.
    float GroupRms(int channel, int frames) {
        host::AudioMixerGroup& group = *Audio()->GetChannel(channel)->GetAudioMixerGroup();
        // The meter is reset first, so the value covers just the frames run here. Measuring moves
        // the game on by that many frames, which matters where a test also counts the frames of a
        // fade.
        group.Meter().Reset();
        Frames(frames);
        return group.Meter().Rms();
    }
    void Frames(int n) { testing_support::RunFrames(session->GetEngine(), n); }
    float StarAlpha() const { return stars->GetColor().a; }
    // Presses and lets the second layer settle.
    void StartPlaying() {
        TouchArea::SendInputEvent(Press::DOWN);
        TouchArea::SendInputEvent(Press::UP);
        // Four seconds outlast the second layer's 3 s fade.
        Frames(4 * kSecond);
    }
    void CompleteLevel() {
        GameplayEvents::SendLevelCompleteEvent();
        Frames(4 * kSecond);
    }

    // Declared before the session and so destroyed after it: the data directory is still there
    // while the game shuts down.
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
    IntensityManager* manager = nullptr;
    std::shared_ptr<host::Material> stars =
        std::make_shared<host::Material>(host::Color(0.9f, 0.8f, 1.0f, 0.0f));
};

TEST_F(IntensitySessionTest, BootPlaysTheBaseLayerAloneWithTheOthersInStep) {
    EXPECT_EQ(manager->IntensityLevel(), 0);
    EXPECT_GT(GroupRms(P::CHANNEL_MUSIC, kSecond), kHeard);
    EXPECT_EQ(GroupRms(P::CHANNEL_MUSIC2, 10), 0.0f);
    EXPECT_EQ(GroupRms(P::CHANNEL_MUSIC3, 10), 0.0f);
    for (int channel : {P::CHANNEL_MUSIC, P::CHANNEL_MUSIC2, P::CHANNEL_MUSIC3}) {
        EXPECT_TRUE(Source(channel).IsPlaying()) << "channel " << channel;
        EXPECT_TRUE(Source(channel).Loop()) << "channel " << channel;
    }
    // The silent layers run at the same playing time as the base, so fading one in later needs no
    // start or seek to fit the music.
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_MUSIC2).Time(), Source(P::CHANNEL_MUSIC).Time());
    EXPECT_FLOAT_EQ(Source(P::CHANNEL_MUSIC3).Time(), Source(P::CHANNEL_MUSIC).Time());
}

TEST_F(IntensitySessionTest, FirstPressBringsInTheSecondLayerSoftlyAndTheReleaseDoesNothing) {
    TouchArea::SendInputEvent(Press::DOWN);
    EXPECT_EQ(manager->IntensityLevel(), 1);
    TouchArea::SendInputEvent(Press::UP);
    EXPECT_EQ(g_raised, std::vector<int32_t>{1}) << "the release changes nothing";

    // Half of the 180-frame fade toward 0.2 gives 0.1. The next 100 frames bring the count to 190,
    // past the end, so the volume can then be compared with the target itself.
    Frames(90);  // 1.5 s of a 3 s fade
    EXPECT_NEAR(Volume(P::CHANNEL_MUSIC2), 0.1f, 0.005f);
    Frames(100);
    EXPECT_FLOAT_EQ(Volume(P::CHANNEL_MUSIC2), 0.2f);
    EXPECT_GT(GroupRms(P::CHANNEL_MUSIC2, kSecond), kSoft);
    EXPECT_EQ(GroupRms(P::CHANNEL_MUSIC3, 10), 0.0f) << "the third layer waits for levels";
    EXPECT_FLOAT_EQ(StarAlpha(), 0.0f) << "the first touch leaves the stars hidden";
}

TEST_F(IntensitySessionTest, ALevelCompletedBeforeTheFirstTouchChangesNothing) {
    // At intensity 0 a completed level is no step up: only a touch leads from 0 to 1.
    GameplayEvents::SendLevelCompleteEvent();
    Frames(kSecond);
    EXPECT_EQ(manager->IntensityLevel(), 0);
    EXPECT_TRUE(g_raised.empty());
    EXPECT_EQ(GroupRms(P::CHANNEL_MUSIC2, 10), 0.0f);
}

TEST_F(IntensitySessionTest, CompletedLevelsStepUpToFourAndThenStop) {
    StartPlaying();
    struct Expected {
        int32_t level;
        float music2, music3, stars;
    };
    // After each of five completed levels (a fade of the stars ends just short of its target).
    const Expected steps[] = {
        {2, 0.6f, 0.0f, 0.2f}, {3, 0.6f, 0.3f, 0.4f}, {4, 0.6f, 0.7f, 0.6f},
        {4, 0.6f, 0.7f, 0.6f}, {4, 0.6f, 0.7f, 0.6f},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        CompleteLevel();
        SCOPED_TRACE("completed level " + std::to_string(i + 1));
        EXPECT_EQ(manager->IntensityLevel(), steps[i].level);
        EXPECT_FLOAT_EQ(Volume(P::CHANNEL_MUSIC), 1.0f);
        EXPECT_FLOAT_EQ(Volume(P::CHANNEL_MUSIC2), steps[i].music2);
        EXPECT_FLOAT_EQ(Volume(P::CHANNEL_MUSIC3), steps[i].music3);
        EXPECT_NEAR(StarAlpha(), steps[i].stars, 0.003f);
        // The near check alone would accept a value above the target; this one holds the fade to
        // ending at or below it.
        EXPECT_LE(StarAlpha(), steps[i].stars + 1e-6f);
    }
    // Five levels were completed but only three raised a change after the touch's 1. At the top a
    // completed level announces nothing.
    EXPECT_EQ(g_raised, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_GT(GroupRms(P::CHANNEL_MUSIC3, kSecond), kHeard);
    EXPECT_FLOAT_EQ(stars->GetColor().r, 0.9f) << "only the alpha changes";
    EXPECT_FLOAT_EQ(stars->GetColor().b, 1.0f);
}

TEST_F(IntensitySessionTest, RestartFromFourFadesTheLayersOutAndHidesTheStarsAtOnce) {
    StartPlaying();
    // The touch gives 1 and three levels add one each, which makes 4.
    for (int i = 0; i < 3; ++i)
        CompleteLevel();
    ASSERT_EQ(manager->IntensityLevel(), 4);

    GameplayEvents::SendRestartGameEvent();
    // The intensity and the stars are checked before a frame runs, so both must change inside the
    // raise; only the volumes fade.
    EXPECT_EQ(manager->IntensityLevel(), 0);
    EXPECT_FLOAT_EQ(StarAlpha(), 0.0f);
    Frames(12);  // 0.2 s: the third layer halfway out, the second a quarter (within a frame)
    // The third layer fades from 0.7 over 0.4 s, or 24 frames: after 12 it is at 0.35. The second
    // goes from 0.6 over 48 frames: 0.6 * (1 - 12 / 48) = 0.45. The tolerance is a little over one
    // frame's step.
    EXPECT_NEAR(Volume(P::CHANNEL_MUSIC3), 0.35f, 1.1f * 0.7f / 24);
    EXPECT_NEAR(Volume(P::CHANNEL_MUSIC2), 0.45f, 1.1f * 0.6f / 48);
    // Frame 25 is past the third layer's 24 but well inside the second's 48, so one is silent
    // while the other still sounds. The 24 frames further down reach 49.
    Frames(13);  // past 0.4 s
    EXPECT_FLOAT_EQ(Volume(P::CHANNEL_MUSIC3), 0.0f);
    EXPECT_GT(Volume(P::CHANNEL_MUSIC2), 0.0f);
    Frames(24);  // past 0.8 s
    EXPECT_FLOAT_EQ(Volume(P::CHANNEL_MUSIC2), 0.0f);
    EXPECT_FLOAT_EQ(Volume(P::CHANNEL_MUSIC), 1.0f);
    EXPECT_EQ(GroupRms(P::CHANNEL_MUSIC2, 10), 0.0f);
    EXPECT_EQ(GroupRms(P::CHANNEL_MUSIC3, 10), 0.0f);
    EXPECT_GT(GroupRms(P::CHANNEL_MUSIC, kSecond), kHeard);
    EXPECT_TRUE(Source(P::CHANNEL_MUSIC3).IsPlaying()) << "the layers keep running in step";

    TouchArea::SendInputEvent(Press::DOWN);
    EXPECT_EQ(manager->IntensityLevel(), 1) << "the first touch after a restart lifts it again";
}

// A manager and two listeners built from a scene file on a bare engine (no
// audio service: the music calls do nothing), to follow the levels quickly.
class IntensityRigTest : public ::testing::Test, public RecordsIntensity {
protected:
    // The scene text names its components by type, so the types are registered before Build makes
    // objects from it.
    IntensityRigTest() {
        host::RegisterHostTypes();
        RegisterCoreGameplayTypes();
    }

    // Makes the three objects but runs no frame, so a test can still change the manager before it
    // starts. The roots come in the order of the text: manager, the listener for 0, the listener
    // for 3.
    void Build() {
        prototype = host::SceneFiles::Read("scenes/IntensityRig.json", R"({"objects": [
            {"name": "Systems", "components": [{"type": "IntensityManager"}]},
            {"name": "Always", "components": [{"type": "ItensityListener", "fields": {"m_intensities": 0}}]},
            {"name": "Third", "components": [{"type": "ItensityListener", "fields": {"m_intensities": 3}}]}
        ]})");
        ASSERT_NE(prototype, nullptr);
        roots = host::SceneFiles::Instantiate(*prototype, *engine.CreateScene("Rig"));
        ASSERT_EQ(roots.size(), 3u);
        manager = roots[0]->GetComponent<IntensityManager>();
        ASSERT_NE(manager, nullptr);
        manager->SetStarsMaterial(stars);
    }
    void Frames(int n) { testing_support::RunFrames(engine, n); }
    float StarAlpha() const { return stars->GetColor().a; }

    host::Engine engine;
    std::unique_ptr<host::FilePrototype> prototype;
    std::vector<host::GameObject*> roots;
    IntensityManager* manager = nullptr;
    // Starts fully visible, unlike the material of the session tests, so that hiding the stars at
    // the start is a change that can be seen.
    std::shared_ptr<host::Material> stars =
        std::make_shared<host::Material>(host::Color(0.2f, 0.4f, 0.6f, 1.0f));
};

TEST_F(IntensityRigTest, StartHidesTheStarsAndAnnouncesZero) {
    Build();
    EXPECT_FLOAT_EQ(StarAlpha(), 1.0f) << "until the manager starts";
    Frames(1);
    EXPECT_FLOAT_EQ(StarAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(stars->GetColor().g, 0.4f);
    EXPECT_EQ(g_raised, std::vector<int32_t>{0});
}

TEST_F(IntensityRigTest, ListenersShowTheirObjectFromTheirIntensityUp) {
    Build();
    host::GameObject* always = roots[1];
    host::GameObject* third = roots[2];
    Frames(1);
    EXPECT_TRUE(always->ActiveSelf()) << "shown from the manager's start on";
    EXPECT_FALSE(third->ActiveSelf());

    // The touch gives 1 and the completed level 2, one short of what the second listener waits
    // for.
    TouchArea::SendInputEvent(Press::DOWN);
    GameplayEvents::SendLevelCompleteEvent();
    EXPECT_EQ(manager->IntensityLevel(), 2);
    EXPECT_FALSE(third->ActiveSelf());
    GameplayEvents::SendLevelCompleteEvent();  // the third step of a run
    // The object was inactive when the event came, so a listener has to stay subscribed while
    // hidden or it could never show itself again.
    EXPECT_TRUE(third->ActiveSelf()) << "a hidden listener still hears the rise";
    GameplayEvents::SendRestartGameEvent();
    EXPECT_FALSE(third->ActiveSelf());
    EXPECT_TRUE(always->ActiveSelf());
}

TEST_F(IntensityRigTest, StarFadeRunsTwoSecondsAndEndsJustShortOfItsTarget) {
    Build();
    Frames(1);
    TouchArea::SendInputEvent(Press::DOWN);
    GameplayEvents::SendLevelCompleteEvent();  // intensity 2: stars toward 0.2
    EXPECT_FLOAT_EQ(StarAlpha(), 0.0f) << "the first frame of the fade writes the start";
    // One second is half of the fade from 0 to 0.2, hence 0.1. The 65 frames that follow make 125,
    // past the fade's 120.
    Frames(kSecond);
    EXPECT_NEAR(StarAlpha(), 0.1f, 0.002f);
    Frames(kSecond + 5);
    const float last = StarAlpha();
    EXPECT_NEAR(last, 0.2f, 0.003f);
    EXPECT_LE(last, 0.2f + 1e-6f);
    Frames(kSecond);
    // Compares with the last value seen, not with 0.2, because the fade stops slightly below its
    // target and must stay there.
    EXPECT_FLOAT_EQ(StarAlpha(), last) << "the fade has finished";
    EXPECT_FLOAT_EQ(stars->GetColor().r, 0.2f);
    EXPECT_FLOAT_EQ(stars->GetColor().b, 0.6f);
}

TEST_F(IntensityRigTest, ARestartDuringAStarFadeKeepsTheStarsHidden) {
    Build();
    Frames(1);
    TouchArea::SendInputEvent(Press::DOWN);
    GameplayEvents::SendLevelCompleteEvent();
    GameplayEvents::SendLevelCompleteEvent();  // fading toward 0.4
    Frames(30);
    // Makes sure the fade is really under way; otherwise the restart would have nothing to cancel
    // and the checks below would prove little.
    ASSERT_GT(StarAlpha(), 0.05f);
    GameplayEvents::SendRestartGameEvent();
    EXPECT_FLOAT_EQ(StarAlpha(), 0.0f);
    // Longer than a whole 2 s fade, so an old fade that kept running would have written its alpha
    // by now.
    Frames(3 * kSecond);
    EXPECT_FLOAT_EQ(StarAlpha(), 0.0f) << "the old fade must not bring the stars back";
}

TEST_F(IntensityRigTest, WorksWithoutAStarField) {
    Build();
    // Taken away before the first frame, so the manager's start, the fades and the level steps all
    // run without a material.
    manager->SetStarsMaterial(nullptr);
    Frames(1);
    TouchArea::SendInputEvent(Press::DOWN);
    for (int i = 0; i < 3; ++i)
        GameplayEvents::SendLevelCompleteEvent();
    Frames(3 * kSecond);
    EXPECT_EQ(manager->IntensityLevel(), 4);
    // The list begins with 0 because this fixture does not clear what the manager announced at its
    // start.
    EXPECT_EQ(g_raised, (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(IntensityRigTest, AnIntensityOutsideTheStepsIsLoggedAndIgnored) {
    Build();
    Frames(1);
    g_raised.clear();
    // The values just outside the valid range of 0 to 4. A new capture for each keeps the count at
    // one message per value.
    for (int32_t bad : {-1, 5}) {
        host::LogCapture log;
        manager->SetIntensity(bad);
        EXPECT_EQ(log.Count(host::LogLevel::Error, "intensity " + std::to_string(bad)), 1);
    }
    EXPECT_EQ(manager->IntensityLevel(), 0);
    EXPECT_TRUE(g_raised.empty());
}

TEST_F(IntensityRigTest, DestroyedManagerAndListenersLeaveTheEvents) {
    // The counts are taken before Build and compared as differences, since other handlers may be
    // there already; the test's own recorder is one on IntensityChanged.
    const int input = TouchArea::Input.Count();
    const int changed = GameplayEvents::IntensityChanged.Count();
    const int completed = GameplayEvents::LevelComplete.Count();
    const int restarted = GameplayEvents::RestartedGame.Count();
    Build();
    EXPECT_EQ(TouchArea::Input.Count(), input + 1);
    // One for each of the two listeners; the manager raises this event and does not subscribe to
    // it.
    EXPECT_EQ(GameplayEvents::IntensityChanged.Count(), changed + 2);
    for (host::GameObject* root : roots)
        engine.Destroy(root);
    // The counts are read after a frame has run, which gives the destroyed objects time to go and
    // take their handlers with them.
    Frames(1);
    EXPECT_EQ(TouchArea::Input.Count(), input);
    EXPECT_EQ(GameplayEvents::IntensityChanged.Count(), changed);
    EXPECT_EQ(GameplayEvents::LevelComplete.Count(), completed);
    EXPECT_EQ(GameplayEvents::RestartedGame.Count(), restarted);
    TouchArea::SendInputEvent(Press::DOWN);  // reaches nobody that is gone
}

// Runs the rig test once per press type, DOWN and UP, as listed at the end of the file.
class IntensityPressTest : public IntensityRigTest, public ::testing::WithParamInterface<Press> {};

TEST_P(IntensityPressTest, AnyPressTypeLiftsTheIntensityFromZeroOnly) {
    Build();
    Frames(1);
    // From 0 either press type lifts the intensity, a lone release included. In the session test
    // the release did nothing only because the press before it had already led to 1.
    TouchArea::SendInputEvent(GetParam());
    EXPECT_EQ(manager->IntensityLevel(), 1);
    GameplayEvents::SendLevelCompleteEvent();
    TouchArea::SendInputEvent(GetParam());
    EXPECT_EQ(manager->IntensityLevel(), 2) << "a later touch does not step it back to 1";
}

INSTANTIATE_TEST_SUITE_P(Presses, IntensityPressTest, ::testing::Values(Press::DOWN, Press::UP));

}  // namespace
