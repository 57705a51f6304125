// The game in real windows on a virtual X display (Xvfb) of a laptop, a full
// HD and a 4K screen: the window lies wholly on the screen, a landscape
// window or fullscreen keeps the game in a centred portrait area, the UI's
// text boxes (the UI's own rectangles, from the report) lie inside the
// screen and overlap none of the others, and they are where a portrait
// screen of the area's size has them. Skipped without Xvfb.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "RunGatehop.h"
#include "e2e/Picture.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::Quoted;
using e2e::ReadJson;

// A virtual X display of one screen for the life of the object.
class VirtualDisplay {
public:
    VirtualDisplay(int number, int width, int height) : m_number(number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const e2e::RunResult r = e2e::RunShell(
            "Xvfb :" + std::to_string(number) + " -screen 0 " + std::to_string(width) + "x" +
            std::to_string(height) + "x24 -nolisten tcp >/dev/null 2>&1 & echo $!");
        m_pid = std::atoi(r.output.c_str());
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_up = m_pid > 0 && fs::exists(socket);
    }
    ~VirtualDisplay() {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
    }
    bool Up() const { return m_up; }
    std::string Name() const { return ":" + std::to_string(m_number); }

private:
    int m_number;
    int m_pid = 0;
    bool m_up = false;
};

// The command that starts the game in a window on `display`. The X11, D-Bus and GL libraries
// keep allocations to process exit, so a sanitizer build checks no leaks here; the game's
// own leaks are checked by every other test.
std::string InWindow(const std::string& display) {
    return "env -u SDL_VIDEODRIVER DISPLAY=" + display +
           " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 '" +
           GATEHOP_BINARY_PATH + "'";
}

struct Box {
    std::string text;
    float x, y, w, h;
};

std::vector<Box> TextBoxes(const nlohmann::json& report) {
    std::vector<Box> out;
    for (const auto& t : report.value("uiTexts", nlohmann::json::array())) {
        const auto& r = t["rect"];
        out.push_back({t.value("text", ""), r[0].get<float>(), r[1].get<float>(), r[2].get<float>(),
                       r[3].get<float>()});
    }
    return out;
}

// The area two boxes share, in square pixels.
float Overlap(const Box& a, const Box& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

void ExpectReadableLayout(const std::vector<Box>& boxes, int width, int height) {
    ASSERT_FALSE(boxes.empty()) << "the start screen shows texts";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_GE(a.x, -0.5f) << a.text;
        EXPECT_GE(a.y, -0.5f) << a.text;
        EXPECT_LE(a.x + a.w, width + 0.5f) << a.text;
        EXPECT_LE(a.y + a.h, height + 0.5f) << a.text;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_LE(Overlap(a, boxes[j]), 1.0f)
                << '"' << a.text << "\" and \"" << boxes[j].text << "\" overlap";
    }
}

// The placement the run stored, as the preferences file holds it.
int StoredInt(const fs::path& prefs, const char* key) {
    const nlohmann::json j = ReadJson(prefs);
    if (!j.is_object() || !j.contains(key))
        return -1;
    const nlohmann::json& v = j[key];
    if (v.is_number_integer())
        return v.get<int>();
    if (v.is_object() && v.contains("value") && v["value"].is_number_integer())
        return v["value"].get<int>();
    return -1;
}

TEST(WindowLayoutTest, WindowsOfEachScreenKeepThePortraitLayoutOnScreen) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb";
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        const char* options;
        int areaWidth, areaHeight;  // 0: a portrait window of whatever size fitted
        bool wholeWindowOnScreen;
    };
    const Case cases[] = {
        {"laptop, the first window", 1366, 768, "", 0, 0, true},
        {"full HD fullscreen", 1920, 1080, "--fullscreen", 608, 1080, false},
        {"4K fullscreen", 3840, 2160, "--fullscreen", 1215, 2160, false},
        {"4K, a landscape window", 3840, 2160, "--size 3840x2160", 0, 0, true},
    };
    int display = 300 + static_cast<int>(getpid() % 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay x(display++, c.screenWidth, c.screenHeight);
        ASSERT_TRUE(x.Up()) << "Xvfb did not start on " << x.Name();
        testing_support::TempDir dir;
        const fs::path report = dir.Path() / "report.json";
        const fs::path shot = dir.Path() / "window.png";
        const e2e::RunResult r =
            e2e::RunShell(InWindow(x.Name()) + " --frames 90 " + c.options + " --data-dir " +
                          Quoted(dir.Path() / "data") + " --report " + Quoted(report) +
                          " --screenshot " + Quoted(shot));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const nlohmann::json j = ReadJson(report);
        ASSERT_TRUE(j.is_object()) << r.output;
        const int w = j["screen"][0].get<int>(), h = j["screen"][1].get<int>();
        if (c.areaWidth > 0) {
            EXPECT_EQ(w, c.areaWidth);
            EXPECT_EQ(h, c.areaHeight);
        }
        EXPECT_LE(w * 16, h * 9 + 16) << "a portrait area";
        const std::vector<Box> boxes = TextBoxes(j);
        ExpectReadableLayout(boxes, w, h);

        const e2e::Picture picture(shot);
        ASSERT_TRUE(picture.Loaded());
        EXPECT_EQ(picture.Width(), w);
        EXPECT_EQ(picture.Height(), h);

        if (c.wholeWindowOnScreen) {
            const fs::path prefs = dir.Path() / "data" / "prefs.json";
            const int wx = StoredInt(prefs, "window_x"), wy = StoredInt(prefs, "window_y");
            const int ww = StoredInt(prefs, "window_width"), wh = StoredInt(prefs, "window_height");
            ASSERT_GT(ww, 0) << "the window's placement was stored";
            EXPECT_GE(wx, 0);
            EXPECT_GE(wy, 0);
            EXPECT_LE(wx + ww, c.screenWidth);
            EXPECT_LE(wy + wh, c.screenHeight);
            EXPECT_EQ(StoredInt(prefs, "window_fullscreen"), 0);
        }

        // The same layout as a portrait screen of the area's size draws it.
        testing_support::TempDir portraitDir;
        const fs::path portraitReport = portraitDir.Path() / "report.json";
        const e2e::RunResult p = e2e::RunGatehop(
            "--headless --frames 90 --size " + std::to_string(w) + "x" + std::to_string(h) +
            " --data-dir " + Quoted(portraitDir.Path() / "data") + " --report " +
            Quoted(portraitReport));
        ASSERT_EQ(p.exitCode, 0) << p.output;
        const std::vector<Box> portrait = TextBoxes(ReadJson(portraitReport));
        ASSERT_EQ(portrait.size(), boxes.size());
        // The window's frames take wall-clock time, so a pulsing text may be caught at
        // another point of its pulse: centres must agree, sizes within the pulse.
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = portrait[i];
            const Box& b = boxes[i];
            EXPECT_EQ(a.text, b.text);
            EXPECT_NEAR(a.x + a.w / 2, b.x + b.w / 2, 1.5f) << b.text;
            EXPECT_NEAR(a.y + a.h / 2, b.y + b.h / 2, 1.5f) << b.text;
            EXPECT_NEAR(a.w, b.w, 0.05f * a.w) << b.text;
            EXPECT_NEAR(a.h, b.h, 0.05f * a.h) << b.text;
        }
    }
}

// A window run remembers its size, position and fullscreen for the next one; the command
// line wins over what was remembered.
TEST(WindowLayoutTest, TheNextWindowRunTakesTheRememberedPlacement) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb";
    VirtualDisplay x(700 + static_cast<int>(getpid() % 200), 1920, 1080);
    ASSERT_TRUE(x.Up());
    testing_support::TempDir dir;
    auto run = [&](const std::string& options) {
        const fs::path report = dir.Path() / "report.json";
        const e2e::RunResult r =
            e2e::RunShell(InWindow(x.Name()) + " --frames 30 " + options + " --data-dir " +
                          Quoted(dir.Path() / "data") + " --report " + Quoted(report));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return ReadJson(report);
    };
    const fs::path prefs = dir.Path() / "data" / "prefs.json";
    run("--size 360x640");
    EXPECT_EQ(StoredInt(prefs, "window_width"), 360);
    EXPECT_EQ(StoredInt(prefs, "window_height"), 640);
    nlohmann::json j = run("");
    EXPECT_EQ(j["screen"], nlohmann::json({360, 640})) << "the remembered size";
    run("--fullscreen");
    EXPECT_EQ(StoredInt(prefs, "window_fullscreen"), 1);
    EXPECT_EQ(StoredInt(prefs, "window_width"), 360) << "the size out of fullscreen is kept";
    j = run("");
    EXPECT_EQ(j["screen"][1], 1080) << "fullscreen again, as remembered";
    j = run("--windowed");
    EXPECT_EQ(j["screen"], nlohmann::json({360, 640})) << "--windowed wins";
    EXPECT_EQ(StoredInt(prefs, "window_fullscreen"), 0);
}

}  // namespace
