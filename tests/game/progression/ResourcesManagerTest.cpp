// Named resources: each kept in its own preference entry, registered once,
// changed through the manager, with caller errors logged and harmless.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "EconomyFixture.h"
#include "game/progression/PreferencesExtension.h"
#include "game/progression/ResourcesManager.h"
#include "host/core/Log.h"

namespace {

using OBGameplay::ResourcesManager;

// The fixture listens to every change and keeps two parallel lists: `announced` holds the id and
// value passed to the handler, `stored` holds what the preference entry contained at that moment.
// Equal values in both prove that the entry was written before the event. The event is static and
// the handler captures `this`, so `TearDown` must unsubscribe before the fixture goes away.
class ResourcesManagerTest : public economy_test::BareEngineTest {
protected:
    void SetUp() override { Subscribe(); }
    void TearDown() override { ResourcesManager::ResourceValueChanged.Unsubscribe(token); }
    void Subscribe() {
        // Dropping the previous token first keeps a repeated call from recording each change
        // twice.
        ResourcesManager::ResourceValueChanged.Unsubscribe(token);
        token = ResourcesManager::ResourceValueChanged.Subscribe(
            [this](const std::string& id, int64_t value) {
                // The entry is written before the change is announced.
                stored.push_back(Prefs().GetString("Resource_" + id));
                announced.emplace_back(id, value);
            });
    }
    // The instance is looked up on each use, so a test can go on calling `Manager()` after
    // `Restart` without holding on to the earlier manager.
    ResourcesManager& Manager() { return *ResourcesManager::Instance(); }

    host::EventToken token;
    std::vector<std::pair<std::string, int64_t>> announced;
    std::vector<std::string> stored;
};

// Registration announces the starting value even when nothing was stored, so a listener hears
// about "keys" with 0.
TEST_F(ResourcesManagerTest, RegisteringReadsTheStoredValueAndAnnouncesIt) {
    Prefs().SetString("Resource_gems", "340");
    Manager().RegisterResource("gems");
    Manager().RegisterResource("keys");
    EXPECT_EQ(Manager().GetResource("gems"), 340);
    EXPECT_EQ(Manager().GetResource("keys"), 0) << "absent reads as 0";
    EXPECT_EQ(announced,
              (std::vector<std::pair<std::string, int64_t>>{{"gems", 340}, {"keys", 0}}));
}

// The running value goes 0 + 100 = 100, then 70, then 0. The purchase for 1 is refused and leaves
// no trace in either list. `Add` may go below zero, where `Purchase` may not.
TEST_F(ResourcesManagerTest, ChangesWriteTheEntryThenTheValueThenAnnounce) {
    Manager().RegisterResource("gems");
    // Registering has already announced a 0, so both lists are emptied to begin with the first
    // real change.
    announced.clear();
    stored.clear();
    Manager().Add("gems", 100);
    EXPECT_TRUE(Manager().Purchase("gems", 30));
    EXPECT_TRUE(Manager().Purchase("gems", 70)) << "the second purchase sees the reduced value";
    EXPECT_FALSE(Manager().Purchase("gems", 1));
    Manager().Add("gems", -15);
    // The amount does not fit in 32 bits, so a narrower type in the value, the event or the stored
    // text would show up here.
    Manager().OverrideValue("gems", 9000000000);
    EXPECT_EQ(announced,
              (std::vector<std::pair<std::string, int64_t>>{
                  {"gems", 100}, {"gems", 70}, {"gems", 0}, {"gems", -15}, {"gems", 9000000000}}));
    EXPECT_EQ(stored, (std::vector<std::string>{"100", "70", "0", "-15", "9000000000"}));
    // The exact balance is affordable and one more is not, which pins the comparison at its
    // boundary.
    EXPECT_TRUE(Manager().CanAfford("gems", 9000000000));
    EXPECT_FALSE(Manager().CanAfford("gems", 9000000001));
}

TEST_F(ResourcesManagerTest, ValuesNegativeOnesIncludedSurviveARestart) {
    Manager().RegisterResource("debt");
    Manager().Add("debt", -40);
    Manager().RegisterResource("gems");
    Manager().Add("gems", 5);
    // The new manager knows no resources until they are registered again, and registration is what
    // brings the stored values back.
    Restart();
    Manager().RegisterResource("debt");
    Manager().RegisterResource("gems");
    EXPECT_EQ(Manager().GetResource("debt"), -40);
    EXPECT_EQ(Manager().GetResource("gems"), 5);
}

TEST_F(ResourcesManagerTest, OverrideAddsAResourceThatWasNotRegistered) {
    Manager().OverrideValue("stars", 3);
    EXPECT_TRUE(Manager().IsRegistered("stars"));
    EXPECT_EQ(Manager().GetResource("stars"), 3);
    EXPECT_EQ(Prefs().GetString("Resource_stars"), "3");
}

// Each of the five calls logs one error: the second registration, and four calls with an unknown
// id.
TEST_F(ResourcesManagerTest, CallerErrorsAreLoggedAndChangeNothing) {
    Manager().RegisterResource("gems");
    Manager().Add("gems", 10);
    announced.clear();
    host::LogCapture log;
    Manager().RegisterResource("gems");  // a second registration
    EXPECT_EQ(Manager().GetResource("ghost"), 0);
    Manager().Add("ghost", 5);
    // A cost of -5 or 0 would be covered even by a value of 0, so the refusals show that the
    // unknown id decides and not the amount.
    EXPECT_FALSE(Manager().Purchase("ghost", -5));
    EXPECT_FALSE(Manager().CanAfford("ghost", 0));
    EXPECT_EQ(log.Count(host::LogLevel::Error), 5);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"ghost\""), 4);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "already registered"), 1);
    EXPECT_EQ(Manager().GetResource("gems"), 10);
    EXPECT_FALSE(Manager().IsRegistered("ghost"));
    EXPECT_FALSE(Prefs().HasKey("Resource_ghost"));
    EXPECT_TRUE(announced.empty());
}

// Twenty nines exceed the 64-bit range. Such an entry reads as 0 and is not clamped to the largest
// value, while a negative number such as -3 is valid and logs nothing.
TEST_F(ResourcesManagerTest, AStoredValueThatIsNotANumberReadsAsZeroWithAnError) {
    Prefs().SetString("Resource_gems", "99999999999999999999");
    Prefs().SetString("Resource_keys", "-3");
    host::LogCapture log;
    Manager().RegisterResource("gems");
    Manager().RegisterResource("keys");
    EXPECT_EQ(Manager().GetResource("gems"), 0);
    EXPECT_EQ(Manager().GetResource("keys"), -3);
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"Resource_gems\""), 1);
    EXPECT_EQ(log.Count(host::LogLevel::Error), 1);
}

}  // namespace
