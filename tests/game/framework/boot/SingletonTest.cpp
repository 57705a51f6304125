// Singletons: one instance, Init once per run, temporary instances, quitting;
// and the boot's execution order seeing every service.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "game/GameModule.h"
#include "game/framework/boot/MonoSingleton.h"
#include "game/framework/boot/Obran.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"
#include "support/TestSupport.h"

// Named (not anonymous) so that the object's name is the same on every compiler.
namespace singleton_probe {
class Counter : public OBCore::MonoSingleton<Counter> {
public:
    static inline int inits = 0;
    void Init() override { ++inits; }
};
}  // namespace singleton_probe

namespace {

namespace probe = singleton_probe;

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::StartNewRun();
        probe::Counter::inits = 0;
    }
    host::Engine engine;
};

TEST_F(SingletonTest, InstanceCreatesANamedTemporaryInstanceAndInitsOnce) {
    probe::Counter* c = probe::Counter::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetGameObject().GetName(), "singleton_probe.Counter");
    EXPECT_TRUE(probe::Counter::isTemporaryInstance());
    EXPECT_EQ(probe::Counter::Instance(), c);
    EXPECT_EQ(probe::Counter::inits, 1);
    EXPECT_EQ(c->GetGameObject().GetScene(), engine.PersistentScene());
}

TEST_F(SingletonTest, AnActiveInstanceInTheSceneIsFoundNotCreated) {
    auto* placed = host::GameObject::Create("Placed")->AddComponent<probe::Counter>();
    EXPECT_EQ(probe::Counter::Instance(), placed);
    EXPECT_FALSE(probe::Counter::isTemporaryInstance());
    EXPECT_EQ(probe::Counter::inits, 1);
}

TEST_F(SingletonTest, ASecondComponentLosesItselfButNotItsObject) {
    auto* first = host::GameObject::Create("A")->AddComponent<probe::Counter>();
    host::GameObject* b = host::GameObject::Create("B");
    b->AddComponent<probe::Counter>();
    EXPECT_EQ(b->GetComponent<probe::Counter>(), nullptr);
    EXPECT_TRUE(b->IsAlive());
    EXPECT_EQ(probe::Counter::Instance(), first);
    EXPECT_EQ(probe::Counter::inits, 1);
}

TEST_F(SingletonTest, InitRunsOncePerRunEvenAfterTheInstanceIsReplaced) {
    probe::Counter* first = probe::Counter::Instance();
    engine.DestroyImmediate(&first->GetGameObject());
    probe::Counter* second = probe::Counter::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(probe::Counter::inits, 1);

    game::StartNewRun();  // a new run in the same process inits again
    engine.DestroyImmediate(&second->GetGameObject());
    probe::Counter::Instance();
    EXPECT_EQ(probe::Counter::inits, 2);
}

TEST_F(SingletonTest, NothingIsCreatedOnceTheAppQuits) {
    probe::Counter* c = probe::Counter::Instance();
    engine.SendAppQuit();
    engine.DestroyImmediate(&c->GetGameObject());
    EXPECT_EQ(probe::Counter::Instance(), nullptr);
    EXPECT_EQ(engine.LiveObjectCount(), 0);
}

TEST_F(SingletonTest, ANewRunForgetsTheClassesTheLastRunUsed) {
    probe::Counter* c = probe::Counter::Instance();
    game::StartNewRun();
    engine.DestroyImmediate(&c->GetGameObject());
    // A quit in the new run before the class is used there leaves it as a
    // fresh process would: its instance can still be made.
    OBCore::SingletonRegistry::MarkAllQuitting();
    EXPECT_NE(probe::Counter::Instance(), nullptr);
}

// Reads the facade in its creation call, as the boot's scene objects do.
class BootProbe : public host::Component {
public:
    static inline std::vector<std::string> seen;
    void OnCreate() override {
        Obran::PlaySFX({});
        int before = Obran::GetInt("progress_manager_level", -1);
        Obran::SetInt("progress_manager_level", before + 1);
        seen.push_back(GetName() + ":" +
                       std::to_string(Obran::GetInt("progress_manager_level", -1)));
    }
};

TEST(BootOrderTest, ExecutionOrderObjectsSeeTheServicesInListOrder) {
    host::RegisterComponent<BootProbe>("BootProbe");
    host::SetAssetsRoot(GATEHOP_TEST_DATA_DIR);
    testing_support::TempDir dir;
    {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        config.bootScene = "BootProbe";
        gatehop::GameSession session(config);
        EXPECT_EQ(BootProbe::seen, (std::vector<std::string>{"Second:0", "First:1"}));
    }
    host::SetAssetsRoot(GATEHOP_DEFAULT_ASSETS_DIR);
}

}  // namespace
