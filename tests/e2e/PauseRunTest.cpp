// The pause popup and the app going away, played from input files through the
// executable: the back key (Escape) pauses, resumes, closes the popup on top
// and the pause popup's quit ends the run with the quit handling; a focus
// loss during a charge drops it, so no jump fires on return; the menu keys
// alone move the focus, open settings, switch the music, set the volume and
// quit, and what they changed is there in the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "RunGatehop.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::Quoted;
using e2e::ReadJson;
using e2e::RunGatehop;

// Button centres as screen fractions at 720x1280 (the pause panel is centred).
constexpr const char* kSettingsButtonY = "0.4766";
constexpr const char* kQuitButtonY = "0.3828";

// Plays `events` (the inside of the "events" array) for at most `frames` frames; the report.
nlohmann::json Play(const fs::path& dir, const std::string& events, int frames,
                    e2e::RunResult* result = nullptr) {
    const fs::path input = dir / "input.json";
    std::ofstream(input) << "{\"events\": [" << events << "]}";
    const fs::path report = dir / "report.json";
    const e2e::RunResult r = RunGatehop("--headless --seed 1 --frames " + std::to_string(frames) +
                                        " --input " + Quoted(input) + " --data-dir " +
                                        Quoted(dir / "data") + " --report " + Quoted(report));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    if (result)
        *result = r;
    return ReadJson(report);
}

std::string Event(int frame, const char* type) {
    return "{\"frame\": " + std::to_string(frame) + ", \"type\": \"" + type + "\"}";
}
std::string Event(int frame, const char* type, const char* y) {
    return "{\"frame\": " + std::to_string(frame) + ", \"type\": \"" + type +
           "\", \"x\": 0.5, \"y\": " + y + "}";
}

TEST(PauseRunTest, AFocusLossDuringAChargeDropsTheJump) {
    struct Case {
        const char* name;
        std::string events;
        int landings;
        std::vector<std::string> popups;
    };
    // The start screen's press starts the charge; 40 frames of it reach the next gate.
    const std::string press = Event(20, "down", "0.5");
    const Case cases[] = {
        {"held and released", press + "," + Event(60, "up"), 1, {}},
        {"away while held, released on return",
         press + "," + Event(50, "away") + "," + Event(60, "up"),
         0,
         {"PopUpPause(Clone)"}},
        {"away while held, resumed with the back key",
         press + "," + Event(50, "away") + "," + Event(60, "up") + "," + Event(120, "back"),
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const nlohmann::json r = Play(dir.Path(), c.events, 400);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r.value("landings", -1), c.landings);
        EXPECT_EQ(r["popups"], nlohmann::json(c.popups));
        EXPECT_EQ(r.value("timeScale", -1.0), c.popups.empty() ? 1.0 : 0.0) << "paused game";
    }
}

TEST(PauseRunTest, TheBackKeyPausesResumesClosesSettingsAndQuitEndsTheRun) {
    struct Case {
        const char* name;
        std::string events;
        std::vector<std::string> popups;  // open at the end
        bool quits;
    };
    const std::string start = Event(20, "down", "0.5") + "," + Event(22, "up");
    const std::string settings =
        Event(130, "down", kSettingsButtonY) + "," + Event(131, "up", kSettingsButtonY);
    const Case cases[] = {
        {"paused", start + "," + Event(40, "back"), {"PopUpPause(Clone)"}, false},
        {"paused and resumed",
         start + "," + Event(40, "back") + "," + Event(70, "back"),
         {},
         false},
        {"settings over the pause popup",
         start + "," + Event(100, "back") + "," + settings,
         {"PopUpPause(Clone)", "PopUpSettings(Clone)"},
         false},
        {"settings closed with the back key, back on the pause popup",
         start + "," + Event(100, "back") + "," + settings + "," + Event(170, "back"),
         {"PopUpPause(Clone)"},
         false},
        {"quit from the pause popup",
         start + "," + Event(100, "back") + "," + Event(220, "down", kQuitButtonY) + "," +
             Event(221, "up", kQuitButtonY),
         {"PopUpPause(Clone)"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const nlohmann::json r = Play(dir.Path(), c.events, 400);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["popups"], nlohmann::json(c.popups));
        EXPECT_EQ(r.value("frames", 0), c.quits ? 221 : 400);
        EXPECT_EQ(r.value("landings", -1), 0) << "no press reached the game behind a popup";
        EXPECT_TRUE(fs::exists(dir.Path() / "data" / "prefs.json")) << "the quit handling saved";
    }
}

std::string Key(int frame, const char* key) {
    return "{\"frame\": " + std::to_string(frame) + ", \"type\": \"key\", \"key\": \"" + key +
           "\"}";
}

// The pause popup's buttons in focus order: Resume, Settings, Quit, volume down, volume up;
// the settings popup's: the sound, music and reduced-motion toggles, then Close (no haptics
// on the desktop).
TEST(PauseRunTest, TheKeysAloneDriveThePauseAndSettingsPopups) {
    struct Case {
        const char* name;
        std::string events;
        std::vector<std::string> popups;  // open at the end
        std::string focus;
        bool music;
        double volume;
        int frames;  // the run's length: 400 unless quit earlier
    };
    const std::string start = Event(20, "down", "0.5") + "," + Event(22, "up");
    const std::string paused = start + "," + Event(40, "back");
    const std::string settings = paused + "," + Key(80, "down") + "," + Key(81, "submit");
    const std::string musicOff = settings + "," + Key(130, "next") + "," + Key(131, "submit");
    const Case cases[] = {
        {"paused: the focus is on resume",
         paused,
         {"PopUpPause(Clone)"},
         "Panel/ResumeButton",
         true,
         1.0,
         400},
        {"resumed with submit", paused + "," + Key(80, "submit"), {}, "", true, 1.0, 400},
        {"settings opened: the focus is on its first toggle",
         settings,
         {"PopUpPause(Clone)", "PopUpSettings(Clone)"},
         "SoundRow/Toggle",
         true,
         1.0,
         400},
        {"music toggled off",
         musicOff,
         {"PopUpPause(Clone)", "PopUpSettings(Clone)"},
         "MusicRow/Toggle",
         false,
         1.0,
         400},
        {"settings closed with the back key, back on the pause popup's first button",
         musicOff + "," + Event(170, "back"),
         {"PopUpPause(Clone)"},
         "Panel/ResumeButton",
         false,
         1.0,
         400},
        {"the volume lowered twice from the wrapped-around focus",
         paused + "," + Key(80, "up") + "," + Key(81, "left") + "," + Key(82, "submit") + "," +
             Key(83, "submit"),
         {"PopUpPause(Clone)"},
         "VolumeRow/VolumeDown",
         true,
         0.8,
         400},
        {"quit through the pause popup after the music went off",
         musicOff + "," + Event(170, "back") + "," + Key(210, "down") + "," + Key(211, "down") +
             "," + Key(212, "submit"),
         {"PopUpPause(Clone)"},
         "Panel/QuitButton",
         false,
         1.0,
         212},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const nlohmann::json r = Play(dir.Path(), c.events, 400);
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["popups"], nlohmann::json(c.popups));
        EXPECT_EQ(r.value("focus", std::string("?")), c.focus);
        EXPECT_EQ(r.value("musicEnabled", !c.music), c.music);
        EXPECT_TRUE(r.value("sfxEnabled", false)) << "the music toggle leaves the effects alone";
        EXPECT_NEAR(r.value("masterVolume", -1.0), c.volume, 1e-6);
        EXPECT_EQ(r.value("frames", 0), c.frames);
        EXPECT_EQ(r.value("landings", -1), 0) << "no key reached the game behind a popup";

        // The next run on the same data keeps the switch and the volume.
        const nlohmann::json again = Play(dir.Path(), "", 2);
        EXPECT_EQ(again.value("musicEnabled", !c.music), c.music);
        EXPECT_NEAR(again.value("masterVolume", -1.0), c.volume, 1e-6);
    }
}

}  // namespace
