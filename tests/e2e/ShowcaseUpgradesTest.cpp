// The upgrades showcase run as the executable: a first run buys upgrades
// through their buttons until the coins run out, and a later run on the same
// data folder, whose stored time of leaving is set back three hours, shows
// the offline-earnings popup and pays two hours' earnings on collect (or
// nothing when the back key closes it).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "RunGatehop.h"
#include "StoredBuckets.h"
#include "support/TestSupport.h"

namespace {

using e2e::Quoted;
using e2e::ReadJson;
using e2e::RunGatehop;
using nlohmann::json;
namespace fs = std::filesystem;

// Presses as fractions of the 720x1280 screen (origin bottom left): each
// row's buy button at x +200 around the centre, rows at y 270, 100, -70
// and -240; the coin button at y -400; the popup's collect button.
struct Press {
    float x, y;
    bool back = false;  // the back key instead of a press
};
constexpr Press SPEED{0.7778f, 0.7109f}, MAGNET{0.7778f, 0.5781f}, LUCK{0.7778f, 0.4453f},
    OFFLINE{0.7778f, 0.3125f}, ADD_COINS{0.5f, 0.1875f}, COLLECT{0.3056f, 0.3555f},
    BACK{0, 0, true};

fs::path Presses(const fs::path& dir, const std::string& name, const std::vector<Press>& presses) {
    json events = json::array();
    int frame = 20;
    for (const Press& p : presses) {
        if (p.back) {
            events.push_back({{"frame", frame}, {"type", "back"}});
        } else {
            events.push_back({{"frame", frame}, {"type", "down"}, {"x", p.x}, {"y", p.y}});
            events.push_back({{"frame", frame + 2}, {"type", "up"}, {"x", p.x}, {"y", p.y}});
        }
        frame += 8;
    }
    const fs::path file = dir / (name + ".json");
    std::ofstream(file) << json{{"events", events}}.dump();
    return file;
}

const char* kBucket = "BUCKET_GAMEPLAYSUBMODULE";

json GameplayBucket(const fs::path& dir) {
    return e2e::StoredBucket(ReadJson(dir / "prefs.json"), kBucket).value_or(json::object());
}

void SetGameplayBucket(const fs::path& dir, const json& inner) {
    json prefs = ReadJson(dir / "prefs.json");
    e2e::StoreBucket(prefs, kBucket, inner);
    std::ofstream(dir / "prefs.json") << prefs.dump(2);
}

e2e::RunResult RunShowcase(const fs::path& dir, const fs::path& input,
                           const std::string& extra = "") {
    return RunGatehop("--scene Showcase-Upgrades --headless --frames 200 --data-dir " +
                      Quoted(dir) + " --input " + Quoted(input) + " " + extra);
}

// What the showcase keeps: the balance and the four levels.
struct Kept {
    std::string balance;
    int speed = -1, magnet = -1, luck = -1, offline = -1;
    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kept& k) {
    return out << "{" << k.balance << ", " << k.speed << ", " << k.magnet << ", " << k.luck << ", "
               << k.offline << "}";
}

Kept ReadKept(const fs::path& dir) {
    const json b = GameplayBucket(dir);
    return {
        b.value("simple_bank_money", std::string()), b.value("upgrade_manager_upgradeSpeed", -1),
        b.value("upgrade_manager_upgradeMagnet", -1), b.value("upgrade_manager_upgradeLuck", -1),
        b.value("upgrade_manager_upgradeOfflineEarnings", -1)};
}

// 500 coins, then Speed to its cap (40, 60, 80; a fourth press finds
// "Max"), Magnet twice (50, 75), offline earnings once (60) and Luck twice
// (30, 40): 65 coins are left, and Magnet (112), Luck (70) and offline
// earnings (120) are then refused.
const std::vector<Press> kBuying = {ADD_COINS, SPEED, SPEED, SPEED,  SPEED, MAGNET, MAGNET,
                                    OFFLINE,   LUCK,  LUCK,  MAGNET, LUCK,  OFFLINE};
const Kept kAfterBuying{"65", 3, 2, 2, 1};

class ShowcaseUpgradesTest : public ::testing::Test {
protected:
    // Buys on the folder, then sets the stored time of leaving back three hours.
    int64_t BuyAndLeaveThreeHoursAgo() {
        auto run = RunShowcase(dir.Path(), Presses(dir.Path(), "buy", kBuying));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadKept(dir.Path()), kAfterBuying);
        json bucket = GameplayBucket(dir.Path());
        EXPECT_TRUE(bucket["while_away_time_stamp"].is_number_integer())
            << "the quit stamps the time of leaving";
        const int64_t left = bucket.value("while_away_time_stamp", int64_t{0});
        bucket["while_away_time_stamp"] = left - 3 * 3600;
        SetGameplayBucket(dir.Path(), bucket);
        return left;
    }
    testing_support::TempDir dir;
};

TEST_F(ShowcaseUpgradesTest, BuyingRunsTheCoinsOutAndComingBackPaysTwoHours) {
    const int64_t left = BuyAndLeaveThreeHoursAgo();

    // Back three hours later: the popup offers 120 minutes at 13.5 coins a
    // minute (level 2 of the offline earnings, paid as 14).
    const fs::path shot = dir.Path() / "popup.png";
    auto back = RunShowcase(dir.Path(), Presses(dir.Path(), "collect", {COLLECT}),
                            "--screenshot " + Quoted(shot) + " --screenshot-frame 15");
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(ReadKept(dir.Path()), (Kept{"1745", 3, 2, 2, 1})) << "65 + 120 x 14";
    EXPECT_GE(GameplayBucket(dir.Path()).value("while_away_time_stamp", int64_t{0}), left)
        << "collecting restarts the time away";

    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(shot.string().c_str(), &w, &h, &n, 4), stbi_image_free);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(w, 720);
    auto light = [&](int x, int y) {
        const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * w + x) * 4;
        return p[0] > 200 && p[1] > 200 && p[2] > 190;
    };
    EXPECT_TRUE(light(90, 420)) << "the popup's panel covers the middle of the screen";
    EXPECT_FALSE(light(30, 420)) << "the darkened showcase beside it";

    // A run at once after offers nothing: the same press finds no popup.
    auto again = RunShowcase(dir.Path(), Presses(dir.Path(), "again", {COLLECT}));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(ReadKept(dir.Path()).balance, "1745");
}

TEST_F(ShowcaseUpgradesTest, TheBackKeyPaysNothingAndKeepsTheAbsenceForLater) {
    BuyAndLeaveThreeHoursAgo();
    const int64_t stamp = GameplayBucket(dir.Path()).value("while_away_time_stamp", int64_t{0});
    // Closed with the back key, then the window closed at once. Quitting
    // stamps the time of leaving, so the offer goes with the run.
    auto closed = RunShowcase(dir.Path(), Presses(dir.Path(), "back", {BACK}));
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_EQ(ReadKept(dir.Path()).balance, "65");
    EXPECT_GT(GameplayBucket(dir.Path()).value("while_away_time_stamp", int64_t{0}), stamp);
}

}  // namespace
