// The boot: once per run, services in place for the execution-order objects,
// saving around pause and quit, the storage permission asked once.
#include <gtest/gtest.h>

#include <vector>

#include "app/GameSession.h"
#include "game/GameModule.h"
#include "game/framework/boot/Bootstrap.h"
#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/services/AndroidBridge.h"
#include "host/platform/Preferences.h"
#include "host/scene/SceneManager.h"
#include "support/TestSupport.h"

namespace {

using OBCore::Bootstrap;
using OBCore::CoreEvents;

// Sessions started within one test share this fixture's directory, so a second Boot() reads what
// the first session left on disk, while another test starts from an empty one.
class BootTest : public ::testing::Test {
protected:
    // The caller owns the session. A test's locals are destroyed before the fixture's members, so
    // the directory still exists while the session shuts down.
    std::unique_ptr<gatehop::GameSession> Boot() {
        gatehop::SessionConfig config;
        config.dataDir = dir.Path();
        return std::make_unique<gatehop::GameSession>(config);
    }
    testing_support::TempDir dir;
};

TEST_F(BootTest, BootRunsOnceEvenWhenTheBootSceneLoadsAgain) {
    auto session = Boot();
    Bootstrap* first = Bootstrap::Instance();
    ASSERT_NE(first, nullptr);
    auto* store = first->GetSaveDataManager();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(first->GetGameObject().GetScene(), session->GetEngine().PersistentScene());

    session->Scenes().LoadScene("Boot", host::LoadSceneMode::Additive);
    // Two frames let the newly loaded objects run before the checks; a second Bootstrap must be
    // gone by then, since the count below expects exactly one.
    testing_support::RunFrames(session->GetEngine(), 2);
    EXPECT_EQ(Bootstrap::Instance(), first);
    EXPECT_EQ(first->GetSaveDataManager(), store) << "services are not created again";
    EXPECT_EQ(session->GetEngine().FindObjectsOfType<Bootstrap>().size(), 1u);
}

TEST_F(BootTest, IncrementAndSetIntCountsUnderKeyAndSubKey) {
    auto session = Boot();
    // A missing entry counts as 0, so the first call stores and returns 1 and the second returns
    // 2.
    EXPECT_EQ(Obran::IncrementAndSetInt("progress_manager_stage", "x"), 1);
    EXPECT_EQ(Obran::IncrementAndSetInt("progress_manager_stage", "x"), 2);
    EXPECT_EQ(Obran::GetInt("progress_manager_stage", 0, "x"), 2);
    // The bucket is looked up by the bare key, but the value inside it sits under the key with the
    // sub-key appended directly, with no separator.
    const OBCore::BucketBase* bucket =
        Bootstrap::Instance()->GetSaveDataManager()->FindBucketForKey("progress_manager_stage");
    ASSERT_NE(bucket, nullptr);
    ASSERT_NE(bucket->FindValue("progress_manager_stagex"), nullptr)
        << "stored under key + sub-key";
    // Without the sub-key this names another entry, which was not written, so the default 0 comes
    // back instead of 2.
    EXPECT_EQ(Obran::GetInt("progress_manager_stage", 0), 0);
}

TEST_F(BootTest, FacadeAnswersHarmlesslyBeforeTheBoot) {
    // No session is booted here; the new run clears the state that earlier tests in the same
    // process may have left behind.
    game::StartNewRun();
    // With no store behind the facade, a read hands back the caller's default, here 7.
    EXPECT_EQ(Obran::GetInt("SFX_ENABLED", 7), 7);
    Obran::SetInt("SFX_ENABLED", 0);  // nothing to write to: ignored
    Obran::PlaySFX({});
    Obran::TriggerHaptics(Obran::HapticType::LIGHT);
    EXPECT_EQ(Obran::GetString("vendor_id", "none"), "none");
    EXPECT_TRUE(Obran::CheckCanPlay());
}

TEST_F(BootTest, PauseSavesBetweenHighAndLowPriorityEventsAndResumeWritesNothing) {
    auto session = Boot();
    host::Preferences& prefs = session->GetEngine().Prefs();
    std::vector<std::string> order;
    // Whether the bucket's key exists in the preferences tells each handler if the save has
    // already run. The handlers capture this test's locals by reference, so both must be
    // unsubscribed before the test returns.
    host::EventToken high = CoreEvents::HighPriorityPause.Subscribe([&](bool paused) {
        order.push_back(std::string("high:") +
                        (prefs.HasKey("BUCKET_GAMEPLAYSUBMODULE") ? "saved" : "unsaved") +
                        (paused ? ":pause" : ":resume"));
    });
    host::EventToken low = CoreEvents::LowPriorityPause.Subscribe([&](bool paused) {
        order.push_back(std::string("low:") +
                        (prefs.HasKey("BUCKET_GAMEPLAYSUBMODULE") ? "saved" : "unsaved") +
                        (paused ? ":pause" : ":resume"));
    });
    Obran::SetInt("progress_manager_level", 4);
    session->GetEngine().SendAppPause(true);
    // The high handler still sees no bucket although SetInt has run, so setting a value alone does
    // not reach the preferences; the save happens before the low handler is called.
    EXPECT_EQ(order, (std::vector<std::string>{"high:unsaved:pause", "low:saved:pause"}));

    // The pause reached the file; a resume writes nothing new.
    host::Preferences reread(dir.Path() / "prefs.json");
    // A separate Preferences object loads the file itself, so this checks the disk and not the
    // engine's copy in memory.
    EXPECT_TRUE(reread.HasKey("BUCKET_GAMEPLAYSUBMODULE"));
    // The new value gives a resume something to write; without it, an unchanged file would prove
    // little.
    Obran::SetInt("progress_manager_level", 5);
    auto before = std::filesystem::last_write_time(dir.Path() / "prefs.json");
    session->GetEngine().SendAppPause(false);
    EXPECT_EQ(std::filesystem::last_write_time(dir.Path() / "prefs.json"), before);
    CoreEvents::HighPriorityPause.Unsubscribe(high);
    CoreEvents::LowPriorityPause.Unsubscribe(low);
}

TEST_F(BootTest, QuitSavesAndTheNextRunReadsTheValues) {
    {
        // The inner scope destroys the first session before the second boots, so the 12 read later
        // can only come from the saved data.
        auto session = Boot();
        Obran::SetInt("progress_manager_level", 12);
        session->Quit();
    }
    auto session = Boot();
    EXPECT_EQ(Obran::GetInt("progress_manager_level", 0), 12);
}

// Records what the permission step asks of the platform.
class PermissionBridge : public OBCore::AndroidBridge {
public:
    bool held = false;
    int checks = 0, requests = 0;
    // The answer is the same for every method name; only the permission check is counted.
    bool CallStaticBool(const std::string&, const std::string& method, bool) override {
        if (method == "CheckWriteExternalPermission")
            ++checks;
        return held;
    }
    // Always refusing here leaves `held` as the one difference between the two cases.
    bool HasUserAuthorizedPermission(const std::string&) const override { return false; }
    void RequestUserPermission(const std::string&) override { ++requests; }
};

TEST_F(BootTest, StoragePermissionIsAskedAtMostOncePerInstall) {
    struct Case {
        bool held;
        int expectedRequests;
        int expectedAsked;  // "permissions_asked" after the first boot
    };
    // Not held: the first boot requests once and stores 1, and the second boot adds no request, so
    // the total stays 1. Held: neither boot requests and the flag remains 0.
    for (Case c : {Case{false, 1, 1}, Case{true, 0, 0}}) {
        // Each case gets its own directory and so counts as a new install, while its two boots
        // share the stored flag.
        testing_support::TempDir data;
        PermissionBridge bridge;
        bridge.held = c.held;
        OBCore::AndroidBridge::Install(&bridge);
        for (int boot = 0; boot < 2; ++boot) {
            gatehop::SessionConfig config;
            config.dataDir = data.Path();
            gatehop::GameSession session(config);
            session.Step(1.0f / 60);  // the start call asks
            if (boot == 0) {
                EXPECT_EQ(session.GetEngine().Prefs().GetInt("permissions_asked", 0),
                          c.expectedAsked);
            }
            session.Quit();
        }
        // The bridge is a local of this loop pass, so it must be uninstalled before it goes out of
        // scope.
        OBCore::AndroidBridge::Install(nullptr);
        EXPECT_EQ(bridge.requests, c.expectedRequests) << "held=" << c.held;
    }
}

}  // namespace
