// The economy showcase run as the executable: its buttons pressed through a
// replayed input file, the balance, resource, best score and experience kept
// in the data folder and picked up by the next run, and hostile stored
// values that boot with their default (or their sound reading) while every
// other value survives.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The showcase's buttons as fractions of the 720x1280 screen (origin bottom
// left): two columns at x -165 and +165 around the centre, rows at y -225,
// -335 and -445 below it.
struct Button {
    float x, y;
};
constexpr Button ADD_COINS{0.2708f, 0.3242f}, SPEND_COINS{0.7292f, 0.3242f};
constexpr Button ADD_GEMS{0.2708f, 0.2383f}, ADD_SCORE{0.7292f, 0.2383f};
constexpr Button END_GAME{0.2708f, 0.1523f}, GIVE_XP{0.7292f, 0.1523f};

// Writes an input file that presses `buttons` in order, one every 8 frames.
fs::path Presses(const fs::path& dir, const std::string& name, const std::vector<Button>& buttons) {
    json events = json::array();
    int frame = 20;
    for (const Button& b : buttons) {
        events.push_back({{"frame", frame}, {"type", "down"}, {"x", b.x}, {"y", b.y}});
        events.push_back({{"frame", frame + 2}, {"type", "up"}, {"x", b.x}, {"y", b.y}});
        frame += 8;
    }
    const fs::path file = dir / (name + ".json");
    std::ofstream(file) << json{{"events", events}}.dump();
    return file;
}

constexpr const char* kGameplayBucket = "BUCKET_GAMEPLAYSUBMODULE";

std::optional<json> GameplayBucket(const json& prefs) {
    return e2e::StoredBucket(prefs, kGameplayBucket);
}
void SetGameplayBucket(json& prefs, const json& inner) {
    e2e::StoreBucket(prefs, kGameplayBucket, inner);
}

// What the showcase keeps, as the preferences file holds it.
struct Kept {
    std::string balance;  // the bank's text in the save bucket
    std::string gems;     // "Resource_gems"
    int best = -1;        // "bestScoreDetaulf"
    int level = -1;       // "current_level"
    int xp = -1;          // "current_xp"
    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kept& k) {
    return out << "{balance " << k.balance << ", gems " << k.gems << ", best " << k.best
               << ", level " << k.level << ", xp " << k.xp << "}";
}

Kept ReadKept(const fs::path& dir) {
    const json prefs = ReadJson(dir / "prefs.json");
    Kept k;
    if (!prefs.is_object())
        return k;
    if (std::optional<json> bucket = GameplayBucket(prefs);
        bucket && (*bucket)["simple_bank_money"].is_string())
        k.balance = (*bucket)["simple_bank_money"].get<std::string>();
    auto entry = [&](const char* key) {
        return prefs.contains(key) ? prefs[key]["value"] : json();
    };
    if (entry("Resource_gems").is_string())
        k.gems = entry("Resource_gems").get<std::string>();
    if (entry("bestScoreDetaulf").is_number_integer())
        k.best = entry("bestScoreDetaulf").get<int>();
    if (entry("current_level").is_number_integer())
        k.level = entry("current_level").get<int>();
    if (entry("current_xp").is_number_integer())
        k.xp = entry("current_xp").get<int>();
    return k;
}

// Runs the showcase headless on `dir` for 250 frames, with `input` when given.
e2e::RunResult RunShowcase(const fs::path& dir, const std::optional<fs::path>& input,
                           const std::string& extra = "", const e2e::ExpectErrors& errors = {}) {
    std::string args = "--scene Showcase-Economy --headless --frames 250 --data-dir " +
                       Quoted(dir) + " --report " + Quoted(dir / "report.json");
    if (input)
        args += " --input " + Quoted(*input);
    return RunGatehop(args + " " + extra, errors);
}

// The first session: coins paid in and spent (the second purchase is refused
// at a balance of 70), gems, a game of 30 points, and 120 XP (one level-up).
const std::vector<Button> kFirstSession = {
    ADD_COINS, ADD_COINS, ADD_COINS, SPEND_COINS, SPEND_COINS, ADD_GEMS, ADD_GEMS,
    ADD_SCORE, ADD_SCORE, ADD_SCORE, END_GAME,    GIVE_XP,     GIVE_XP,  GIVE_XP};
const Kept kAfterFirst{"70", "500", 30, 1, 120};

// A later session whose results depend on what the first one left.
const std::vector<Button> kLaterSession = {ADD_COINS, SPEND_COINS, ADD_GEMS,
                                           ADD_SCORE, END_GAME,    GIVE_XP};

class ShowcaseEconomyTest : public ::testing::Test {
protected:
    // Plays the first session on `dir`.
    void FirstSession(const fs::path& dir) {
        auto run = RunShowcase(dir, Presses(dir, "first", kFirstSession));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
        ASSERT_EQ(ReadKept(dir), kAfterFirst);
    }
    testing_support::TempDir dir;
};

TEST_F(ShowcaseEconomyTest, PressesAreKeptAndTheNextRunsStartFromThem) {
    FirstSession(dir.Path());

    // A run without presses boots from the folder and leaves it as it was,
    // and draws the loaded state: the XP bar a little filled at level 2.
    const fs::path shot = dir.Path() / "shot.png";
    auto idle = RunShowcase(dir.Path(), std::nullopt,
                            "--screenshot " + Quoted(shot) + " --screenshot-frame 60");
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_EQ(ReadKept(dir.Path()), kAfterFirst);
    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(shot.string().c_str(), &w, &h, &n, 4), stbi_image_free);
    ASSERT_TRUE(pixels) << "the screenshot was written";
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 1280);
    auto green = [&](int x, int y) {
        const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * w + x) * 4;
        return p[1] > 180 && p[0] < 180 && p[2] < 150;  // the bar's fill colour
    };
    // The bar spans x 190 to 530 at y 693; 120 XP at level 2 fills (120 - 100) / 150 of it.
    EXPECT_TRUE(green(200, 693));
    EXPECT_TRUE(green(225, 693));
    EXPECT_FALSE(green(250, 693));
    EXPECT_FALSE(green(500, 693));

    // The later session can afford 80 coins only from the kept 70 + 50, does
    // not beat the kept best of 30, and adds to the kept XP.
    auto later = RunShowcase(dir.Path(), Presses(dir.Path(), "later", kLaterSession));
    ASSERT_EQ(later.exitCode, 0) << later.output;
    EXPECT_EQ(ReadKept(dir.Path()), (Kept{"40", "750", 30, 1, 160}));
}

TEST_F(ShowcaseEconomyTest, HostileStoredValuesBootWithTheirDefaultAndTheOthersSurvive) {
    const fs::path baseline = dir.Path() / "baseline";
    fs::create_directories(baseline);
    FirstSession(baseline);
    const json kept = ReadJson(baseline / "prefs.json");

    // After the first session the later one leaves {"40", "750", 30, 1, 160};
    // each damaged value changes only its own part of that.
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        Kept expected;
        const char* namedInLog;  // the key the boot's error names, if any
    };
    const Case cases[] = {
        {"a best score of text",
         [](json& p) {
             p["bestScoreDetaulf"] = {{"type", "string"}, {"value", "lots"}};
         },
         {"40", "750", 10, 1, 160},
         "bestScoreDetaulf"},
        {"a resource beyond 64 bits",
         [](json& p) { p["Resource_gems"]["value"] = "99999999999999999999"; },
         {"40", "250", 30, 1, 160},
         "Resource_gems"},
        {"a negative resource (read as it is)",
         [](json& p) { p["Resource_gems"]["value"] = "-40"; },
         {"40", "210", 30, 1, 160},
         nullptr},
        {"a negative level",
         [](json& p) { p["current_level"]["value"] = -5; },
         {"40", "750", 30, 1, 160},
         "current_level"},
        {"a level beyond 32 bits",
         [](json& p) { p["current_level"]["value"] = 99999999999; },
         {"40", "750", 30, 1, 160},
         "current_level"},
        {"XP of text",
         [](json& p) {
             p["current_xp"] = {{"type", "string"}, {"value", "many"}};
         },
         {"40", "750", 30, 1, 40},
         "current_xp"},
        {"a balance of text",
         [](json& p) {
             json inner = *GameplayBucket(p);
             inner["simple_bank_money"] = "12abc";
             SetGameplayBucket(p, inner);
         },
         {"50", "750", 30, 1, 160},
         "simple_bank_money"},  // 50 cannot pay 80
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path run = dir.Path() / std::to_string(&c - cases);
        fs::create_directories(run);
        json prefs = kept;
        c.damage(prefs);
        std::ofstream(run / "prefs.json") << prefs.dump(2);

        e2e::ExpectErrors errors;
        if (c.namedInLog)
            errors = e2e::ExpectErrors({std::string("\"") + c.namedInLog + "\""});
        auto result = RunShowcase(run, Presses(run, "later", kLaterSession), "", errors);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(ReadKept(run), c.expected);
        if (c.namedInLog) {
            EXPECT_NE(result.output.find(std::string("\"") + c.namedInLog + "\""),
                      std::string::npos)
                << result.output;
        } else {
            EXPECT_EQ(result.output.find("[error]"), std::string::npos) << result.output;
        }
    }
    EXPECT_EQ(ReadKept(baseline), kAfterFirst);
}

}  // namespace
