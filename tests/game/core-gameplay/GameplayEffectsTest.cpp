// The jump loop's effects: each moment plays its emitter at the offset from
// where it was asked for, the fireworks wait for their beats, nothing plays
// while effects are switched off, and bad timings are named and mended.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/core-gameplay/GameplayEffects.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace {

// Six emitters of one particle each that lives long, in the effects' order.
const char* kScene = R"({"objects": [{"name": "Fx", "components": [
    {"type": "GameplayEffects", "fields": {
      "m_landingDust": {"path": "Fx", "type": "ParticleSystem", "index": 0},
      "m_launchPuff": {"path": "Fx", "type": "ParticleSystem", "index": 1},
      "m_deathBurst": {"path": "Fx", "type": "ParticleSystem", "index": 2},
      "m_confetti": {"path": "Fx", "type": "ParticleSystem", "index": 3},
      "m_rockets": {"path": "Fx", "type": "ParticleSystem", "index": 4},
      "m_fireworks": {"path": "Fx", "type": "ParticleSystem", "index": 5},
      "m_feetOffset": [0, -0.5, -1], "m_bodyOffset": [0, 0, -1], "m_confettiOffset": [0, 9, -1],
      "m_fireworksSoundDelay": 0.25,
      "m_fireworkShots": [{"delay": 0.5, "rise": 0.25, "offset": [2, 4, 0]}, %SHOT%]}},
    %EMITTERS%]}]})";

// Loads a scene whose one object, Fx, carries the effects component and six emitters, so a test
// can ask for an effect and count particles per emitter. The index of an emitter in systems
// matches the index used by the field references in kScene.
class GameplayEffectsTest : public ::testing::Test {
protected:
    GameplayEffectsTest() {
        host::RegisterHostTypes();
        RegisterGameplayEffectTypes();
    }
    // The shown switch is static and outlives a test, so it is turned back on here even when a
    // test ended early.
    ~GameplayEffectsTest() override { GameplayEffects::SetShown(true); }

    // Fills the two placeholders of kScene, writes the result as scenes/Fx.json in the temporary
    // directory and loads it by name. The argument replaces the second firework shot; without one
    // it is due 2 s after the sound starts and has no rise.
    GameplayEffects& Load(const std::string& secondShot = R"({"delay": 2, "rise": 0})") {
        // With one particle per burst, a lifetime of 100 s and no speed, ParticleCount tells how
        // often an emitter played, and a particle's position stays where it was emitted.
        std::string emitter = R"({"type": "ParticleSystem", "fields": {"bursts": [{"count": 1}],
            "lifetime": {"min": 100, "max": 100}, "speed": {"min": 0, "max": 0}}})";
        std::string emitters;
        for (int i = 0; i < 6; ++i)
            emitters += (i ? ", " : "") + emitter;
        std::string text = kScene;
        // The lengths 6 and 10 are those of the placeholder texts %SHOT% and %EMITTERS%; renaming
        // a placeholder means changing its number too.
        text.replace(text.find("%SHOT%"), 6, secondShot);
        text.replace(text.find("%EMITTERS%"), 10, emitters);
        std::filesystem::create_directories(dir.Path() / "scenes");
        testing_support::WriteText(dir.Path() / "scenes" / "Fx.json", text);
        const std::filesystem::path assets = host::AssetsRoot();
        // The assets root is global, so it points at the temporary directory only for the load and
        // is put back straight after.
        host::SetAssetsRoot(dir.Path());
        host::Scene* scene = engine.Scenes()->LoadSceneNow("Fx");
        host::SetAssetsRoot(assets);
        EXPECT_TRUE(scene);
        host::GameObject& fx = *scene->roots[0];
        systems.clear();
        fx.GetComponents(systems);
        EXPECT_EQ(systems.size(), 6u);
        return *fx.GetComponent<GameplayEffects>();
    }
    int Count(int system) const { return systems[static_cast<size_t>(system)]->ParticleCount(); }
    host::Vector3 First(int system) const {
        return systems[static_cast<size_t>(system)]->Particles().at(0).position;
    }

    testing_support::TempDir dir;
    host::Engine engine;
    std::vector<host::ParticleSystem*> systems;
};

TEST_F(GameplayEffectsTest, EachMomentPlaysItsEmitterAtItsOffset) {
    GameplayEffects& effects = Load();
    const host::Vector3 at{3, 10, 0};
    struct Case {
        GameplayEffect effect;
        int system;
        host::Vector3 where;
    };
    // The expected places are the asked point plus the scene's offset: landing gives (3, 10, 0) +
    // (0, -0.5, -1) = (3, 9.5, -1), and the level end gives 10 + 9 = 19 for y.
    const Case cases[] = {{GameplayEffect::LANDING, 0, {3, 9.5f, -1}},
                          {GameplayEffect::LAUNCH, 1, {3, 9.5f, -1}},
                          {GameplayEffect::DEATH, 2, {3, 10, -1}},
                          {GameplayEffect::LEVEL_END, 3, {3, 19, -1}}};
    for (const Case& c : cases) {
        PlayGameplayEffect(engine, c.effect, at);
        ASSERT_EQ(Count(c.system), 1) << "emitter " << c.system;
        EXPECT_EQ(First(c.system), c.where) << "emitter " << c.system;
    }
    EXPECT_EQ(effects.PendingCount(), 4) << "two rockets and two bursts wait for their beats";
}

TEST_F(GameplayEffectsTest, FireworksWaitForTheSoundsBeats) {
    GameplayEffects& effects = Load();
    effects.Play(GameplayEffect::LEVEL_END, {0, 0, 0});
    // The first rocket rises 0.25 + 0.5 s after the win, its burst 0.25 s later.
    auto runTo = [&, frames = 0](double seconds) mutable {
        const int target = static_cast<int>(seconds * 60 + 0.5);
        testing_support::RunFrames(engine, target - frames);
        frames = target;
    };
    runTo(0.7);
    EXPECT_EQ(Count(4), 0);
    runTo(0.8);
    ASSERT_EQ(Count(4), 1);
    EXPECT_EQ(First(4), host::Vector3(2, 0, -1)) << "the rocket rises below its burst";
    EXPECT_EQ(Count(5), 0);
    // The burst is due at 0.25 + 0.5 + 0.25 = 1.0 s, and its place includes the shot's full
    // offset, with y at 4 where the rocket had 0.
    runTo(1.05);
    ASSERT_EQ(Count(5), 1);
    EXPECT_EQ(First(5), host::Vector3(2, 4, -1));
    // The second shot is due at 0.25 + 2 = 2.25 s. Its rise of 0 puts no wait between rocket and
    // burst, so nothing is left pending at 2.3 s.
    runTo(2.3);
    EXPECT_EQ(Count(5), 2) << "the second shot";
    EXPECT_EQ(effects.PendingCount(), 0);
}

TEST_F(GameplayEffectsTest, NothingPlaysWhileEffectsAreSwitchedOff) {
    GameplayEffects& effects = Load();
    GameplayEffects::SetShown(false);
    for (GameplayEffect e : {GameplayEffect::LANDING, GameplayEffect::LAUNCH, GameplayEffect::DEATH,
                             GameplayEffect::LEVEL_END})
        PlayGameplayEffect(engine, e, {0, 0, 0});
    // Three seconds outlast the last shot at 2.25 s, so a firework that had been queued in spite
    // of the switch would show up in the counts.
    testing_support::RunFrames(engine, 180);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Count(i), 0) << "emitter " << i;
    EXPECT_EQ(effects.PendingCount(), 0);
}

TEST_F(GameplayEffectsTest, ABadFireworkTimingIsNamedAndMended) {
    // The capture has to exist before Load, because the error is logged while the scene loads.
    host::LogCapture log;
    GameplayEffects& effects = Load(R"({"delay": -1, "rise": 0.5})");
    EXPECT_EQ(log.Count(host::LogLevel::Error, "field \"m_fireworkShots\" [1]"), 1);
    EXPECT_TRUE(log.Contains("GameplayEffects of \"Fx\""));
    effects.Play(GameplayEffect::LEVEL_END, {0, 0, 0});
    // Half a second lies between the sound's start at 0.25 s and the first shot's rocket at 0.75
    // s, so the one rocket counted can only be the mended shot's.
    testing_support::RunFrames(engine, 30);  // the mended shot goes with the sound's start
    EXPECT_EQ(Count(4), 1);
}

}  // namespace
