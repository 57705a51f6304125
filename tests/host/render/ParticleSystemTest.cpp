// The particle emitter: how many particles bursts and streams send, when
// they expire, that a seed gives the same particles and leaves the shared
// generator alone, the colour over life, motion, drawing as one plain run,
// and bad scene fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/data/DataFiles.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace {

using host::Color;
using host::ParticleBurst;
using host::ParticleRange;
using host::ParticleSystem;
using host::Vector3;

// The base for the emitter tests. Make builds a configured emitter and Run steps it by hand
// through Simulate, so the amount of time that passes is set by the test and not by engine frames.
class ParticleSystemTest : public render_test::RenderFixture {
protected:
    // An emitter built inactive, configured by `setup`, then switched on (as a file load does).
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& setup = {},
                         Vector3 position = {0, 0, 0}) {
        host::GameObject* go = engine.CreateGameObject("Sparks");
        go->GetTransform().SetPosition(position);
        go->SetActive(false);
        auto* system = go->AddComponent<ParticleSystem>();
        // Ten seconds outlast every run that keeps this default, so the counts measure what was
        // sent and not what expired. It is set before `setup`, which can therefore replace it.
        system->SetLifetime({10, 10});
        if (setup)
            setup(*system);
        go->SetActive(true);
        return *system;
    }
    static void Run(ParticleSystem& system, float seconds, float dt) {
        // The half step of slack keeps rounding in t from adding or losing a step: 1 second at
        // 0.25 gives four steps, at t = 0, 0.25, 0.5 and 0.75, and 1 second at 1/60 gives sixty.
        // Zero seconds gives no step.
        for (float t = 0; t + dt * 0.5f < seconds; t += dt)
            system.Simulate(dt);
    }
};

// One emitter set-up and the number of particles alive after `seconds`.
struct EmissionCase {
    // GoogleTest finds this by argument lookup and prints the case's name in place of its raw
    // bytes.
    friend void PrintTo(const EmissionCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<ParticleBurst> bursts;
    float rate;
    // Zero means that the stream has no end of its own, as in the StreamUntilStopped case.
    float duration;
    int maxParticles;
    float seconds;  // simulated after Play, in steps of a quarter second
    int expected;
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second base.
class ParticleEmissionTest : public ParticleSystemTest,
                             public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(ParticleEmissionTest, SendsWhatTheBurstsAndTheStreamAsk) {
    const EmissionCase& c = GetParam();
    ParticleSystem& system = Make([&](ParticleSystem& s) {
        s.SetBursts(c.bursts);
        s.SetEmissionRate(c.rate);
        s.SetDuration(c.duration);
        s.SetMaxParticles(c.maxParticles);
    });
    EXPECT_EQ(system.ParticleCount(), 0) << "nothing before Play";
    // A burst at time 0 goes out in Play itself: BurstAtPlay simulates nothing afterwards and
    // still expects its 10 particles.
    system.Play();
    Run(system, c.seconds, 0.25f);
    EXPECT_EQ(system.ParticleCount(), c.expected);
}

// StreamAndBurst expects 4 + 8 * 0.5 = 8, since the stream ends with the duration though a full
// second is run. StreamForItsDuration likewise stops at 30 * 1 = 30. LaterBurstDue lands exactly
// on 0.5 seconds, which already counts as due, so 5 + 7 = 12. In CappedByMaxParticles the burst
// and stream ask for 30 + 200 and the limit holds them at 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEmissionTest,
    ::testing::Values(EmissionCase{"BurstAtPlay", {{0, 10}}, 0, 0, 256, 0, 10},
                      EmissionCase{"LaterBurstNotYetDue", {{0, 5}, {0.5f, 7}}, 0, 0, 256, 0.25f, 5},
                      EmissionCase{"LaterBurstDue", {{0, 5}, {0.5f, 7}}, 0, 0, 256, 0.5f, 12},
                      EmissionCase{"BurstsOnlyOnce", {{0, 5}, {0.5f, 7}}, 0, 0, 256, 3, 12},
                      EmissionCase{"StreamForItsDuration", {}, 30, 1, 256, 2, 30},
                      EmissionCase{"StreamUntilStopped", {}, 10, 0, 256, 2, 20},
                      EmissionCase{"StreamAndBurst", {{0, 4}}, 8, 0.5f, 256, 1, 8},
                      EmissionCase{"CappedByMaxParticles", {{0, 30}}, 100, 0, 40, 2, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, StopEndsTheStreamAndLiveParticlesStay) {
    ParticleSystem& system = Make([](ParticleSystem& s) { s.SetEmissionRate(8); });
    system.Play();
    Run(system, 1, 0.25f);
    ASSERT_EQ(system.ParticleCount(), 8);
    system.Stop();
    EXPECT_FALSE(system.IsPlaying());
    // A second more would add another 8 if the stream still ran, and is too short for the
    // ten-second lifetimes to end.
    Run(system, 1, 0.25f);
    EXPECT_EQ(system.ParticleCount(), 8);
    system.Clear();
    EXPECT_EQ(system.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesExpireAtTheEndOfTheirLifetime) {
    ParticleSystem& fixed = Make([](ParticleSystem& s) {
        s.SetLifetime({0.5f, 0.5f});
        s.SetBursts({{0, 10}});
    });
    fixed.Play();
    Run(fixed, 0.25f, 0.25f);
    EXPECT_EQ(fixed.ParticleCount(), 10);
    // This brings the age to exactly 0.5, equal to the lifetime: a particle is gone on reaching
    // its lifetime, not one step later. Quarter seconds add up without rounding.
    Run(fixed, 0.25f, 0.25f);
    EXPECT_EQ(fixed.ParticleCount(), 0);

    ParticleSystem& spread = Make([](ParticleSystem& s) {
        s.SetLifetime({0.2f, 0.8f});
        s.SetBursts({{0, 200}});
    });
    spread.Play();
    // No time has been simulated yet, so all 200 lifetimes drawn from the range are still here to
    // check.
    for (const host::Particle& p : spread.Particles()) {
        EXPECT_GE(p.lifetime, 0.2f);
        EXPECT_LE(p.lifetime, 0.8f);
    }
    // Half a second lies inside the range from 0.2 to 0.8, so some of the 200 have expired and
    // some have not.
    Run(spread, 0.5f, 0.05f);
    EXPECT_GT(spread.ParticleCount(), 0);
    EXPECT_LT(spread.ParticleCount(), 200);
    for (const host::Particle& p : spread.Particles())
        EXPECT_GT(p.lifetime, p.age);
    // Six more steps after the first ten make 0.8 seconds, the longest lifetime possible, so none
    // may remain.
    Run(spread, 0.3f, 0.05f);
    EXPECT_EQ(spread.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticlesAndTheSharedGeneratorIsUntouched) {
    // Returns a configuring function that differs only in its seed. The ranges, radius and colours
    // leave many values to be drawn at random, so a difference in the order of draws would show.
    auto setup = [](int32_t seed) {
        return [seed](ParticleSystem& s) {
            s.SetSeed(seed);
            s.SetBursts({{0, 20}, {0.3f, 10}});
            s.SetEmissionRate(25);
            s.SetSpeed({1, 5});
            s.SetSize({0.1f, 0.4f});
            s.SetSpin({-90, 90});
            s.SetShapeRadius(1);
            s.SetStartColors({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
            s.SetGravity({0, -3, 0});
            s.SetDrag(0.5f);
        };
    };
    host::Random::Seed(99);
    // A copy of the shared generator's state. A draw from it by any of the three emitters would
    // change the state and fail the comparison below.
    const host::Random::State shared = host::Random::GetState();
    ParticleSystem& a = Make(setup(7));
    ParticleSystem& b = Make(setup(7));
    ParticleSystem& other = Make(setup(8));
    for (ParticleSystem* s : {&a, &b, &other}) {
        s->Play();
        Run(*s, 1, 1.0f / 60);
    }
    EXPECT_EQ(host::Random::GetState(), shared);
    ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
    // The bursts send 30, so more than 30 shows that the stream's particles are being compared
    // too.
    ASSERT_GT(a.ParticleCount(), 30);
    bool differs = false;
    for (int i = 0; i < a.ParticleCount(); ++i) {
        const host::Particle& p = a.Particles()[i];
        const host::Particle& q = b.Particles()[i];
        // Exact comparison is right here: equal draws followed by equal steps must give equal
        // values, with no tolerance.
        EXPECT_EQ(p.position, q.position) << "particle " << i;
        EXPECT_EQ(p.velocity, q.velocity) << "particle " << i;
        EXPECT_EQ(p.size, q.size);
        EXPECT_EQ(p.rotation, q.rotation);
        EXPECT_EQ(p.tint, q.tint);
        // The other seed may leave fewer particles, so the index is checked first. One differing
        // position is enough.
        if (i < other.ParticleCount() && !(p.position == other.Particles()[i].position))
            differs = true;
    }
    EXPECT_TRUE(differs) << "another seed gives other particles";

    // Reset goes back to the seeded start: the same first particles again.
    const host::Particle first = a.Particles()[0];
    // `first` is a copy, not a reference, because Reset and the replay change the list it came
    // from.
    a.Reset();
    a.Play();
    Run(a, 1, 1.0f / 60);
    EXPECT_EQ(a.Particles()[0].position, first.position);
}

struct ColourCase {
    float t;
    Color expected;
};

TEST_F(ParticleSystemTest, ColourOverLifeBlendsBetweenKeysAndHoldsTheEnds) {
    ParticleSystem& none = Make();
    // Without keys the answer is white, so the start colour is left as it is when the two are
    // multiplied.
    EXPECT_EQ(none.ColourOverLife(0.5f), Color::White());

    ParticleSystem& system = Make([](ParticleSystem& s) {
        s.SetColorOverLife({{0.2f, {1, 0, 0, 1}}, {0.6f, {0, 0, 1, 0.5f}}, {1, {0, 1, 0, 0}}});
    });
    // 0.4 is halfway between the keys at 0.2 and 0.6, so red and blue are each 0.5 and alpha is (1
    // + 0.5) / 2 = 0.75. Times before the first key or after the last, even outside 0 to 1, take
    // that key's colour.
    const ColourCase cases[] = {
        {0, {1, 0, 0, 1}},
        {0.2f, {1, 0, 0, 1}},
        {0.4f, {0.5f, 0, 0.5f, 0.75f}},
        {0.6f, {0, 0, 1, 0.5f}},
        {0.8f, {0, 0.5f, 0.5f, 0.25f}},
        {1, {0, 1, 0, 0}},
        {1.5f, {0, 1, 0, 0}},
        {-1, {1, 0, 0, 1}},
    };
    for (const ColourCase& c : cases) {
        const Color got = system.ColourOverLife(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << "t " << c.t;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << "t " << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << "t " << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << "t " << c.t;
    }
}

TEST_F(ParticleSystemTest, ParticlesMoveByTheirSpeedGravityAndDrag) {
    ParticleSystem& system = Make(
        [](ParticleSystem& s) {
            s.SetDirection({1, 0, 0});
            s.SetSpreadAngle(0);
            s.SetSpeed({2, 2});
            s.SetGravity({0, -4, 0});
        },
        {1, 2, 3});
    system.PlayAt({5, 5, 0});  // plays from there, not from the emitter
    // Emit sends its particle at once, without waiting for a burst or the stream.
    system.Emit(1);
    ASSERT_EQ(system.ParticleCount(), 1);
    system.Simulate(0.5f);
    const host::Particle& p = system.Particles()[0];
    // Gravity first changes the speed by -4 * 0.5 = -2, then the move uses the new speed: x = 5 +
    // 2 * 0.5 = 6 and y = 5 - 2 * 0.5 = 4. Moving before applying gravity would leave y at 5.
    EXPECT_NEAR(p.velocity.x, 2, 1e-5f);
    EXPECT_NEAR(p.velocity.y, -2, 1e-5f);
    EXPECT_NEAR(p.position.x, 6, 1e-5f);
    EXPECT_NEAR(p.position.y, 4, 1e-5f);  // the step applies gravity, then moves

    system.Play();  // back at the emitter
    system.Emit(1);
    // Play keeps the particle already alive, so the new one is at index 1. It has not been stepped
    // yet and still sits on the emitter.
    EXPECT_EQ(system.Particles()[1].position, Vector3(1, 2, 3));

    ParticleSystem& dragged = Make([](ParticleSystem& s) {
        s.SetDirection({0, 1, 0});
        s.SetSpreadAngle(0);
        s.SetSpeed({4, 4});
        s.SetDrag(2);
    });
    dragged.Emit(1);
    dragged.Simulate(1);
    // Drag is an exponential decay, 4 * e^-2 or about 0.54 after one second. Subtracting drag * dt
    // of the speed in one step would give -4 and reverse the motion.
    EXPECT_NEAR(dragged.Particles()[0].velocity.y, 4 * std::exp(-2.0f), 1e-4f);
}

TEST_F(ParticleSystemTest, IsDrawnAsOnePlainRunOfCameraFacingQuads) {
    AddCamera()->SetOrthographic(true);
    AddShape({0, 0, 5}, {0.1f, 0.1f, 0.9f}, host::PrimitiveType::Cube, true);
    ParticleSystem& system = Make([](ParticleSystem& s) {
        // Without speed all six particles stay on the emitter, and at size 3 they cover the centre
        // pixel.
        s.SetSpeed({0, 0});
        s.SetSize({3, 3});
        s.SetStartColors({{1, 0.5f, 0}});
        s.SetBursts({{0, 6}});
    });
    Render();
    EXPECT_EQ(renderer.Stats().culled, 1) << "an emitter without particles is culled";
    // The box alone is the baseline, so the later counts do not depend on how many triangles a
    // cube has.
    const int boxTriangles = renderer.Stats().triangles;
    EXPECT_TRUE(render_test::Near(Centre(), render_test::Expected({0.1f, 0.1f, 0.9f})));

    system.Play();
    Render();
    EXPECT_EQ(renderer.Stats().culled, 0);
    // Each particle is a quad of two triangles, so six of them add 12.
    EXPECT_EQ(renderer.Stats().triangles, boxTriangles + 6 * 2);
    EXPECT_TRUE(render_test::Near(Centre(), render_test::Expected({1, 0.5f, 0})))
        << "the particles are nearer than the box behind them";
    const host::FrameDrawing& frame = renderer.Build(engine, kWidth, kHeight);
    ASSERT_GE(frame.passCount, 1);
    ASSERT_EQ(frame.passes[0].batches.size(), 1u) << "the box and the particles share one run";
    EXPECT_FALSE(frame.passes[0].batches[0].texture);
    // The run counts vertices, three to a triangle, for the box and the particles together.
    EXPECT_EQ(frame.passes[0].batches[0].count, (boxTriangles + 6 * 2) * 3);
}

TEST_F(ParticleSystemTest, SceneFilesConfigureItAndBadFieldsAreNamedAndMended) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "scenes");
    testing_support::WriteText(dir.Path() / "scenes" / "Sparks.json", R"({"objects": [
        {"name": "Effects", "children": [
          {"name": "Good", "components": [{"type": "ParticleSystem", "fields": {
            "seed": 5, "maxParticles": 50, "playOnStart": true, "bursts": [{"time": 0, "count": 9}],
            "emissionRate": 4, "duration": 2, "lifetime": {"min": 1, "max": 2},
            "speed": {"min": 1, "max": 3}, "size": {"min": 0.1, "max": 0.2},
            "colorOverLife": [{"time": 0, "color": "#FF0000"}, {"time": 1, "color": "#0000FF00"}],
            "sizeOverLife": [[0, 1], [1, 0]], "gravity": [0, -9, 0], "drag": 0.5,
            "startColors": ["#FFFFFF"], "spreadAngle": 90, "shapeRadius": 0.5}}]},
          {"name": "Bad", "components": [{"type": "ParticleSystem", "fields": {
            "maxParticles": 70000, "emissionRate": -3, "bursts": [{"time": -1, "count": 5}],
            "lifetime": {"min": 0, "max": 1}, "speed": {"min": 4, "max": 2},
            "size": {"min": -1, "max": 1}, "spreadAngle": 400, "drag": -1,
            "direction": [0, 0, 1], "colorOverLife": [{"time": 0.8}, {"time": 0.2}]}}]}]}]})");
    // The root is changed only for the load and put back before the first ASSERT, which would
    // leave the test early and keep the temporary folder as the root.
    const std::filesystem::path assets = host::AssetsRoot();
    host::SetAssetsRoot(dir.Path());
    host::LogCapture log;
    host::Scene* scene = engine.Scenes()->LoadSceneNow("Sparks");
    host::SetAssetsRoot(assets);
    ASSERT_TRUE(scene);
    host::Transform& root = scene->roots[0]->GetTransform();
    auto* good = root.Find("Good")->GetGameObject().GetComponent<ParticleSystem>();
    auto* bad = root.Find("Bad")->GetGameObject().GetComponent<ParticleSystem>();
    ASSERT_TRUE(good && bad);

    // The good one: no error, and it plays on start with its burst.
    for (const host::LogEntry& e : log.Entries()) {
        if (e.level == host::LogLevel::Error) {
            // The Bad object is expected to log errors, so only those that name Good are failures
            // here.
            EXPECT_EQ(e.message.find("\"Effects/Good\""), std::string::npos) << e.message;
        }
    }
    EXPECT_EQ(good->MaxParticles(), 50);
    // Loading does not start the emitter; playOnStart takes effect once a frame runs. The stream
    // of 4 a second has sent nothing by then, so the 9 are the burst alone.
    testing_support::RunFrames(engine, 1);
    EXPECT_TRUE(good->IsPlaying());
    EXPECT_EQ(good->ParticleCount(), 9);

    // The bad one: one error per field, naming the object and the field.
    const char* fields[] = {"maxParticles", "emissionRate", "bursts", "lifetime",  "speed",
                            "size",         "spreadAngle",  "drag",   "direction", "colorOverLife"};
    for (const char* field : fields) {
        const std::string fragment = std::string("\"Effects/Bad\": field \"") + field + "\"";
        // Exactly one: a field must be neither passed over nor reported twice.
        EXPECT_EQ(log.Count(host::LogLevel::Error, fragment), 1) << fragment;
    }
    EXPECT_TRUE(log.Contains("has min 4 above max 2; swapped"));
    EXPECT_EQ(bad->MaxParticles(), ParticleSystem::kMaxParticlesLimit);
    // What was mended is usable: valid again, and emitting does not fail.
    host::LogCapture again;
    // A second check that finds nothing shows that the mended values were stored and not just
    // reported.
    EXPECT_TRUE(bad->Validate());
    EXPECT_EQ(again.Count(host::LogLevel::Error), 0);
    bad->Play();
    bad->Simulate(0.1f);
    // The burst with time -1 still goes out with its 5 particles, and the rate of -3 adds none in
    // this tenth of a second.
    EXPECT_EQ(bad->ParticleCount(), 5);
}

}  // namespace
