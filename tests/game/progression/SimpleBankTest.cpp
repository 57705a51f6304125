// The coin bank: balance arithmetic, refusals, the announcement of every
// change, and the balance across boots through the save store.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "EconomyFixture.h"
#include "game/framework/boot/Obran.h"
#include "game/progression/SimpleBank.h"
#include "host/core/Log.h"

namespace {

using OBGameplay::SimpleBank;
// Drives the coin bank of a booted showcase and checks each outcome in three places: the balance
// in memory, the value in the save store and the amounts sent through MoneyValueChanged. The
// fixture listens from SetUp to TearDown and gathers what it hears in one vector, which a test
// clears when it needs the announcements of a single step. Tests about loading write or change the
// store first and then call Reboot.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

class SimpleBankTest : public economy_test::ShowcaseTest {
protected:
    // The listener captures this while the event is static, so TearDown has to unsubscribe before
    // the fixture and its vector are destroyed.
    void SetUp() override {
        token =
            SimpleBank::MoneyValueChanged.Subscribe([this](int64_t v) { announced.push_back(v); });
    }
    void TearDown() override { SimpleBank::MoneyValueChanged.Unsubscribe(token); }
    SimpleBank& Bank() { return *SimpleBank::Instance(); }

    host::EventToken token;
    std::vector<int64_t> announced;
};

TEST_F(SimpleBankTest, AFreshInstallHasNothingToSpend) {
    EXPECT_EQ(Bank().Money(), 0);
    EXPECT_FALSE(Bank().Purchase(1));
    EXPECT_TRUE(Bank().CanAfford(0));
    EXPECT_FALSE(Bank().CanAfford(1));
    EXPECT_TRUE(announced.empty()) << "a refused purchase changes nothing";
}

TEST_F(SimpleBankTest, EveryChangeIsStoredAndAnnounced) {
    enum Op { ADD, OVERRIDE, PURCHASE };
    struct Step {
        Op op;
        int64_t amount;
        bool result;  // of a purchase
        int64_t balance;
    };
    // The steps share one bank, so each starts from the balance the last one left. From kMin + 5,
    // adding -10 would pass the lower end and stops at kMin; a purchase costing kMin then pays
    // that amount back in and lands on 0.
    const Step steps[] = {
        {ADD, 100, true, 100},     {PURCHASE, 100, true, 0},  // spends exactly all of it
        {PURCHASE, 1, false, 0},   {ADD, -30, true, -30},     // negative amounts take away
        {PURCHASE, -50, true, 20},                            // a negative cost pays in
        {OVERRIDE, 7, true, 7},    {PURCHASE, 8, false, 7},
        {ADD, kMax, true, kMax},  // stops at the largest balance
        {ADD, 1, true, kMax},      {OVERRIDE, kMin + 5, true, kMin + 5},
        {ADD, -10, true, kMin},    {PURCHASE, kMin, true, 0},
    };
    for (const Step& s : steps) {
        announced.clear();
        // Stays true for the two operations that return nothing, so the expected result also says
        // whether an announcement is due.
        bool result = true;
        switch (s.op) {
            case ADD:
                Bank().AddMoney(s.amount);
                break;
            case OVERRIDE:
                Bank().OverrideMoney(s.amount);
                break;
            case PURCHASE:
                result = Bank().Purchase(s.amount);
                break;
        }
        const std::string what = std::to_string(s.op) + " " + std::to_string(s.amount);
        EXPECT_EQ(result, s.result) << what;
        EXPECT_EQ(Bank().Money(), s.balance) << what;
        // No step ends on -1, so a missing key cannot pass for a stored balance.
        EXPECT_EQ(Obran::GetLong(SimpleBank::MONEY_KEY, -1), s.balance) << what;
        // An accepted change is announced exactly once even if the balance does not move, as when
        // 1 is added at kMax.
        EXPECT_EQ(announced, s.result ? std::vector<int64_t>{s.balance} : std::vector<int64_t>{})
            << what;
    }
}

TEST_F(SimpleBankTest, TheBalanceSurvivesABootAndIsAnnouncedAtInit) {
    Bank().AddMoney(250);
    Bank().Purchase(75);
    Reboot();
    EXPECT_EQ(Bank().Money(), 175);
    EXPECT_EQ(announced.back(), 175) << "Init announces the loaded balance";
}

TEST_F(SimpleBankTest, AStoredBalanceThatIsNotANumberStartsAtZeroWithAnError) {
    // Digits with a tail, twenty digits that do not fit in 64 bits, and no digits at all.
    for (const char* stored : {"12abc", "99999999999999999999", "lots"}) {
        Obran::SetString(SimpleBank::MONEY_KEY, stored);
        // Opened after the bad text is stored and anew for each text, so the count covers one
        // boot.
        host::LogCapture log;
        Reboot();
        EXPECT_EQ(Bank().Money(), 0) << stored;
        EXPECT_EQ(log.Count(host::LogLevel::Error, "\"simple_bank_money\""), 1) << stored;
        EXPECT_EQ(Obran::GetString(SimpleBank::MONEY_KEY, ""), stored)
            << "the stored text stays until the balance changes";
    }
}

}  // namespace
