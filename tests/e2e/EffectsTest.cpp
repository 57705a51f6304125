// The particle effects of the jump loop end to end: the same seeded autoplay
// run with effects on and off gives the same report and the same animal
// path, and screenshots of a landing, a death and a level's end show the
// dust, the burst and the fireworks (found as the pixels where the two runs'
// frames differ, since play and everything else in them is the same).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Report.h"
#include "e2e/RunGatehop.h"
#include "e2e/SessionSteps.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/GameManager.h"
#include "game/core-gameplay/GameplayEffects.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/Gate.h"
#include "game/framework/audio/AudioChannel.h"
#include "game/framework/audio/AudioManager.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/framework/boot/Bootstrap.h"
#include "host/audio/AudioMixer.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/render/Camera.h"
#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"
#include "host/render/ParticleSystem.h"
#include "support/TestSupport.h"

namespace {

// Runs the same seeded game twice, effects on and off, and treats the effects-off run as the
// reference. Run steps a session frame by frame, notes landings, level ends and the forced death,
// and has Draw render the requested frames with the animal's screen position. Compare then counts
// and sorts by colour the pixels that differ between two such frames, which only means something
// if both runs reached the same state at the same frame. Other tests compare reports from the
// executable itself, and time the rocket and burst particles against the loudness of the fireworks
// channel.
constexpr int kWidth = 720, kHeight = 1280;

// The folder sits beside the executable rather than in a test's temporary folder, so the pictures
// are still there after the test ends.
std::filesystem::path ShotDir() {
    auto dir = std::filesystem::path(GATEHOP_BINARY_PATH).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

// A moment of a run to draw: `after` frames past the `index`-th time `kind` happened.
enum class Moment { Landing, Death, LevelEnd };
struct ShotRequest {
    Moment kind;
    // Counted from zero and separately for each kind: {Landing, 1, 6} means six frames after the
    // second landing that did not end a level.
    int index;
    int after;
    std::string name;
};

// A drawn frame, with where the animal stood on the screen.
struct Frame {
    // Shared ownership keeps the pixels readable after Run has returned and its session is gone.
    std::shared_ptr<host::HeadlessSurface> surface;
    host::Vector2 animal;  // screen pixels, y from the top
    int frame = 0;
};

// What one seeded autoplay run did.
struct RunRecord {
    nlohmann::json report;
    std::vector<host::Vector3> path;  // the animal's position every 10 frames
    // Keyed by the plain request name in both runs, so matching frames are found under the same
    // key; only the PNG file names differ.
    std::map<std::string, Frame> shots;
    // A particle alive at several samples is counted each time, so only zero against non-zero is
    // meaningful.
    int effectsPlayed = 0;  // particles alive summed over sampled frames
};

class EffectsTest : public ::testing::Test {
protected:
    // Plays `frames` frames of autoplay from seed 7 (killing the animal at `killAt`, once).
    RunRecord Run(bool effects, int frames, int killAt, const std::vector<ShotRequest>& shots) {
        RunRecord record;
        testing_support::TempDir dir;
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        config.effects = effects;
        // Seeded before the session is built, so random draws made while it is being constructed
        // are also the same in both runs.
        host::Random::Seed(7);
        gatehop::GameSession session(config);
        host::Engine& engine = session.GetEngine();
        autoplay::AutoPlayer player(engine);
        std::map<Moment, int> seen;
        // Holds pointers into the caller's request list, which must stay unchanged until Run
        // returns.
        std::vector<std::pair<int, const ShotRequest*>> due;  // frame to draw, request
        auto happened = [&](Moment kind) {
            // The old count is the index of this occurrence, so the first one of a kind matches
            // requests with index 0.
            const int index = seen[kind]++;
            for (const ShotRequest& s : shots) {
                if (s.kind == kind && s.index == index)
                    due.emplace_back(static_cast<int>(engine.GetTime().frameCount) + s.after, &s);
            }
        };
        // The handler captures the locals above by reference; the scoped subscription is declared
        // after them and so ends before they do. A landing reported without a gate counts as an
        // ordinary landing.
        host::Subscription landed = GameplayEvents::LandedEvent.SubscribeScoped([&](Gate* gate) {
            happened(gate && gate->IsEndOfLevel() ? Moment::LevelEnd : Moment::Landing);
        });
        bool killed = false;
        for (int frame = 1; frame <= frames; ++frame) {
            autoplay::ApplyEvents(player.EventsFor(frame), engine.Pointer(), {kWidth, kHeight});
            session.Step(e2e::kFrameTime);
            Character* animal = GameManager::ExistingInstance()
                                    ? GameManager::ExistingInstance()->CurrentCharacter()
                                    : nullptr;
            // Happens after the frame's step. An animal that is already dead is left alone, and
            // the check after the loop then fails. Only this forced kill is recorded as
            // Moment::Death, so deaths from the autoplay's own mistakes do not shift the index.
            if (frame == killAt && animal && !animal->IsKilled()) {
                animal->Squished();
                killed = true;
                happened(Moment::Death);
            }
            // A frame without an animal still adds an entry, with an impossible position. Both
            // paths therefore keep the same length, and an animal missing in just one run shows up
            // as a mismatch.
            if (frame % 10 == 0) {
                record.path.push_back(animal ? animal->GetTransform().Position()
                                             : host::Vector3{-999, -999, -999});
                for (const host::ParticleSystem* p :
                     engine.FindObjectsOfType<host::ParticleSystem>())
                    record.effectsPlayed += p->ParticleCount();
            }
            // Due frames were computed from the engine's frame count but are compared with the
            // loop counter, so the two must advance in step. A moment whose due frame lies beyond
            // the last frame is never drawn.
            for (const auto& [at, request] : due) {
                if (at == frame)
                    record.shots[request->name] =
                        Draw(engine, animal, request->name + (effects ? "" : "-off"));
            }
        }
        EXPECT_TRUE(killAt <= 0 || killed) << "no animal to kill at frame " << killAt;
        // Empty frame times are passed in, so no measured timing gets into the report.
        record.report = nlohmann::json::parse(gatehop::BuildReport(session, gatehop::FrameTimes{}));
        return record;
    }

    static Frame Draw(host::Engine& engine, Character* animal, const std::string& name) {
        Frame f{std::make_shared<host::HeadlessSurface>(kWidth, kHeight),
                {},
                static_cast<int>(engine.GetTime().frameCount)};
        host::FrameRenderer renderer(f.surface->Renderer());
        renderer.Render(engine, kWidth, kHeight);
        std::string error;
        EXPECT_TRUE(f.surface->SavePng(ShotDir() / ("effects-" + name + ".png"), &error)) << error;
        // Without an animal or a main camera the screen position keeps its initial value; the
        // picture is still drawn and saved.
        if (animal && host::Camera::Main()) {
            const host::CameraView view = host::Camera::Main()->ViewFor(kWidth, kHeight);
            f.animal = view.ToScreen(view.ToView(animal->GetTransform().Position()));
        }
        return f;
    }

    // A fixture member, so it exists before the sessions that the test bodies create and outlives
    // them.
    e2e::ErrorWatch errors;
};

// The pixels where two frames of the same moment differ, in a rectangle.
struct Difference {
    int count = 0;
    int pale = 0;      // of those, light and greyish in the frame with effects
    int reddish = 0;   // of those, red clearly above green and blue
    int hues[6] = {};  // of those, by hue sector (saturated ones only)
    // Number of hue sectors with at least `atLeast` pixels, so a few stray pixels do not pass for
    // a colour.
    int Hues(int atLeast) const {
        int n = 0;
        for (int h : hues)
            n += h >= atLeast ? 1 : 0;
        return n;
    }
};

// The right and bottom edges are exclusive. The rectangle is clipped to the screen, so callers may
// pass one that hangs over the edge; one wholly outside gives zero counts.
Difference Compare(const Frame& on, const Frame& off, int x0, int y0, int x1, int y1) {
    Difference d;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, kWidth), y1 = std::min(y1, kHeight);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const host::Pixel a = on.surface->At(x, y), b = off.surface->At(x, y);
            const int delta = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            // Small differences are ignored: 9 on each channel sums to 27 and is skipped, 10 on
            // each sums to 30 and counts.
            if (delta < 30)
                continue;
            ++d.count;
            const int hi = std::max({a.r, a.g, a.b}), lo = std::min({a.r, a.g, a.b});
            // For example (210, 195, 170) is pale: its lowest channel is 170 and its spread 40.
            // Pale and reddish are tested independently, so one pixel can count as both.
            if (lo >= 140 && hi - lo <= 70)
                ++d.pale;
            if (a.r > a.g + 40 && a.r > a.b + 40)
                ++d.reddish;
            // Greyish pixels have no clear hue; leaving here also keeps the divisions below away
            // from a zero spread.
            if (hi - lo < 60)
                continue;
            float h;
            if (hi == a.r)
                h = static_cast<float>(a.g - a.b) / (hi - lo);
            else if (hi == a.g)
                h = 2 + static_cast<float>(a.b - a.r) / (hi - lo);
            else
                h = 4 + static_cast<float>(a.r - a.g) / (hi - lo);
            // h runs from -1 to 5 with red at 0. Adding 6.5 keeps it positive and centres each
            // sector on its colour: orange (240, 120, 50) gives h = 0.37, then 6.87, sector 0;
            // green (50, 240, 60) gives 2.05, then 8.55, sector 2.
            const int sector = (static_cast<int>(std::floor(h + 6.5f))) % 6;
            ++d.hues[sector];
        }
    return d;
}

TEST_F(EffectsTest, PlayIsTheSameWithEffectsOnAndOff) {
    // The kill leaves 900 frames to play, so a difference that only appears after a death would
    // still reach the path and the report.
    const int kFrames = 2400, kKill = 1500;
    const RunRecord on = Run(true, kFrames, kKill, {});
    const RunRecord off = Run(false, kFrames, kKill, {});
    EXPECT_GT(on.effectsPlayed, 0) << "the effects ran";
    EXPECT_EQ(off.effectsPlayed, 0) << "no effects when switched off";
    for (const char* key : {"frames", "level", "currentGate", "gateCount", "landings", "deaths",
                            "levelsCompleted", "intensity", "screens", "gameObjects", "stateHash"})
        EXPECT_EQ(on.report[key], off.report[key]) << key;
    // Equal reports would prove little if nothing had happened, so the run must include a death
    // and a completed level.
    EXPECT_GE(on.report["deaths"].get<int>(), 1);
    EXPECT_GE(on.report["levelsCompleted"].get<int>(), 1);
    ASSERT_EQ(on.path.size(), off.path.size());
    for (size_t i = 0; i < on.path.size(); ++i)
        ASSERT_EQ(on.path[i], off.path[i]) << "animal position at frame " << (i + 1) * 10;
}

TEST_F(EffectsTest, TheExecutableGivesTheSameReportWithoutEffects) {
    testing_support::TempDir dir;
    const std::string common = "--headless --autoplay --seed 7 --frames 1200 ";
    auto run = [&](const std::string& name, const std::string& extra) {
        // Each run has its own data folder, so the second does not start from what the first one
        // saved.
        const auto data = dir.Path() / name;
        const auto report = dir.Path() / (name + ".json");
        const e2e::RunResult r = e2e::RunGatehop(common + extra + " --data-dir '" + data.string() +
                                                 "' --report '" + report.string() + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(testing_support::ReadText(report));
    };
    // Frame times are measured and vary from run to run; everything else in the two reports must
    // match.
    const nlohmann::json with = e2e::WithoutFrameTimes(run("on", "")),
                         without = e2e::WithoutFrameTimes(run("off", "--no-effects"));
    EXPECT_EQ(with, without);
    EXPECT_GE(with["landings"].get<int>(), 3);
}

TEST_F(EffectsTest, ScreenshotsShowDustDeathBurstAndFireworks) {
    const std::vector<ShotRequest> shots = {
        {Moment::Landing, 1, 6, "landing"},
        {Moment::Death, 0, 8, "death"},
        {Moment::LevelEnd, 0, 40, "level-end"},
    };
    const int kFrames = 1600, kKill = 1400;
    const RunRecord on = Run(true, kFrames, kKill, shots);
    const RunRecord off = Run(false, kFrames, kKill, shots);
    for (const ShotRequest& s : shots) {
        ASSERT_TRUE(on.shots.count(s.name) && off.shots.count(s.name)) << s.name << " not reached";
        // If the frames differed, the pixel comparison would show different moments of play
        // instead of the effects.
        ASSERT_EQ(on.shots.at(s.name).frame, off.shots.at(s.name).frame);
    }

    // About 80 pixels to a unit: the dust spreads at the animal's feet and stays low.
    const Frame& land = on.shots.at("landing");
    // With about 80 pixels to a unit, the box reaches two units to each side, a quarter unit up
    // and a little over one unit down, since y grows downwards.
    const int ax = static_cast<int>(land.animal.x), ay = static_cast<int>(land.animal.y);
    const Difference feet =
        Compare(land, off.shots.at("landing"), ax - 160, ay - 20, ax + 160, ay + 90);
    EXPECT_GE(feet.count, 80) << "dust at the feet";
    EXPECT_GE(feet.pale, feet.count * 3 / 4) << "pale dust";
    // The strip from the top of the screen down to 2.5 units above the animal, across the full
    // width.
    const Difference high = Compare(land, off.shots.at("landing"), 0, 0, kWidth, ay - 200);
    EXPECT_EQ(high.count, 0) << "nothing else differs far above the landing";

    const Frame& death = on.shots.at("death");
    const int dx = static_cast<int>(death.animal.x), dy = static_cast<int>(death.animal.y);
    const Difference burst =
        Compare(death, off.shots.at("death"), dx - 200, dy - 200, dx + 200, dy + 200);
    EXPECT_GE(burst.count, 150) << "a burst around the animal";
    EXPECT_GE(burst.reddish, 20) << "red and orange sparks";

    const Frame& end = on.shots.at("level-end");
    // The whole screen is compared, because these effects are not tied to where the animal stands.
    const Difference sky = Compare(end, off.shots.at("level-end"), 0, 0, kWidth, kHeight);
    EXPECT_GE(sky.count, 600) << "fireworks and confetti";
    EXPECT_GE(sky.Hues(25), 3) << "in several colours";
}

TEST_F(EffectsTest, FireworksGoUpWithTheirSoundAndBurstOnItsBang) {
    testing_support::TempDir dir;
    gatehop::SessionConfig config;
    config.dataDir = dir.Path();
    config.audioKeepSeconds = 4;
    config.audioMetering = true;  // the fireworks channel's level is read below
    host::Random::Seed(7);
    gatehop::GameSession session(config);
    host::Engine& engine = session.GetEngine();
    autoplay::AutoPlayer player(engine);
    host::AudioMeter& meter = OBCore::Bootstrap::Instance()
                                  ->GetAudioManager()
                                  ->GetChannel(ProjectAudioChannels::CHANNEL_FIREWORKS)
                                  ->GetAudioMixerGroup()
                                  ->Meter();
    // The boot scene's emitters in their order: dust, puff, burst, confetti, rockets, fireworks.
    const std::vector<host::ParticleSystem*> systems =
        engine.FindObjectsOfType<host::ParticleSystem>();
    // The emitters are picked by position below, so a change in their number must stop the test
    // before index 4 or 5 is used.
    ASSERT_EQ(systems.size(), 6u);
    std::vector<float> rms;
    int sound = -1, rocket = -1, burst = -1;
    // Goes on for 19 frames past the burst, so that the loudness around it is recorded even if the
    // bang is heard slightly later.
    for (int frame = 1; frame <= 1500 && (burst < 0 || frame < burst + 20); ++frame) {
        autoplay::ApplyEvents(player.EventsFor(frame), engine.Pointer(), {kWidth, kHeight});
        // Reset before the step so that the reading covers this frame's sound alone.
        meter.Reset();
        session.Step(e2e::kFrameTime);
        rms.push_back(meter.Rms());
        if (sound < 0 && rms.back() > 1e-3f)
            sound = frame;
        if (rocket < 0 && systems[4]->ParticleCount() > 0)
            rocket = frame;
        if (burst < 0 && systems[5]->ParticleCount() > 0)
            burst = frame;
    }
    ASSERT_GT(sound, 0) << "no fireworks heard";
    ASSERT_GT(rocket, 0);
    ASSERT_GT(burst, 0);
    EXPECT_NEAR(rocket, sound, 2) << "the rocket rises with the whoosh";
    // The bang: the sharpest rise of loudness in the first firework.
    int bang = sound;
    float rise = 0;
    // rms[f - 1] belongs to frame f, because frames count from 1. With sound = 100 the first step
    // is frame 101 less frame 100, rms[100] - rms[99], and the search ends at frame 144 at the
    // latest. Starting one past `sound` keeps f - 2 from going below zero.
    for (int f = sound + 1; f < std::min<int>(sound + 45, static_cast<int>(rms.size())); ++f) {
        const float step = rms[static_cast<size_t>(f - 1)] - rms[static_cast<size_t>(f - 2)];
        if (step > rise) {
            rise = step;
            bang = f;
        }
    }
    EXPECT_NEAR(burst, bang, 2) << "the burst goes off on the bang (sound from frame " << sound
                                << ")";
}

}  // namespace
