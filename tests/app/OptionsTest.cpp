// The command line: accepted forms and the messages for bad ones.
#include <gtest/gtest.h>

#include "app/Options.h"

using gatehop::ParseOptions;

namespace {

TEST(OptionsTest, AcceptsEveryOptionOfThisBuild) {
    auto r = ParseOptions({"--headless", "--frames",           "120",      "--input",
                           "in.json",    "--record-input",     "out.json", "--seed",
                           "-7",         "--data-dir",         "d",        "--size",
                           "360x640",    "--report",           "r.json",   "--scene",
                           "Empty",      "--start-level",      "12",       "--screenshot",
                           "s.png",      "--screenshot-frame", "30",       "--record-audio",
                           "a.wav"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.inputFile, "in.json");
    EXPECT_EQ(o.recordInputFile, "out.json");
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.width, 360);
    EXPECT_EQ(o.height, 640);
    EXPECT_EQ(o.reportFile, "r.json");
    EXPECT_EQ(o.scene, "Empty");
    EXPECT_EQ(o.startLevel, 12);
    EXPECT_EQ(o.screenshotFile, "s.png");
    EXPECT_EQ(o.screenshotFrame, 30);
    EXPECT_EQ(o.recordAudioFile, "a.wav");
}

TEST(OptionsTest, StartLevelTakesEveryThirtyTwoBitIndex) {
    for (const char* level : {"-2147483648", "-1", "0", "2147483646", "2147483647"}) {
        auto r = ParseOptions({"--start-level", level});
        ASSERT_EQ(r.error, "") << level;
        EXPECT_EQ(r.options.startLevel, std::stoi(level)) << level;
    }
}

TEST(OptionsTest, BadInputNamesTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames expects a whole number of 0 or more, got 'ten'"},
        {{"--frames", "-1"}, "got '-1'"},
        {{"--frames", "12x"}, "got '12x'"},
        {{"--seed", "99999999999"}, "--seed expects a 32-bit whole number"},
        {{"--size", "720"}, "--size expects WIDTHxHEIGHT"},
        {{"--size", "0x100"}, "--size expects WIDTHxHEIGHT"},
        {{"--report"}, "--report needs a value"},
        {{"--input", ""}, "--input needs a value"},
        {{"--start-level", "2147483648"},
         "--start-level expects a 32-bit whole number, got '2147483648'"},
        {{"--start-level", "one"}, "--start-level expects a 32-bit whole number, got 'one'"},
        {{"--screenshot-frame", "0", "--screenshot", "s.png"},
         "--screenshot-frame expects a frame number of 1 or more"},
        {{"--screenshot-frame", "5"}, "--screenshot-frame needs --screenshot FILE"},
        {{"--record-audio"}, "--record-audio needs a file name"},
    };
    for (const Case& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.expected), std::string::npos)
            << "args[0]=" << c.args[0] << " error=" << r.error;
    }
}

}  // namespace
