// The toolkit showcase end to end: the executable runs the scene headless
// with a scripted swipe and drag. The same script in this process shows the
// swipe's event fired once and the ball pushed the drag's way, and the run's
// state hash equals the executable's; the executable's screenshot shows the
// sign in the swipe's colour, the fired trigger zone, the ball moved, the
// pool's props and the props removed on time; its recorded audio has the
// typewriter's talk blips. The scene's load buttons are refused with an error
// and load nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Picture.h"
#include "RunGatehop.h"
#include "app/GameSession.h"
#include "app/StateHash.h"
#include "e2e/SessionSteps.h"
#include "game/gameplay-toolkit/ToolkitShowcase.h"
#include "game/gameplay-toolkit/input/InfinityControls.h"
#include "game/progression/GameProgressManager.h"
#include "host/audio/AudioMeasure.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/WavFile.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/platform/InputScript.h"
#include "host/platform/PointerInput.h"
#include "host/render/Camera.h"
#include "host/ui/DeviceScreen.h"
#include "host/ui/Text.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kFrames = 300;
constexpr const char* kScene = "Showcase-Toolkit";

// A quick swipe towards the left at frames 60-66 (216 px in 0.1 s), then a
// slow drag towards the right from frame 120, held until frame 240.
constexpr const char* kScript = R"({"events": [
  {"frame": 60, "type": "down", "x": 0.75, "y": 0.45},
  {"frame": 62, "type": "move", "x": 0.65, "y": 0.45},
  {"frame": 64, "type": "move", "x": 0.55, "y": 0.45},
  {"frame": 66, "type": "up", "x": 0.45, "y": 0.45},
  {"frame": 120, "type": "down", "x": 0.3, "y": 0.3},
  {"frame": 135, "type": "move", "x": 0.45, "y": 0.3},
  {"frame": 150, "type": "move", "x": 0.6, "y": 0.3},
  {"frame": 240, "type": "up", "x": 0.6, "y": 0.3}
]})";

using e2e::Picture;
using e2e::Rgb;
constexpr Rgb kBackground{0x1B, 0x1F, 0x3B};
constexpr Rgb kRightSwipe{0xFF, 0x40, 0x40};
constexpr Rgb kZoneFired{0x8A, 0xE6, 0x5C};
constexpr Rgb kBall{0x9B, 0xF6, 0xFF};
constexpr Rgb kToken{0xFF, 0x9F, 0x1C};
constexpr Rgb kSpark{0xC7, 0x7D, 0xFF};

// The showcase booted in this process, fed the script frame by frame as the executable does.
class ShowcaseSession {
public:
    explicit ShowcaseSession(const std::filesystem::path& dataDir) {
        host::DeviceScreen::SetSize(kWidth, kHeight);
        gatehop::SessionConfig config;
        config.dataDir = dataDir;
        config.bootScene = kScene;
        // The executable runs unseeded: start from the same sequence, whatever ran before.
        host::Random::ResetToBuiltInState();
        session = std::make_unique<gatehop::GameSession>(config);
    }
    ~ShowcaseSession() {
        session.reset();
        host::DeviceScreen::Reset();
    }
    host::Engine& Engine() { return session->GetEngine(); }
    // Runs frames up to and including `last`, feeding the script's events.
    void RunTo(int last, const host::InputScript* script) {
        while (Engine().GetTime().frameCount < last) {
            const int frame = static_cast<int>(Engine().GetTime().frameCount + 1);
            if (script)
                script->Apply(frame, Engine().Pointer(), {kWidth, kHeight});
            session->Step(e2e::kFrameTime);
        }
    }
    OBGameplay::ToolkitShowcase* Showcase() {
        return Engine().FindObjectOfType<OBGameplay::ToolkitShowcase>();
    }
    const host::GameObject* Ball() {
        auto* controls = Engine().FindObjectOfType<InfinityControls>();
        return controls ? &controls->GetGameObject() : nullptr;
    }
    // The pixel (top-left origin) where a world point is drawn.
    static host::Vector2 Screen(host::Vector3 world) {
        const host::Vector3 s = host::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, static_cast<float>(kHeight) - s.y};
    }

    std::unique_ptr<gatehop::GameSession> session;
};

host::InputScript Script() {
    std::string error;
    std::optional<host::InputScript> script = host::InputScript::Parse(kScript, "script", &error);
    EXPECT_TRUE(script) << error;
    return script ? *script : host::InputScript{};
}

// Rising edges of the mix's level in windows of 5 ms over [from, to) seconds:
// each blip of the talk sound starts one.
int Blips(const host::WavData& wav, double from, double to) {
    const int64_t window = host::AudioSystem::kSampleRate / 200;
    int blips = 0;
    bool loud = false;
    for (int64_t f = static_cast<int64_t>(from * host::AudioSystem::kSampleRate);
         f + window <= static_cast<int64_t>(to * host::AudioSystem::kSampleRate) &&
         f + window <= wav.Frames();
         f += window) {
        const float rms =
            host::AudioMeasure::Rms(host::AudioMeasure::Frames(wav.samples, f, window));
        if (!loud && rms > 0.02f)
            ++blips;
        if (rms > 0.02f)
            loud = true;
        else if (rms < 0.005f)
            loud = false;
    }
    return blips;
}

class ShowcaseToolkitTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
};

TEST_F(ShowcaseToolkitTest, TheScriptedSwipeAndDragRunTheSameInTheExecutableAndShowOnScreen) {
    const auto input = dir.Path() / "input.json";
    std::ofstream(input) << kScript;
    const auto shot = dir.Path() / "shot.png";
    const auto report = dir.Path() / "report.json";
    const auto wav = dir.Path() / "run.wav";
    const e2e::RunResult r = e2e::RunGatehop(
        std::string("--scene ") + kScene + " --headless --frames " + std::to_string(kFrames) +
        " --data-dir " + e2e::Quoted(dir.Path() / "data") + " --input " + e2e::Quoted(input) +
        " --report " + e2e::Quoted(report) + " --record-audio " + e2e::Quoted(wav) +
        " --screenshot " + e2e::Quoted(shot));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json j = e2e::ReadJson(report);
    ASSERT_TRUE(j.is_object()) << r.output;
    EXPECT_EQ(j["frames"], kFrames);
    EXPECT_EQ(j["loadedScenes"], nlohmann::json::array({kScene}));

    // The same run in this process: what the script did.
    testing_support::TempDir data;
    e2e::ErrorWatch errors;
    const host::InputScript script = Script();
    ShowcaseSession local(data.Path());
    local.RunTo(119, &script);
    OBGameplay::ToolkitShowcase* showcase = local.Showcase();
    ASSERT_TRUE(showcase && local.Ball());
    // The swipe towards the left raised the right event, once.
    EXPECT_EQ(showcase->SwipeCount("right"), 1);
    EXPECT_EQ(showcase->SwipeTotal(), 1);
    const float ballBefore = local.Ball()->GetTransform().Position().x;
    local.RunTo(kFrames, &script);
    EXPECT_EQ(showcase->SwipeTotal(), 1) << "the slow drag is no swipe";
    const float ballAfter = local.Ball()->GetTransform().Position().x;
    EXPECT_GT(ballAfter - ballBefore, 1.0f) << "pushed towards the right, the drag's way";
    EXPECT_EQ(showcase->ZoneCount(), 1) << "the block fell through the trigger zone once";
    EXPECT_GE(showcase->MessagesTyped(), 1);
    // The executable's report is written after its quit handling, and reads
    // the level (which makes its manager) before it hashes the state.
    local.session->Quit();
    OBGameplay::GameProgressManager::CurrentLevel();
    EXPECT_EQ(j["stateHash"], gatehop::StateHash(*local.session)) << "the executable ran the same";

    // The screenshot of the last frame.
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    ASSERT_EQ(picture.Width(), kWidth);
    ASSERT_EQ(picture.Height(), kHeight);
    const float background = picture.Share(kBackground);
    EXPECT_GT(background, 0.5f);
    EXPECT_LT(background, 0.95f);
    // The sign shows the right swipe's colour, the zone the fired colour.
    const host::Vector2 sign = ShowcaseSession::Screen({2.2f, 0, 0});
    EXPECT_GT(
        picture.Count(static_cast<int>(sign.x) - 30, static_cast<int>(sign.y) - 30,
                      static_cast<int>(sign.x) + 30, static_cast<int>(sign.y) + 30, kRightSwipe),
        3000);
    const host::Vector2 zone = ShowcaseSession::Screen({-2.2f, 0.2f, 0});
    EXPECT_GT(
        picture.Count(static_cast<int>(zone.x) - 60, static_cast<int>(zone.y) - 20,
                      static_cast<int>(zone.x) + 60, static_cast<int>(zone.y) + 20, kZoneFired),
        2000);
    // The ball is drawn where this process has it, right of where it started.
    int ballArea = 0;
    const host::Vector2 ball = picture.Centroid(kBall, ballArea);
    EXPECT_GT(ballArea, 1200);
    const host::Vector2 expectedBall =
        ShowcaseSession::Screen(local.Ball()->GetTransform().Position());
    EXPECT_LT((ball - expectedBall).Magnitude(), 4.0f);
    EXPECT_GT(ball.x, ShowcaseSession::Screen({-1.5f, 0, 0}).x + 80) << "right of where it started";
    // Pool props on their row; of the three sparks, the 3-second one is gone at 5 s.
    // One disc on the props' row per prop handed out, each on a slot.
    const int rowY = static_cast<int>(ShowcaseSession::Screen({0, 4.2f, 0}).y);
    std::vector<int> discs;  // x where each run of the props' colour starts
    for (int x = 0; x < kWidth; ++x) {
        if (picture.Near(x, rowY, kToken) && !picture.Near(x - 1, rowY, kToken))
            discs.push_back(x);
    }
    EXPECT_GE(discs.size(), 3u);
    EXPECT_EQ(static_cast<int>(discs.size()), showcase->HandedOut());
    for (int x : discs) {
        bool onSlot = false;
        for (int slot = 0; slot < 5; ++slot) {
            const float centre = ShowcaseSession::Screen({-3.2f + 1.6f * slot, 4.2f, 0}).x;
            onSlot |= std::abs(static_cast<float>(x) - centre) < 40;
        }
        EXPECT_TRUE(onSlot) << x;
    }
    const int sparkY = static_cast<int>(ShowcaseSession::Screen({0, 2.6f, 0}).y);
    for (float x : {-1.6f, 0.0f, 1.6f}) {
        const int px = static_cast<int>(ShowcaseSession::Screen({x, 0, 0}).x);
        const int purple = picture.Count(px - 20, sparkY - 20, px + 20, sparkY + 20, kSpark);
        SCOPED_TRACE(x);
        if (x < 0)
            EXPECT_EQ(purple, 0) << "gone after 3 s";
        else
            EXPECT_GT(purple, 600) << "still there";
    }
    // The typewriter's label has text drawn over the background.
    const int typed = picture.Count(40, 110, 680, 220, kBackground);
    EXPECT_LT(typed, 640 * 110 - 1500) << "text in the typewriter's area";

    // The talk blips: every second letter of the message, typed from the start.
    host::WavData audio;
    std::string error;
    ASSERT_TRUE(host::ReadWav(wav, audio, &error)) << error;
    EXPECT_EQ(audio.Frames(), kFrames * 735);
    // The scene's message is typed in 51 steps (its bold and italic sections
    // come whole), a step every four frames, so it is complete after some
    // 3.4 s and typed again only after the run: a blip on each of the 25
    // even steps, and nothing else sounds.
    EXPECT_EQ(Blips(audio, 0, kFrames / 60.0), 25);
    EXPECT_EQ(Blips(audio, 3.5, kFrames / 60.0), 0) << "silent once the message is complete";
}

TEST_F(ShowcaseToolkitTest, TheLoadButtonsAreRefusedWithAnErrorAndLoadNothing) {
    e2e::ErrorWatch errors;
    errors.Expect({"LoadSceneByName(\"../resources/Boot\"): refused",
                   "LoadSceneByName(\"Showcase-Missing\"): refused"});
    ShowcaseSession local(dir.Path());
    local.RunTo(10, nullptr);
    const int objects = local.Engine().LiveObjectCount();
    // The buttons sit 90 px above the bottom, 190 px in from each side.
    for (float x : {190.0f, 530.0f}) {
        local.Engine().Pointer().Press({x, 90});
        local.RunTo(static_cast<int>(local.Engine().GetTime().frameCount) + 1, nullptr);
        local.Engine().Pointer().Release({x, 90});
        local.RunTo(static_cast<int>(local.Engine().GetTime().frameCount) + 3, nullptr);
        EXPECT_EQ(local.session->LoadedSceneNames(), std::vector<std::string>{kScene});
        const host::Text* status = nullptr;
        for (host::Text* t : local.Engine().FindObjectsOfType<host::Text>())
            if (t->GetGameObject().GetName() == "Status")
                status = t;
        ASSERT_TRUE(status);
        EXPECT_NE(status->GetText().find("nothing loaded"), std::string::npos) << status->GetText();
    }
    EXPECT_NEAR(local.Engine().LiveObjectCount(), objects, 3) << "no scene's objects came";
    errors.Check();
}

}  // namespace
