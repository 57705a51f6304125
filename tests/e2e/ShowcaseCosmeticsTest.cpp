// The cosmetics showcase run as the executable: a hat unlocked through the
// unlock popup and another worn with the equip button are kept in the data
// folder and worn by the next run; a damaged save bucket (or damaged
// cosmetic values in it) boots with the defaults of what was damaged while
// everything else survives; and screenshots of the open popups show the
// item on offer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Picture.h"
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
// left): three columns at x -230, 0 and +230 around the centre, rows at
// y -190, -280, -370 and -460 below it; the popups' buttons on their panels.
struct Button {
    float x, y;
};
constexpr Button SELECT_PREVIOUS{0.1806f, 0.3516f}, SELECT_NEXT{0.5f, 0.3516f},
    EQUIP{0.8194f, 0.3516f};
constexpr Button UNLOCK{0.1806f, 0.2813f}, ADD_PROGRESS{0.8194f, 0.2813f};
constexpr Button OPEN_REWARD{0.8194f, 0.2109f};
constexpr Button AWARD_KEY{0.5f, 0.1406f};
constexpr Button POPUP_COLLECT{0.5f, 0.3242f};  // the unlock popup's button
constexpr Button REWARD_VIDEO{0.5f, 0.3555f};   // the reward popup's video button

// A press and the frames to wait after it before the next one.
struct Press {
    Button button;
    int wait = 8;
};

fs::path Presses(const fs::path& dir, const std::string& name, const std::vector<Press>& presses) {
    json events = json::array();
    int frame = 20;
    for (const Press& p : presses) {
        events.push_back(
            {{"frame", frame}, {"type", "down"}, {"x", p.button.x}, {"y", p.button.y}});
        events.push_back(
            {{"frame", frame + 2}, {"type", "up"}, {"x", p.button.x}, {"y", p.button.y}});
        frame += p.wait;
    }
    const fs::path file = dir / (name + ".json");
    std::ofstream(file) << json{{"events", events}}.dump();
    return file;
}

constexpr const char* kGameplayBucket = "BUCKET_GAMEPLAYSUBMODULE";

using e2e::StoreBucket;
using e2e::StoredBucket;

// What the showcase keeps of the cosmetics, as the preferences file holds it.
struct Kept {
    std::vector<std::string> unlocked;
    std::string worn;
    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kept& k) {
    out << "{unlocked";
    for (const std::string& id : k.unlocked)
        out << " " << id;
    return out << ", worn " << k.worn << "}";
}

Kept ReadKept(const fs::path& dir) {
    Kept k;
    const std::optional<json> bucket = StoredBucket(ReadJson(dir / "prefs.json"), kGameplayBucket);
    if (!bucket)
        return k;
    if ((*bucket)["unlocked_items"].is_string()) {
        const json list =
            json::parse((*bucket)["unlocked_items"].get<std::string>(), nullptr, false);
        if (list.is_object() && list["savedList"].is_array())
            k.unlocked = list["savedList"].get<std::vector<std::string>>();
    }
    if ((*bucket)["current_cosmetic"].is_string())
        k.worn = (*bucket)["current_cosmetic"].get<std::string>();
    return k;
}

e2e::RunResult RunShowcase(const fs::path& dir, const std::optional<fs::path>& input,
                           const std::string& extra = "", const e2e::ExpectErrors& errors = {},
                           int frames = 400) {
    std::string args = "--scene Showcase-Cosmetics --headless --frames " + std::to_string(frames) +
                       " --data-dir " + Quoted(dir);
    if (input)
        args += " --input " + Quoted(*input);
    return RunGatehop(args + " " + extra, errors);
}

// The first session: the top hat through the popup's button (unlocked and
// worn), the crown through the popup closing by itself after two seconds,
// then the top hat worn again with the equip button.
const std::vector<Press> kFirstSession = {
    {SELECT_NEXT},     {UNLOCK, 20}, {POPUP_COLLECT, 30}, {SELECT_NEXT}, {UNLOCK, 170},
    {SELECT_PREVIOUS}, {EQUIP},
};
const Kept kAfterFirst{{"hat_none", "hat_top", "hat_crown"}, "hat_top"};

class ShowcaseCosmeticsTest : public ::testing::Test {
protected:
    void FirstSession(const fs::path& dir) {
        auto run = RunShowcase(dir, Presses(dir, "first", kFirstSession));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("cosmetics showcase: unlock popup shows Top Hat"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("cosmetics showcase: equipped hat_top"), std::string::npos);
        ASSERT_EQ(ReadKept(dir), kAfterFirst);
    }
    testing_support::TempDir dir;
};

// Near-black pixels of the top hat above the bunny (at x -3.15, y 3.2 to
// 3.8 in the world: pixels 85 to 130 across, 335 to 380 down).
int TopHatPixels(const e2e::Picture& picture) {
    return picture.Count(85, 335, 130, 380, {34, 30, 38});
}

TEST_F(ShowcaseCosmeticsTest, AnUnlockedAndEquippedHatIsWornByTheNextRun) {
    FirstSession(dir.Path());

    const fs::path shot = dir.Path() / "worn.png";
    auto next = RunShowcase(dir.Path(), std::nullopt,
                            "--screenshot " + Quoted(shot) + " --screenshot-frame 30", {}, 60);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_NE(next.output.find("cosmetics showcase: wearing hat_top"), std::string::npos)
        << next.output;
    EXPECT_EQ(ReadKept(dir.Path()), kAfterFirst) << "a run without presses changes nothing";
    e2e::Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    EXPECT_GT(TopHatPixels(picture), 200) << "the bunny wears the top hat";

    // A fresh folder wears no hat.
    testing_support::TempDir fresh;
    const fs::path bare = fresh.Path() / "bare.png";
    auto first = RunShowcase(fresh.Path(), std::nullopt,
                             "--screenshot " + Quoted(bare) + " --screenshot-frame 30", {}, 60);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("cosmetics showcase: wearing hat_none"), std::string::npos);
    e2e::Picture none(bare);
    ASSERT_TRUE(none.Loaded());
    EXPECT_LT(TopHatPixels(none), 20);
}

TEST_F(ShowcaseCosmeticsTest, DamagedCosmeticsBootWithTheirDefaultsAndTheRestSurvives) {
    const fs::path baseline = dir.Path() / "baseline";
    fs::create_directories(baseline);
    FirstSession(baseline);
    json kept = ReadJson(baseline / "prefs.json");
    // Values beside the cosmetics: a sound setting in another bucket and a
    // reward-track percentage in the same one.
    StoreBucket(kept, "Audio", {{"MUSIC_ENABLED", 0}, {"SFX_ENABLED", 1}});
    json inner = *StoredBucket(kept, kGameplayBucket);
    inner["progress_reward_current_progresshat_beanie"] = 75;
    StoreBucket(kept, kGameplayBucket, inner);

    const Kept defaults{{"hat_none"}, "hat_none"};
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        bool percentSurvives;  // the beanie's 75 % in the same bucket
        const char* namedInLog;
    };
    const Case cases[] = {
        {"the bucket's text is not JSON",
         [](json& p) { p[kGameplayBucket]["value"] = "{\"version\": \"0.0.1.0\", \"data"; }, false,
         kGameplayBucket},
        {"the bucket's payload is not gzip",
         [](json& p) {
             p[kGameplayBucket]["value"] =
                 R"({"version":"0.0.1.0", "compressed":true, "data":"bm90IGd6aXA="})";
         },
         false, kGameplayBucket},
        {"the unlocked list is not a list",
         [](json& p) {
             json values = *StoredBucket(p, kGameplayBucket);
             values["unlocked_items"] = "{\"savedList\": [\"hat_top\", ";
             StoreBucket(p, kGameplayBucket, values);
         },
         true, "unlocked_items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path run = dir.Path() / std::to_string(&c - cases);
        fs::create_directories(run);
        json prefs = kept;
        c.damage(prefs);
        std::ofstream(run / "prefs.json") << prefs.dump(2);

        auto result = RunShowcase(run, std::nullopt, "", e2e::ExpectErrors({c.namedInLog}), 60);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("cosmetics showcase: wearing hat_none"), std::string::npos)
            << result.output;
        const json after = ReadJson(run / "prefs.json");
        EXPECT_EQ(ReadKept(run), defaults);
        EXPECT_EQ(StoredBucket(after, "Audio"), StoredBucket(kept, "Audio"))
            << "another bucket survives";
        const std::optional<json> bucket = StoredBucket(after, kGameplayBucket);
        ASSERT_TRUE(bucket);
        EXPECT_EQ(bucket->contains("progress_reward_current_progresshat_beanie"),
                  c.percentSurvives);
    }
    EXPECT_EQ(ReadKept(baseline), kAfterFirst);
}

TEST_F(ShowcaseCosmeticsTest, AFullTrackOffersTheItemAndTheVideoButtonAwardsIt) {
    // The beanie's track filled in four steps, the reward popup opened, its
    // choices shown after half a second, the video taken; then a key awarded.
    const std::vector<Press> presses = {
        {SELECT_NEXT},  {SELECT_NEXT},  {SELECT_NEXT},     {ADD_PROGRESS},     {ADD_PROGRESS},
        {ADD_PROGRESS}, {ADD_PROGRESS}, {OPEN_REWARD, 45}, {REWARD_VIDEO, 40}, {AWARD_KEY, 60}};
    auto run = RunShowcase(dir.Path(), Presses(dir.Path(), "reward", presses));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line :
         {"the reward track is switched off (enabled no): it reported PopupNotShown",
          "reward popup shows hat_beanie with a full track",
          "reward popup for hat_beanie ended with AdRewardShown", "key 1 awarded"}) {
        EXPECT_NE(run.output.find(std::string("cosmetics showcase: ") + line), std::string::npos)
            << line << "\n"
            << run.output;
    }
    EXPECT_EQ(ReadKept(dir.Path()), (Kept{{"hat_none", "hat_beanie"}, "hat_beanie"}));
}

TEST_F(ShowcaseCosmeticsTest, ScreenshotsOfTheOpenPopupsShowTheItemOnOffer) {
    // The popups' icon is 240 pixels square, centred 60 above the screen's
    // centre (x 240 to 480, y 460 to 700 from the top); the top hat icon's
    // black crown fills its middle and its red band lies at y 595 to 617.
    struct Case {
        const char* what;
        std::vector<Press> presses;
        int frame;
        const char* logged;
        bool coverOverTop;  // the reward track's cover hides the icon's top half
    };
    const Case cases[] = {
        {"the unlock popup", {{SELECT_NEXT}, {UNLOCK}}, 45, "unlock popup shows Top Hat", false},
        {"the reward popup at 50 %",
         {{SELECT_NEXT}, {ADD_PROGRESS}, {ADD_PROGRESS}, {OPEN_REWARD}},
         70,
         "reward popup shows hat_top with its track not full",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir run;
        const fs::path shot = run.Path() / "popup.png";
        auto result = RunShowcase(
            run.Path(), Presses(run.Path(), "input", c.presses),
            "--screenshot " + Quoted(shot) + " --screenshot-frame " + std::to_string(c.frame), {},
            c.frame + 5);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find(std::string("cosmetics showcase: ") + c.logged),
                  std::string::npos)
            << result.output;
        e2e::Picture picture(shot);
        ASSERT_TRUE(picture.Loaded());
        const e2e::Rgb panel{244, 241, 234}, black{34, 30, 38}, band{200, 40, 60},
            backdrop{59, 65, 112};
        EXPECT_GT(picture.Count(250, 400, 470, 440, panel), 2000) << "the panel above the icon";
        EXPECT_GT(picture.Count(330, 600, 390, 612, band), 300) << "the hat's band";
        EXPECT_GT(picture.Count(330, 630, 390, 660, black), 200) << "the hat's brim";
        // Left of the crown the icon is clear: the backdrop shows, unless covered.
        const int clearTop = picture.Count(250, 470, 300, 560, backdrop);
        EXPECT_GT(picture.Count(250, 660, 300, 690, backdrop), 1000) << "below: never covered";
        if (c.coverOverTop)
            EXPECT_LT(clearTop, 100) << "the track's cover hides the top half";
        else
            EXPECT_GT(clearTop, 3000);
    }
}

}  // namespace
