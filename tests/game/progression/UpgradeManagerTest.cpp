// The upgrade registry: levels kept by name, purchases that reach the disk
// whole, and the offline earnings offered after an absence (the clock is a
// fake one that the tests move).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "UpgradesFixture.h"
#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/ui/PopUpBase.h"
#include "host/core/Log.h"
#include "host/platform/Preferences.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "support/TestSupport.h"

namespace {

using OBGameplay::OfflineEarningsPopUp;
using OBGameplay::SimpleBank;
using OBGameplay::UpgradeManager;
using upgrades_test::UpgradesShowcaseTest;

// Tests the upgrade registry together with the bank, the save store and the offline earnings
// pop-up, all inside a booted showcase. Purchases go from the bank through the manager to the
// store, and the tests read each of these, including the file on disk. For absences the tests move
// a fake clock: a quit or a pause stamps the time, and the next start or return compares it with
// the clock and may open the pop-up. Only collecting pays, so balance and stamp are checked
// together.
class UpgradeManagerTest : public UpgradesShowcaseTest {};

// What the disk holds of one upgrade's purchase.
struct Disk {
    // Text, because that is how the balance is kept in the store.
    std::string money;
    int level;
    int affordCount;
    // Compares all three fields, so a snapshot that mixes old and new state equals neither
    // expected one.
    bool operator==(const Disk&) const = default;
};

// Lets gtest print a snapshot's fields when an expectation fails.
std::ostream& operator<<(std::ostream& out, const Disk& d) {
    return out << "{" << d.money << ", level " << d.level << ", count " << d.affordCount << "}";
}

TEST_F(UpgradeManagerTest, TheShowcaseRegistersItsUpgradesAtTheirDefaultLevel) {
    for (const char* name : {"Speed", "Magnet", "Luck", "OfflineEarnings"}) {
        EXPECT_TRUE(Manager().IsRegistered(name)) << name;
        EXPECT_EQ(Manager().GetLevel(name), 0) << name;
    }
    EXPECT_EQ(Manager().GetName("OfflineEarnings"), "Offline earnings");
    EXPECT_EQ(Manager().GetCost("Magnet", 2), 112);
    EXPECT_EQ(Manager().GetCostFormatted("Speed", 2, "#,##0"), "$80");
    EXPECT_EQ(Manager().GetValueFormatted("Speed", 1), "x1.5");
    // -1 means that the count of affordable starts never brings up the hint.
    EXPECT_EQ(Manager().GetAttemptsWhilstAvailableBeforeUpgradeHint("Luck"), -1);
    EXPECT_EQ(Popup(), nullptr) << "a first start has no absence";
}

TEST_F(UpgradeManagerTest, CallerErrorsAreLoggedAndChangeNothing) {
    host::LogCapture log;
    EXPECT_FALSE(Manager().Register("Speed", std::make_shared<OBGameplay::UpgradeData>(), 4));
    EXPECT_FALSE(Manager().Register("Ghost", nullptr, 0));
    // The refused registration carried level 4, so a 4 here would mean it had replaced the first.
    EXPECT_EQ(Manager().GetLevel("Speed"), 0) << "the first registration stands";
    EXPECT_FALSE(Manager().IsRegistered("Ghost"));
    EXPECT_EQ(Manager().GetLevel("Ghost"), 0);
    EXPECT_EQ(Manager().GetCost("Ghost"), 0);
    Manager().Upgrade("Ghost", false);
    EXPECT_FALSE(Manager().Purchase("Ghost", Bank()));
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"Speed\""), 1);
    // Six calls above name Ghost, but IsRegistered is a plain question, which leaves five errors.
    EXPECT_EQ(log.Count(host::LogLevel::Error, "\"Ghost\""), 5);
    // The fallback of -1 comes back, so the refused Upgrade and Purchase wrote no level.
    EXPECT_EQ(Obran::GetInt(UpgradeManager::LEVEL_KEY, -1, "Ghost"), -1) << "nothing stored";
}

TEST_F(UpgradeManagerTest, UpgradeRaisesStoresAndAnnouncesWithoutCheckingCoinsOrCap) {
    std::vector<std::string> heard;
    // Declared after `heard`, so the subscription ends before the vector it fills is destroyed.
    host::Subscription listen = UpgradeManager::UpgradeUpgraded.SubscribeScoped(
        [&](const std::string& name) { heard.push_back(name); });
    // The flag alternates to show that both of its values raise, store and announce the level
    // alike.
    for (int i = 0; i < 4; ++i)
        Manager().Upgrade("Speed", i % 2 == 0);
    EXPECT_EQ(Manager().GetLevel("Speed"), 4) << "past the cap of 3, with no coins";
    EXPECT_EQ(Bank().Money(), 0);
    EXPECT_EQ(heard, std::vector<std::string>(4, "Speed"));
    EXPECT_EQ(Manager().GetLastUpgradeType(), "Speed");
    // Only the name of the last upgrade clears the entry: Magnet leaves Speed in place, and Speed
    // then empties it.
    Manager().LastUpgradePurchasedForVideo("Magnet");
    EXPECT_EQ(Manager().GetLastUpgradeType(), "Speed");
    Manager().LastUpgradePurchasedForVideo("Speed");
    EXPECT_EQ(Manager().GetLastUpgradeType(), "");

    Reboot();
    EXPECT_EQ(Manager().GetLevel("Speed"), 4) << "the level is kept by name";
    EXPECT_EQ(Manager().GetLastUpgradeType(), "") << "kept in memory only";
}

TEST_F(UpgradeManagerTest, APurchaseTakesTheCostOrNothing) {
    struct Step {
        const char* name;
        int64_t balanceBefore;
        bool bought;
        int64_t balanceAfter;
        int levelAfter;
    };
    // Speed costs 40, 60, 80 and stops at level 3.
    const Step steps[] = {
        {"Speed", 39, false, 39, 0}, {"Speed", 40, true, 0, 1},       {"Speed", 200, true, 140, 2},
        {"Speed", 140, true, 60, 3}, {"Speed", 5000, false, 5000, 3},  // at the cap
    };
    for (const Step& s : steps) {
        Bank().OverrideMoney(s.balanceBefore);
        EXPECT_EQ(Manager().Purchase(s.name, Bank()), s.bought) << s.balanceBefore;
        EXPECT_EQ(Bank().Money(), s.balanceAfter) << s.balanceBefore;
        EXPECT_EQ(Manager().GetLevel(s.name), s.levelAfter) << s.balanceBefore;
    }
    EXPECT_TRUE(Obran::GetBool(UpgradeManager::PURCHASED_KEY, false, "Speed"));
    // The flag is kept per upgrade, so buying Speed leaves Magnet's alone.
    EXPECT_FALSE(Obran::GetBool(UpgradeManager::PURCHASED_KEY, false, "Magnet"));
}

// Every save that a purchase's announcements can cause, and the saves
// before and after it, find the coins and the level on disk together: the
// old balance with the old level or the new balance with the new level.
TEST_F(UpgradeManagerTest, EverySaveDuringAPurchaseHoldsTheCoinsAndTheLevelTogether) {
    Bank().OverrideMoney(100);
    // A count other than 0 makes the purchase's reset visible in the snapshots.
    Obran::SetInt(UpgradeManager::AFFORD_COUNT_KEY, 7, "Magnet");
    std::vector<Disk> seen;
    auto saveAndRead = [&] {
        Obran::Save();  // written on a worker: wait for the file
        Engine().Prefs().WaitForBackgroundFlush();
        const nlohmann::json bucket = DiskBucket();
        // Keys missing from the file read as an empty text or 0. The upgrade's name is appended
        // directly to the key.
        seen.push_back({bucket.value("simple_bank_money", std::string()),
                        bucket.value("upgrade_manager_upgradeMagnet", 0),
                        bucket.value("upgrade_afford_costMagnet", 0)});
    };
    saveAndRead();
    // Both listeners save while the purchase is still running. If the coins were announced before
    // the new level was stored, this snapshot would hold 50 coins with level 0.
    host::Subscription onMoney =
        SimpleBank::MoneyValueChanged.SubscribeScoped([&](int64_t) { saveAndRead(); });
    host::Subscription onLevel =
        UpgradeManager::UpgradeUpgraded.SubscribeScoped([&](const std::string&) { saveAndRead(); });

    host::GameObject* buy = Screen("Magnet/Buy");
    ASSERT_NE(buy, nullptr);
    // Bought through the button and not through the manager, so whatever the press sets off is
    // covered too.
    buy->GetComponent<host::Button>()->Press();  // Magnet costs 50
    onMoney.Reset();
    onLevel.Reset();
    saveAndRead();

    const Disk before{"100", 0, 7}, after{"50", 1, 0};
    ASSERT_GE(seen.size(), 4u) << "saves before, at both announcements and after";
    EXPECT_EQ(seen.front(), before);
    // Only the first snapshot may hold the old state; from the first announcement on, coins, level
    // and count must all be new.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], after) << "save " << i;
}

TEST_F(UpgradeManagerTest, AnAbsenceOfMoreThanAMinuteIsOfferedUpToTwoHours) {
    struct Case {
        const char* what;
        int offlineLevel;
        int64_t awaySeconds;
        bool offered;
        int32_t amount;
    };
    // The rate is 12.5 coins a minute at level 0 (paid as 12) and 13.5 at
    // level 1 (paid as 14).
    const Case cases[] = {
        {"exactly a minute", 0, 60, false, 0},
        {"61 seconds: one minute", 0, 61, true, 12},
        {"ten minutes at 12.5", 0, 600, true, 120},
        {"ten minutes at 13.5", 1, 600, true, 140},
        {"three hours: two paid", 0, 3 * 3600, true, 1440},
        {"three hours at level 1", 1, 3 * 3600, true, 1680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own for each case, so no level, coins or stamp carry over from the case
        // before.
        testing_support::TempDir folder;
        session.reset();
        Boot(folder.Path());
        // Stored while the first session runs and picked up by the boot that follows.
        Obran::SetInt(UpgradeManager::LEVEL_KEY, c.offlineLevel, "OfflineEarnings");
        Reboot(c.awaySeconds);  // the quit stamps the time of leaving
        OfflineEarningsPopUp* popup = Popup();
        ASSERT_EQ(popup != nullptr, c.offered);
        if (popup) {
            EXPECT_EQ(popup->Amount(), c.amount);
            EXPECT_TRUE(OfflineEarningsPopUp::IsShowing());
        }
        // The session uses the folder, so it has to end before the folder goes out of scope.
        session.reset();
    }
}

TEST_F(UpgradeManagerTest, CollectingPaysOnceAndRestartsTheTimeAway) {
    Reboot(3 * 3600);
    OfflineEarningsPopUp* popup = Popup();
    ASSERT_NE(popup, nullptr);
    const host::Text* amount = Engine()
                                   .FindObjectOfType<OfflineEarningsPopUp>()
                                   ->GetGameObject()
                                   .GetTransform()
                                   .Find("Panel/Amount")
                                   ->GetGameObject()
                                   .GetComponent<host::Text>();
    EXPECT_EQ(amount->GetText(), "$1,440");
    // Five seconds between offer and press tell the two times apart: the stamp must be that of
    // collecting, not that of the start.
    clock.AdvanceSeconds(5);
    popup->OnContinueButtonPressed();
    popup->OnContinueButtonPressed();  // a second press while it closes
    // A second payment would make it 2880.
    EXPECT_EQ(Bank().Money(), 1440);
    EXPECT_EQ(Obran::GetInt(UpgradeManager::TIME_STAMP_KEY, 0), Now());
    // Already false right after the press, although the pop-up itself is gone only after the
    // frames below.
    EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
    Frames(30);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(OBCore::PopUpBase::NumPopupsActive(), 0);
}

TEST_F(UpgradeManagerTest, ClosingWithTheBackKeyPaysNothingAndTheNextCheckUsesTheOldStamp) {
    // Taken before the reboot, because the quit stamps this moment and the clock moves on only
    // afterwards.
    const int32_t left = Now();
    Reboot(600);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Amount(), 120);
    OBCore::CoreEvents::SendSystemBackPressedEvent();
    Frames(30);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(Bank().Money(), 0);
    // The stamp stays at the time of leaving, so the unpaid minutes are not lost.
    EXPECT_EQ(Obran::GetInt(UpgradeManager::TIME_STAMP_KEY, 0), left);

    clock.AdvanceSeconds(120);
    // A return with no pause before it, so no new stamp is written: 600 + 120 s since the old one
    // make twelve minutes.
    OBCore::CoreEvents::SendHighPriorityPauseEvent(false);  // back in the app
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Amount(), 12 * 12) << "twelve minutes from the old stamp";
}

TEST_F(UpgradeManagerTest, APauseStampsTheTimeBeforeTheBootSaves) {
    // Moves the clock on, so the stamp expected from the pause differs from any written earlier.
    clock.AdvanceSeconds(30);
    Engine().SendAppPause(true);
    // Read from the file and not from memory: a stamp set after the pause had saved would be
    // missing here.
    EXPECT_EQ(DiskBucket().value("while_away_time_stamp", 0), Now()) << "on disk with the pause";
    clock.AdvanceSeconds(90);
    Engine().SendAppPause(false);
    ASSERT_NE(Popup(), nullptr) << "90 seconds away";
    // 90 seconds hold one whole minute, paid at 12.
    EXPECT_EQ(Popup()->Amount(), 12);
}

TEST_F(UpgradeManagerTest, AStampInTheFutureOffersNothingAndCountsFromNow) {
    const int32_t left = Now();
    host::LogCapture log;
    // The quit stamps `left`, and the next start runs an hour earlier, so the stamp lies ahead of
    // the clock.
    Reboot(-3600);  // the clock was put back an hour
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(log.Count(host::LogLevel::Warning, "in the future"), 1);
    // The stamp is pulled back to the present. Left in the future, it would block every offer
    // until the clock had caught up.
    EXPECT_EQ(Obran::GetInt(UpgradeManager::TIME_STAMP_KEY, 0), left - 3600);
    // Two minutes later an absence counts again, from the corrected stamp.
    clock.AdvanceSeconds(120);
    OBCore::CoreEvents::SendHighPriorityPauseEvent(false);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->Amount(), 2 * 12);
}

TEST_F(UpgradeManagerTest, TheOfferedAmountRoundsTheRateAndStaysInRange) {
    struct Case {
        int time;
        float rate;
        int32_t amount;
        const char* text;
        bool error;
    };
    // Configure takes seconds and coins a minute. 12.49 rounds to 12, 659 s are ten whole minutes,
    // and 59 s are none. 120 minutes at 1e7 still fit in 32 bits, while 1e12 stops at the largest
    // int32_t. A negative or NaN rate offers 0 and logs an error.
    const Case cases[] = {
        {600, 12.5f, 120, "$120", false},
        {600, 13.5f, 140, "$140", false},
        {600, 12.49f, 120, "$120", false},
        {659, 10, 100, "$100", false},  // whole minutes
        {59, 1000, 0, "$0", false},
        {7200, 1e7f, 1'200'000'000, "$1,200,000,000", false},
        {7200, 1e12f, std::numeric_limits<int32_t>::max(), "$2,147,483,647", false},
        {600, -3, 0, "$0", true},
        {600, std::numeric_limits<float>::quiet_NaN(), 0, "$0", true},
    };
    for (const Case& c : cases) {
        host::LogCapture log;
        OfflineEarningsPopUp* popup =
            OBCore::PopUpBase::ShowPopup<OfflineEarningsPopUp>(OfflineEarningsPopUp::PREFAB_NAME);
        ASSERT_NE(popup, nullptr);
        popup->Configure(c.time, c.rate);
        EXPECT_EQ(popup->Amount(), c.amount) << c.time << " s at " << c.rate;
        const host::Text* label = popup->GetGameObject()
                                      .GetTransform()
                                      .Find("Panel/Amount")
                                      ->GetGameObject()
                                      .GetComponent<host::Text>();
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_EQ(log.Count(host::LogLevel::Error) > 0, c.error) << c.rate;
        // Destroyed without being closed, so that the next case opens its own pop-up; IsShowing
        // has to turn false on this path as well.
        Engine().DestroyImmediate(&popup->GetGameObject());
        EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
    }
}

TEST_F(UpgradeManagerTest, StartsAreCountedOnlyWhenTheRealCostIsAffordable) {
    // Reads the stored count, with 0 for an upgrade that has none yet.
    auto count = [](const char* name) {
        return Obran::GetInt(UpgradeManager::AFFORD_COUNT_KEY, 0, name);
    };
    for (const char* name : {"Speed", "Magnet", "Luck", "OfflineEarnings"})
        EXPECT_EQ(count(name), 0) << name << ": nothing is affordable with no coins";
    // Set after the first start, so only the reboots below can count it: 45 covers 40 and 30 but
    // neither 50 nor 60.
    Bank().OverrideMoney(45);
    Reboot();
    EXPECT_EQ(count("Speed"), 1) << "40 of 45";
    EXPECT_EQ(count("Magnet"), 0) << "50 of 45";
    EXPECT_EQ(count("Luck"), 1) << "30 of 45";
    EXPECT_EQ(count("OfflineEarnings"), 0) << "60 of 45";
    Reboot();
    // Balance and level are unchanged, so the second start adds another 1 to the stored count.
    EXPECT_EQ(count("Speed"), 2);
}

}  // namespace
