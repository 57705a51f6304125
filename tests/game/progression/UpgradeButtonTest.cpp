// The upgrade button as the showcase places it: its texts, its state by
// affordability and cap, the hint arrow, and purchases through its press.
#include <gtest/gtest.h>

#include <string>

#include "UpgradesFixture.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/ui/UIAnimator.h"
#include "game/progression/upgrades/UpgradeButton.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"

namespace {

using OBGameplay::UpgradeManager;

// Looks at the upgrade rows from the player's side: the helpers find a row's parts by path and
// read its texts, its button, its animation state and its hint arrow. Coins come from the bank and
// levels from the manager, so each test sets those up, presses, and compares what the row shows
// with what the two hold. Tests that need a saved state write the store and reboot, since the rows
// take it up at the start.
class UpgradeButtonTest : public upgrades_test::UpgradesShowcaseTest {
protected:
    // A missing object or text gives a marker string, so an expectation fails with a readable
    // message instead of a null access.
    std::string TextOf(const std::string& path) {
        host::GameObject* go = Screen(path);
        const host::Text* text = go ? go->GetComponent<host::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    // The row must exist in the showcase: nothing is checked on the way to the button.
    host::Button& Buy(const std::string& row) {
        return *Screen(row + "/Buy")->GetComponent<host::Button>();
    }
    bool Hinted(const std::string& row) { return Screen(row + "/Hint")->ActiveSelf(); }
    // The name of the current animation stands for the button's visible state; the tests expect
    // Default, Disabled and Max.
    std::string State(const std::string& row) {
        return Screen(row + "/Buy")->GetComponent<OBCore::UIAnimator>()->GetCurrentAnim();
    }
};

TEST_F(UpgradeButtonTest, TheRowsShowNameLevelValueAndCost) {
    // 45 coins separate the rows: they cover Speed at 40 and Luck at 30, but not Magnet at 50 or
    // the offline earnings at 60.
    Bank().AddMoney(45);
    struct Row {
        const char* row;
        const char* name;
        const char* value;
        const char* cost;
        bool interactable;
    };
    const Row rows[] = {
        {"Speed", "Speed", "x1", "$40", true},
        {"Magnet", "Magnet", "2s", "$50", false},
        {"Luck", "Luck", "5%", "$30", true},
        {"OfflineEarnings", "Offline earnings", "12.5/min", "$60", false},
    };
    Frames(2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const std::string row = r.row;
        EXPECT_EQ(TextOf(row + "/Name"), r.name);
        EXPECT_EQ(TextOf(row + "/Level"), "Level 1");
        EXPECT_EQ(TextOf(row + "/Value"), r.value);
        EXPECT_EQ(TextOf(row + "/Buy/Cost"), r.cost);
        EXPECT_EQ(Buy(row).Interactable(), r.interactable);
        EXPECT_EQ(State(row), r.interactable ? "Default" : "Disabled");
    }
}

TEST_F(UpgradeButtonTest, BuyingUpToAVisibleCapShowsMaxAndAPressThereTakesNothing) {
    Bank().AddMoney(1000);
    // The three presses come with no frame between them, so each has to buy at once, at the cost
    // of the level the press before it reached.
    for (int i = 0; i < 3; ++i)
        Buy("Speed").Press();
    Frames(20);  // the press animation ends
    EXPECT_EQ(Manager().GetLevel("Speed"), 3);
    EXPECT_EQ(Bank().Money(), 1000 - 40 - 60 - 80);
    // The shown level is the stored one plus 1, so 3 reads as Level 4, just as an upgrade never
    // bought reads as Level 1.
    EXPECT_EQ(TextOf("Speed/Level"), "Level 4");
    // The value starts at 1 and grows by 0.5 a level: 1 + 3 x 0.5.
    EXPECT_EQ(TextOf("Speed/Value"), "x2.5");
    EXPECT_FALSE(Buy("Speed").Interactable());
    EXPECT_EQ(State("Speed"), "Max");
    EXPECT_TRUE(Screen("Speed/Buy/Max")->ActiveSelf());

    // A press that reaches the button anyway (an event bound elsewhere).
    Screen("Speed")->GetComponent<OBGameplay::UpgradeButton>()->OnPressed();
    // 1000 less 180. The coins would allow more, so it is the cap that refuses the extra press.
    EXPECT_EQ(Bank().Money(), 820);
    EXPECT_EQ(Manager().GetLevel("Speed"), 3);
}

TEST_F(UpgradeButtonTest, APurchaseShowsItsEffectForASecond) {
    // Counts active children whose name starts with Burst. The hidden original matches the name
    // too, but being inactive it adds nothing.
    auto bursts = [&] {
        int shown = 0;
        for (const host::Transform* child : Screen("Magnet")->GetTransform().Children())
            shown += child->GetGameObject().GetName().starts_with("Burst") &&
                     child->GetGameObject().ActiveSelf();
        return shown;
    };
    Bank().AddMoney(200);
    EXPECT_EQ(bursts(), 0);
    Buy("Magnet").Press();
    Buy("Magnet").Press();
    EXPECT_EQ(bursts(), 2) << "one copy per purchase";
    // Fifty frames stay short of the effect's second; the seventy in all go past it.
    Frames(50);
    EXPECT_EQ(bursts(), 2);
    Frames(20);  // past one second of game time
    EXPECT_EQ(bursts(), 0);
    EXPECT_FALSE(Screen("Magnet/Burst")->ActiveSelf()) << "the original stays hidden";
}

TEST_F(UpgradeButtonTest, AHiddenCapHoldsTheUsedValueButNotTheShownOne) {
    Obran::SetInt(UpgradeManager::LEVEL_KEY, 8, "Luck");
    // The manager hands out the capped value while the row shows the one for the stored level. A
    // hidden cap does not stop buying either, so the cost goes on rising.
    Reboot();
    EXPECT_FLOAT_EQ(Manager().GetValue("Luck"), 12) << "the value of level 2";
    EXPECT_EQ(TextOf("Luck/Value"), "20%") << "the table's last entry, for level 8";
    EXPECT_FALSE(Manager().IsAtLevelCap("Luck"));
    EXPECT_EQ(TextOf("Luck/Buy/Cost"), "$670") << "30 + 10 x 64";
}

TEST_F(UpgradeButtonTest, AFailedPurchaseLeavesEverythingAndSwitchesTheButtonOff) {
    Bank().AddMoney(45);
    Buy("Speed").Press();  // 40: leaves 5
    EXPECT_EQ(Bank().Money(), 5);
    EXPECT_FALSE(Buy("Speed").Interactable()) << "60 is not affordable now";
    // Called on the component so that the refusal is tested whatever state the button is in. The
    // refused attempt itself must leave the button off.
    Screen("Luck")->GetComponent<OBGameplay::UpgradeButton>()->OnPressed();  // 30 of 5
    EXPECT_EQ(Bank().Money(), 5);
    EXPECT_EQ(Manager().GetLevel("Luck"), 0);
    EXPECT_FALSE(Buy("Luck").Interactable());
}

TEST_F(UpgradeButtonTest, TheHintArrowShowsForAffordableUpgradesNeverBoughtOrOftenPassedBy) {
    struct Case {
        const char* what;
        const char* row;
        int level;
        bool purchased;
        int afford;  // the stored count before the start
        int64_t coins;
        bool hinted;
    };
    // Speed and Magnet hint after 3 affordable starts, Luck never does.
    const Case cases[] = {
        {"never bought, affordable", "Speed", 0, false, 0, 100, true},
        {"never bought, too dear", "Magnet", 0, false, 0, 49, false},
        {"bought, 2 starts (3 with this one)", "Speed", 1, true, 2, 100, true},
        {"bought, 1 start (2 with this one)", "Speed", 1, true, 1, 100, false},
        {"bought, the count off", "Luck", 1, true, 50, 100, false},
        {"at the cap", "Speed", 3, true, 9, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level, purchase flag, count and coins are all rewritten for the row under test, so what
        // an earlier case left there does not matter.
        Obran::SetInt(UpgradeManager::LEVEL_KEY, c.level, c.row);
        Obran::SetBool(UpgradeManager::PURCHASED_KEY, c.purchased, c.row);
        Obran::SetInt(UpgradeManager::AFFORD_COUNT_KEY, c.afford, c.row);
        Bank().OverrideMoney(c.coins);
        Reboot();
        EXPECT_EQ(Hinted(c.row), c.hinted);
    }
}

}  // namespace
