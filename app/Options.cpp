#include "app/Options.h"

#include <charconv>
#include <cstdio>

namespace gatehop {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 16 &&
           h >= 16 && w <= 16384 && h <= 16384;
}

}  // namespace

std::string UsageText() {
    return "usage: gatehop [options]\n"
           "  (no options)            play in a window; headless when there is no display\n"
           "  --headless              run without window or audio device\n"
           "  --frames N              stop after N frames (the quit handling runs)\n"
           "  --input FILE            replay pointer events from FILE\n"
           "  --record-input FILE     write the run's pointer events to FILE\n"
           "  --autoplay              let the built-in player play\n"
           "  --check-levels A-B      let the built-in player try each level from A to B\n"
           "                          (fresh progress each); exit 1 if one is not passed\n"
           "  --attempts K            tries per level for --check-levels (default 3)\n"
           "  --screenshot-dir DIR    with --autoplay: a PNG of each level reached\n"
           "  --seed S                seed the shared random generator\n"
           "  --start-level N         start at level index N (testers, demos)\n"
           "  --data-dir DIR          where prefs.json lives (default: the user's data folder)\n"
           "  --size WxH              screen size (headless default 720x1280)\n"
           "  --report FILE           write a JSON summary of the run at exit\n"
           "  --screenshot FILE       write a PNG of the screen (after the last frame unless\n"
           "                          --screenshot-frame K names the frame)\n"
           "  --screenshot-frame K    the frame (from 1) after which the screenshot is taken\n"
           "  --record-audio FILE.wav write the mixed audio output\n"
           "  --scene NAME            first scene to load (default Boot)\n"
           "  --help                  show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v))
                return fail("--frames needs a value");
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                return fail("--frames expects a whole number of 0 or more, got '" + v + "'");
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--check-levels") {
            if (!value(v))
                return fail("--check-levels needs a range FROM-TO");
            const size_t dash = v.find('-');
            int32_t from = 0, to = 0;
            if (dash == std::string::npos || !ParseNumber(v.substr(0, dash), from) ||
                !ParseNumber(v.substr(dash + 1), to) || from < 0 || to < from) {
                return fail("--check-levels expects FROM-TO with 0 <= FROM <= TO, got '" + v + "'");
            }
            o.checkLevels = std::make_pair(from, to);
        } else if (a == "--attempts") {
            if (!value(v))
                return fail("--attempts needs a value");
            if (!ParseNumber(v, o.attempts) || o.attempts < 1) {
                return fail("--attempts expects a whole number of 1 or more, got '" + v + "'");
            }
        } else if (a == "--screenshot-dir") {
            if (!value(v) || v.empty())
                return fail("--screenshot-dir needs a folder");
            o.screenshotDir = v;
        } else if (a == "--seed") {
            if (!value(v))
                return fail("--seed needs a value");
            int32_t s = 0;
            if (!ParseNumber(v, s))
                return fail("--seed expects a 32-bit whole number, got '" + v + "'");
            o.seed = s;
        } else if (a == "--start-level") {
            if (!value(v))
                return fail("--start-level needs a value");
            int32_t level = 0;
            // Any 32-bit index: the game progress has no bounds by design.
            if (!ParseNumber(v, level)) {
                return fail("--start-level expects a 32-bit whole number, got '" + v + "'");
            }
            o.startLevel = level;
        } else if (a == "--size") {
            if (!value(v))
                return fail("--size needs a value");
            if (!ParseSize(v, o.width, o.height)) {
                return fail("--size expects WIDTHxHEIGHT between 16 and 16384, got '" + v + "'");
            }
        } else if (a == "--record-audio") {
            if (!value(v) || v.empty())
                return fail("--record-audio needs a file name");
            o.recordAudioFile = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty())
                return fail("--screenshot needs a file name");
            o.screenshotFile = v;
        } else if (a == "--screenshot-frame") {
            if (!value(v))
                return fail("--screenshot-frame needs a value");
            if (!ParseNumber(v, o.screenshotFrame) || o.screenshotFrame < 1) {
                return fail("--screenshot-frame expects a frame number of 1 or more, got '" + v +
                            "'");
            }
        } else if (a == "--input" || a == "--record-input" || a == "--data-dir" ||
                   a == "--report" || a == "--scene") {
            if (!value(v) || v.empty())
                return fail(a + " needs a value");
            if (a == "--input")
                o.inputFile = v;
            if (a == "--record-input")
                o.recordInputFile = v;
            if (a == "--data-dir")
                o.dataDir = v;
            if (a == "--report")
                o.reportFile = v;
            if (a == "--scene")
                o.scene = v;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (o.autoplay && !o.inputFile.empty())
        return fail("--autoplay and --input exclude each other");
    if (o.screenshotFrame >= 0 && o.screenshotFile.empty()) {
        return fail("--screenshot-frame needs --screenshot FILE");
    }
    return r;
}

}  // namespace gatehop
