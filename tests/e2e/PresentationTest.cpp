// The game's presentation end to end: the shipped boot scene played headless
// through the pointer, with music layers measured on the offline output, the
// camera, stars and level bar read from the live scene, and screenshots of
// three moments drawn by the real renderer and checked by their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Report.h"
#include "e2e/SessionSteps.h"
#include "game/core-gameplay/CameraController.h"
#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/IntensityManager.h"
#include "game/core-gameplay/LevelUi.h"
#include "game/core-gameplay/StartScreen.h"
#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/AudioManager.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/palettes/ProjectPaletteManager.h"
#include "game/framework/ui/ScreenManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/AudioSource.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Assets.h"
#include "host/platform/PointerInput.h"
#include "host/render/Camera.h"
#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"
#include "host/render/Material.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "support/TestSupport.h"

namespace {

using Channels = ProjectAudioChannels;

constexpr int kSecond = 60;

// Where the screenshots go: beside the executable in the build folder.
std::filesystem::path ShotDir() {
    auto dir = std::filesystem::path(GATEHOP_BINARY_PATH).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

bool Near(host::Pixel p, host::Color c, int tolerance) {
    auto channel = [&](uint8_t v, float f) {
        return std::abs(static_cast<int>(v) - static_cast<int>(std::lround(f * 255))) <= tolerance;
    };
    return channel(p.r, c.r) && channel(p.g, c.g) && channel(p.b, c.b);
}

// A drawn frame of the game, kept for its pixels.
struct Shot {
    std::unique_ptr<host::HeadlessSurface> surface;

    // Share of the pixels of rows [top, bottom) (from the top) near `colour`.
    float ShareNear(int top, int bottom, host::Color colour, int tolerance = 12) const {
        int near = 0, all = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = 0; x < surface->Width(); x += 2, ++all)
                near += Near(surface->At(x, y), colour, tolerance) ? 1 : 0;
        return all ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
    }
    // Pixels of rows [top, bottom) brighter than `level` on every channel (white text).
    int BrightPixels(int top, int bottom, int level = 225) const {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < surface->Width(); ++x) {
                host::Pixel p = surface->At(x, y);
                if (p.r > level && p.g > level && p.b > level)
                    ++count;
            }
        return count;
    }
};

class PresentationTest : public ::testing::Test {
protected:
    void Boot(std::optional<int> startLevel = std::nullopt) {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        config.startLevel = startLevel;
        config.audioKeepSeconds = 4;
        config.audioMetering = true;  // the tests read group levels
        session = std::make_unique<gatehop::GameSession>(config);
        GameplayEvents::LandedEvent.Subscribe(this, &PresentationTest::OnLanded);
        GameplayEvents::LevelComplete.Subscribe(this, &PresentationTest::OnLevelComplete);
        GameplayEvents::RestartedGame.Subscribe(this, &PresentationTest::OnRestarted);
        subscribed = true;
        ASSERT_TRUE(RunUntil([&] { return NextOpenGate() != nullptr && Animal(); }, 30))
            << "no gate opened after the boot";
    }
    void TearDown() override {
        if (subscribed) {
            GameplayEvents::LandedEvent.Unsubscribe(this, &PresentationTest::OnLanded);
            GameplayEvents::LevelComplete.Unsubscribe(this, &PresentationTest::OnLevelComplete);
            GameplayEvents::RestartedGame.Unsubscribe(this, &PresentationTest::OnRestarted);
        }
        session.reset();
        errors.Check();
    }

    host::Engine& Engine() { return session->GetEngine(); }
    GameManager& Game() { return *GameManager::ExistingInstance(); }
    Character* Animal() { return Game().CurrentCharacter(); }
    float AnimalY() { return Animal()->GetTransform().Position().y; }
    host::Camera& MainCamera() { return *host::Camera::Main(); }
    IntensityManager& Intensity() { return *Engine().FindObjectOfType<IntensityManager>(); }
    float StarAlpha() {
        return host::Assets::Load<host::Material>("materials/Stars")->GetColor().a;
    }
    host::Color PaletteColour() {
        const int32_t level = OBGameplay::GameProgressManager::CurrentLevel();
        return ProjectPaletteManager::ExistingInstance()->GetPalette(level)->backgroundColour;
    }
    OBAudio::AudioManager& Audio() { return *OBCore::Bootstrap::Instance()->GetAudioManager(); }
    float Volume(int channel) { return Audio().GetAudioSourceForChannel(channel)->Volume(); }
    // RMS a channel's mixer group puts out over the next `frames` frames.
    float GroupRms(int channel, int frames) {
        host::AudioMixerGroup& group = *Audio().GetChannel(channel)->GetAudioMixerGroup();
        group.Meter().Reset();
        Frames(frames);
        return group.Meter().Rms();
    }
    std::string TopScreen() {
        const auto& paths =
            OBUserInterface::ScreenManager::ExistingInstance()->GetScreenStackPaths();
        return paths.empty() ? "" : paths.back();
    }

    void Frames(int n) { e2e::StepFrames(*session, n); }
    bool RunUntil(const std::function<bool()>& done, int limit) {
        return e2e::StepUntil(*session, done, limit);
    }
    void Press() { Engine().Pointer().Press(e2e::kScreenCentre); }
    void Release() { Engine().Pointer().Release(e2e::kScreenCentre); }
    void Tap() {
        Press();
        Release();
        Frames(1);
    }

    Gate* NextOpenGate() {
        Gate* best = nullptr;
        const float above = Animal() ? AnimalY() + 0.1f : -1e9f;
        for (Gate* g : Engine().FindObjectsOfType<Gate>()) {
            const float y = g->GetTransform().Position().y;
            if (!g->Closed() && y > above && (!best || y < best->GetTransform().Position().y))
                best = g;
        }
        return best;
    }
    // Held frames that lift the animal by `rise` plus a margin (launch speed
    // 15 units/s on the first held frame, 22.67 units/s more per held second,
    // rise v^2 / 110).
    static int HoldFrames(float rise) {
        const float v = std::sqrt(110.0f * (rise + 0.8f));
        return std::max(1, static_cast<int>(std::ceil((v - 15.0f) / 22.666666f * 60.0f)) + 1);
    }
    // Jumps onto the next open gate above and waits for the landing.
    bool ClimbToNextGate() {
        const int before = landings;
        Gate* next = NextOpenGate();
        if (!next)
            return false;
        Press();
        Frames(HoldFrames(next->GetTransform().Position().y + 0.7f - AnimalY()));
        Release();
        const float gateY = next->GetTransform().Position().y, fromY = AnimalY();
        const bool ok =
            RunUntil([&] { return landings > before || Animal()->IsKilled(); }, 3 * kSecond) &&
            landings == before + 1;
        if (!ok)
            ADD_FAILURE() << "no landing: gate at " << gateY << ", jumped from " << fromY
                          << ", now at " << AnimalY() << (Animal()->IsKilled() ? ", killed" : "");
        return ok;
    }
    // Plays the starter level gate by gate (its chunks have no hazards).
    bool PlayLevel() {
        const int before = levelCompletes;
        for (int jump = 0; jump < 8 && levelCompletes == before; ++jump) {
            if (!ClimbToNextGate())
                return false;
            Frames(20);  // the next gate opens and the level ahead is built
        }
        return levelCompletes == before + 1;
    }
    // Completes the level being played through the game flow's own entry
    // (what the landing on its last gate calls), for levels whose hazards
    // this simple climber cannot time.
    bool FinishLevel() {
        const int before = levelCompletes;
        Game().LevelComplete();
        return RunUntil([&] { return levelCompletes == before + 1; }, kSecond);
    }
    // Kills the animal, waits for the game-over screen and taps it.
    void DieAndRetry() {
        Animal()->Squished();
        ASSERT_TRUE(
            RunUntil([&] { return TopScreen() == "Prefabs/Screens/GameOverScreen"; }, 2 * kSecond));
        Frames(30);  // the intro plays
        Tap();
        ASSERT_TRUE(RunUntil([&] { return restarts > 0; }, 2 * kSecond)) << "no restart";
    }

    LevelUi& Bar() { return *Engine().FindObjectOfType<LevelUi>(); }
    host::GameObject& BarPart(const std::string& path) {
        return Bar().GetTransform().Find(path)->GetGameObject();
    }
    float BarFill() {
        return BarPart("LevelBar/Track/Fill").GetComponent<host::Image>()->FillAmount();
    }

    Shot Screenshot(const std::string& name) {
        Shot shot{std::make_unique<host::HeadlessSurface>(session->Width(), session->Height())};
        host::FrameRenderer renderer(shot.surface->Renderer());
        renderer.Render(Engine(), session->Width(), session->Height());
        std::string error;
        EXPECT_TRUE(shot.surface->SavePng(ShotDir() / name, &error)) << error;
        return shot;
    }

    void OnLanded(Gate*) { ++landings; }
    void OnLevelComplete() { ++levelCompletes; }
    // Runs after the camera's own handler (subscribed at boot): what the
    // restart left in that very frame.
    void OnRestarted() {
        ++restarts;
        if (auto* camera = host::Camera::Main()) {
            cameraAtRestart = camera->GetTransform().Position();
            if (auto* controller = camera->GetGameObject().GetComponent<CameraController>())
                cameraStart = controller->InitialPosition();
        }
        starsAtRestart = StarAlpha();
    }

    e2e::ErrorWatch errors;  // first, so that it outlives the session
    testing_support::TempDir dir;
    std::unique_ptr<gatehop::GameSession> session;
    bool subscribed = false;
    int landings = 0, levelCompletes = 0, restarts = 0;
    host::Vector3 cameraAtRestart, cameraStart;
    float starsAtRestart = -1;
};

TEST_F(PresentationTest, TheFirstPressLiftsIntensityAndFadesInTheSecondLayer) {
    Boot();
    EXPECT_EQ(Intensity().IntensityLevel(), 0);
    EXPECT_EQ(GroupRms(Channels::CHANNEL_MUSIC2, 10), 0.0f) << "the second layer waits for a touch";
    EXPECT_GT(GroupRms(Channels::CHANNEL_MUSIC, kSecond), 0.01f);

    Press();
    Frames(1);
    EXPECT_EQ(Intensity().IntensityLevel(), 1);
    Release();
    Frames(3 * kSecond);
    EXPECT_EQ(Intensity().IntensityLevel(), 1) << "the release changes nothing";
    EXPECT_NEAR(Volume(Channels::CHANNEL_MUSIC2), 0.2f, 1e-3f);
    EXPECT_GT(GroupRms(Channels::CHANNEL_MUSIC2, kSecond / 2), 0.001f);
    EXPECT_EQ(GroupRms(Channels::CHANNEL_MUSIC3, 10), 0.0f);

    gatehop::FrameTimes times;
    const std::string report = gatehop::BuildReport(*session, times);
    EXPECT_NE(report.find("\"intensity\": 1"), std::string::npos) << report;
}

TEST_F(PresentationTest, LevelsRaiseIntensityAndStarsAndARestartPutsEverythingBack) {
    Boot();
    const host::Vector3 start = MainCamera().GetTransform().Position();
    ASSERT_TRUE(PlayLevel()) << "level 1 was not completed";
    EXPECT_EQ(Intensity().IntensityLevel(), 2);
    EXPECT_GT(MainCamera().GetTransform().Position().y, start.y + 10) << "the camera climbed";
    Frames(3 * kSecond);
    EXPECT_NEAR(StarAlpha(), 0.2f, 0.02f);
    // The backdrop fades over a second to the colour of the level just begun.
    const host::Color before = MainCamera().BackgroundColor();
    ASSERT_TRUE(FinishLevel());
    EXPECT_EQ(Intensity().IntensityLevel(), 3);
    const host::Color after = PaletteColour();
    ASSERT_NE(before, after);
    Frames(kSecond / 2 - 1);
    EXPECT_NEAR(MainCamera().BackgroundColor().r, (before.r + after.r) / 2, 0.01f) << "halfway";
    Frames(kSecond / 2 + 1);
    EXPECT_EQ(MainCamera().BackgroundColor(), after);
    Frames(2 * kSecond);
    EXPECT_NEAR(StarAlpha(), 0.4f, 0.02f);
    ASSERT_TRUE(FinishLevel());
    EXPECT_EQ(Intensity().IntensityLevel(), 4);
    ASSERT_TRUE(FinishLevel());
    EXPECT_EQ(Intensity().IntensityLevel(), 4) << "four is the top";
    Frames(3 * kSecond + 5);  // the layers' 3 s fades, the stars' 2 s one
    EXPECT_NEAR(StarAlpha(), 0.6f, 0.02f);
    EXPECT_NEAR(Volume(Channels::CHANNEL_MUSIC3), 0.7f, 1e-3f);
    EXPECT_NEAR(Volume(Channels::CHANNEL_MUSIC2), 0.6f, 1e-3f);

    DieAndRetry();
    EXPECT_EQ(Intensity().IntensityLevel(), 0);
    EXPECT_EQ(cameraAtRestart, cameraStart) << "the camera is back in the restart's frame";
    EXPECT_EQ(cameraStart, start);
    EXPECT_EQ(starsAtRestart, 0.0f) << "the stars hide at once";
    Frames(kSecond / 2);  // past the third layer's 0.4 s fade
    EXPECT_NEAR(Volume(Channels::CHANNEL_MUSIC3), 0.0f, 1e-3f);
    Frames(kSecond / 2);  // past the second layer's 0.8 s fade
    EXPECT_NEAR(Volume(Channels::CHANNEL_MUSIC2), 0.0f, 1e-3f);
    EXPECT_NEAR(Volume(Channels::CHANNEL_MUSIC), 1.0f, 1e-3f);
    EXPECT_EQ(MainCamera().GetTransform().Position(), start);
    EXPECT_EQ(TopScreen(), "Prefabs/Screens/StartScreen");
}

TEST_F(PresentationTest, LevelTenShowsItsNumberAndTheBarOfAFiveGateLevel) {
    Boot(9);
    ASSERT_EQ(Game().GateCount(), 5);
    auto* start = Engine().FindObjectOfType<StartScreen>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(
        start->GetTransform().Find("Title")->GetGameObject().GetComponent<host::Text>()->GetText(),
        "Level 10");

    ASSERT_TRUE(ClimbToNextGate());
    ASSERT_EQ(TopScreen(), "Prefabs/Screens/GameScreen");
    EXPECT_EQ(BarPart("LevelBar/LevelA/Number").GetComponent<host::Text>()->GetText(), "10");
    EXPECT_EQ(BarPart("LevelBar/LevelB/Number").GetComponent<host::Text>()->GetText(), "11");
    EXPECT_EQ(BarPart("LevelBar/Track/Pips").GetTransform().ChildCount(), 4);
    host::GameObject& hint = BarPart("Hint");
    EXPECT_FALSE(hint.ActiveSelf()) << "the first release hides the hint";
    Frames(kSecond);
    EXPECT_FLOAT_EQ(BarFill(), 0.2f);

    // The second landing eases the bar from 0.2 to 0.4 over 0.3 s. It is
    // raised on the hub as the animal raises it (the second chunk of this
    // level may hold a hazard the simple climber cannot time).
    std::vector<float> fills;
    Gate* next = NextOpenGate();
    ASSERT_NE(next, nullptr);
    GameplayEvents::SendLandedEvent(next);
    EXPECT_EQ(Game().CurrentGate(), 2);
    for (int i = 0; i < 20; ++i) {
        fills.push_back(BarFill());
        Frames(1);
    }
    // The fill starts in the landing's own frame, one frame's worth along.
    EXPECT_NEAR(fills.front(), 0.2f + 0.2f / 18.0f, 1e-4f);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_LT(fills[15], 0.4f) << "still easing a quarter second in";
    EXPECT_FLOAT_EQ(fills.back(), 0.4f);
    EXPECT_FALSE(hint.ActiveSelf()) << "the hint stays hidden";
}

// Three moments of play drawn headless: the palette's colour fills the
// backdrop and the screens' texts are drawn where their templates put them.
TEST_F(PresentationTest, ScreenshotsShowThePaletteAndTheScreensTexts) {
    Boot();
    Frames(10);
    const host::Color background = PaletteColour();
    EXPECT_EQ(MainCamera().BackgroundColor(), background);

    Shot start = Screenshot("start-screen.png");
    EXPECT_GT(start.ShareNear(500, 700, background), 0.5f) << "the backdrop shows the palette";
    EXPECT_GT(start.BrightPixels(230, 370), 1500) << "the level title";
    // The hint pulses between 70 % and full opacity.
    EXPECT_GT(start.BrightPixels(800, 880, 150), 800) << "the tap-to-play hint";

    Press();
    Frames(35);
    ASSERT_EQ(TopScreen(), "Prefabs/Screens/GameScreen");
    Shot jump = Screenshot("mid-jump.png");
    EXPECT_GT(jump.ShareNear(500, 700, background), 0.4f);
    EXPECT_GT(jump.BrightPixels(1140, 1255), 1500) << "the hold-and-release hint";
    EXPECT_GT(jump.BrightPixels(70, 154, 200), 300) << "the level bar";
    Release();
    Frames(1);

    ASSERT_TRUE(RunUntil([&] { return landings > 0 || Animal()->IsKilled(); }, 3 * kSecond));
    Frames(30);
    Animal()->Squished();
    ASSERT_TRUE(RunUntil([&] { return TopScreen() == "Prefabs/Screens/GameOverScreen"; }, kSecond));
    Frames(kSecond);
    Shot over = Screenshot("game-over.png");
    // The dimming layer lies over the palette's colour at three quarters.
    const host::Color dim{0.08f, 0.05f, 0.12f};
    const host::Color dimmed = host::Color::Lerp(background, dim, 0.75f);
    EXPECT_GT(over.ShareNear(20, 60, dimmed), 0.5f) << "the dimmed backdrop";
    int red = 0;
    for (int y = 390; y < 550; ++y)
        for (int x = 0; x < over.surface->Width(); ++x) {
            host::Pixel p = over.surface->At(x, y);
            red += p.r > 200 && p.g < 140 && p.b < 140 ? 1 : 0;
        }
    EXPECT_GT(red, 1500) << "the game-over message";
    EXPECT_GT(over.BrightPixels(845, 935), 800) << "the tap-to-retry line";

    // One tap restarts once and brings the start screen back.
    Tap();
    ASSERT_TRUE(RunUntil([&] { return TopScreen() == "Prefabs/Screens/StartScreen"; }, kSecond));
    Frames(kSecond);
    EXPECT_EQ(restarts, 1);
}

}  // namespace
