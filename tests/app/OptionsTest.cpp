// The command line: accepted forms and the messages for bad ones.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/Options.h"

using gatehop::OptionTable;
using gatehop::ParseOptions;
using gatehop::UsageText;

namespace {

// Gives many options in one command line, so it also shows that they do not disturb each other.
// The "-7" after --seed must be read as a value although it starts with a dash.
TEST(OptionsTest, AcceptsEveryOptionOfThisBuild) {
    auto r = ParseOptions({"--headless", "--frames",           "120",      "--input",
                           "in.json",    "--record-input",     "out.json", "--seed",
                           "-7",         "--data-dir",         "d",        "--size",
                           "360x640",    "--report",           "r.json",   "--scene",
                           "Empty",      "--start-level",      "12",       "--screenshot",
                           "s.png",      "--screenshot-frame", "30",       "--record-audio",
                           "a.wav"});
    // An assertion rather than an expectation: the option fields say nothing useful once parsing
    // has failed.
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

// Covers both ends of the signed 32-bit range and the values around zero, negative ones included.
// The first number past the upper end, 2147483648, is among the refused inputs of the next test.
TEST(OptionsTest, StartLevelTakesEveryThirtyTwoBitIndex) {
    for (const char* level : {"-2147483648", "-1", "0", "2147483646", "2147483647"}) {
        auto r = ParseOptions({"--start-level", level});
        ASSERT_EQ(r.error, "") << level;
        EXPECT_EQ(r.options.startLevel, std::stoi(level)) << level;
    }
}

// Looks for the expected text anywhere in the error, so a row may give just the part it cares
// about, such as "got '-1'". Every row needs at least one argument, because the failure message
// prints args[0].
TEST(OptionsTest, BadInputNamesTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // Some rows sit on an edge. "12x" starts as a number but has a tail, "0x100" is a width of 0
    // by the WIDTHxHEIGHT form, and an empty --input value counts as a missing one. The row with
    // frame 0 also passes --screenshot, so that the frame number is its only mistake.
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

// Walks the option table, so a new entry is checked without a new test: it must appear in the
// usage text, and the parser must accept it with a sample value.
TEST(OptionsTest, TheUsageTextListsEveryOptionOfTheTableAndEachIsAccepted) {
    const std::string usage = UsageText();
    for (const auto& spec : OptionTable()) {
        std::string synopsis(spec.name);
        if (!spec.value.empty())
            synopsis.append(" ").append(spec.value);
        // The two leading spaces tie the match to an indented entry, so a mention of the option
        // elsewhere in a sentence is less likely to satisfy it.
        const std::string needle = "  " + synopsis;
        EXPECT_NE(usage.find(needle), std::string::npos) << needle << "\n" << usage;
        // Compares only the first line of the help. Without a '\n', find returns npos and substr
        // takes the whole text.
        EXPECT_NE(usage.find(std::string(spec.help.substr(0, spec.help.find('\n')))),
                  std::string::npos)
            << spec.name;
        // A value the option takes, so the table's reader is exercised as the parser runs it.
        std::vector<std::string> args{std::string(spec.name)};
        // The sample follows the value's placeholder in the table. "7" has to serve as a number
        // and as a file name alike, so an option that refuses it needs a branch of its own here.
        if (spec.value == "A-B")
            args.push_back("2-5");
        else if (spec.value == "WxH")
            args.push_back("100x200");
        else if (!spec.value.empty())
            args.push_back("7");
        // This option is refused without --screenshot, so it cannot be tried alone like the
        // others.
        if (spec.name == "--screenshot-frame")
            args.insert(args.end(), {"--screenshot", "s.png"});
        EXPECT_EQ(ParseOptions(args).error, "") << spec.name;
    }
    for (const char* line : {"usage: gatehop [options]", "exit codes:"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

// Covers switches without values, the short -h, and the rules between or within values. Headless
// is checked to stay false, which shows that --autoplay does not turn it on.
TEST(OptionsTest, SwitchesAndTheHelpAliasSetTheirFlags) {
    auto r = ParseOptions({"--autoplay", "-h", "--check-levels", "3-9", "--attempts", "2",
                           "--screenshot-dir", "shots"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_TRUE(r.options.help);
    EXPECT_FALSE(r.options.headless);
    // Must stop the test here, since the next lines dereference the optional.
    ASSERT_TRUE(r.options.checkLevels.has_value());
    EXPECT_EQ(r.options.checkLevels->first, 3);
    EXPECT_EQ(r.options.checkLevels->second, 9);
    EXPECT_EQ(r.options.attempts, 2);
    EXPECT_EQ(r.options.screenshotDir, "shots");
    // These two compare the whole message, so any change of wording in the parser has to be made
    // here too.
    EXPECT_EQ(ParseOptions({"--autoplay", "--input", "in.json"}).error,
              "--autoplay and --input exclude each other");
    EXPECT_EQ(ParseOptions({"--check-levels", "5-2"}).error,
              "--check-levels expects FROM-TO with 0 <= FROM <= TO, got '5-2'");
}

// The README shows the executable's options as --help prints them; this keeps the two equal.
TEST(OptionsTest, TheReadmeShowsTheUsageTextAsItIs) {
    // The path climbs two folders from the test data directory, so moving either that directory or
    // the README breaks this test at the next line.
    std::ifstream in(std::string(GATEHOP_TEST_DATA_DIR) + "/../../README.md");
    ASSERT_TRUE(in) << "README.md not found";
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    // The heading is part of the search text, so the block found is the one directly below it and
    // not another fenced block.
    const std::string start = "## The executable\n\n```\n";
    const size_t begin = readme.find(start);
    ASSERT_NE(begin, std::string::npos) << "README.md has no usage block";
    const size_t from = begin + start.size();
    // The slice stops just before the closing fence and keeps the newline ahead of it, so the
    // usage text must end with a newline to match.
    const size_t end = readme.find("```\n", from);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(from, end - from), UsageText())
        << "update the block in README.md to the output of 'gatehop --help'";
}

}  // namespace
