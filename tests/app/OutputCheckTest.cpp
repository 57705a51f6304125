// The check of output paths before a run: what can be written passes (missing
// folders are made), what cannot is refused with the reason, and the check
// leaves no file of its own behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/OutputCheck.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using gatehop::CanWriteFile;
using gatehop::CanWriteFolder;

// Runs all rows in one temporary folder and then looks at what the checks left on disk. "plain"
// serves twice: as an existing file whose content must survive, and as a file standing where a
// folder would be needed.
TEST(OutputCheckTest, FilesThatCanAndCannotBeWritten) {
    testing_support::TempDir dir;
    const fs::path d = dir.Path();
    std::ofstream(d / "plain") << "kept";
    fs::create_directories(d / "folder");
    struct Case {
        fs::path path;
        bool writable;
        const char* why;  // part of the reason when refused
    };
    // The last two rows fail differently: in the first the direct parent is the file "plain"
    // itself, in the second the parent is missing and cannot be created beneath a file.
    const Case cases[] = {
        {d / "new.json", true, ""},
        {d / "plain", true, ""},
        {d / "made" / "on" / "demand.json", true, ""},
        {d / "folder", false, "it is a folder"},
        {d / "plain" / "under.json", false, "is not a folder"},
        {d / "plain" / "deeper" / "under.json", false, "cannot make the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string why;
        EXPECT_EQ(CanWriteFile(c.path, &why), c.writable) << why;
        if (!c.writable) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
    EXPECT_FALSE(fs::exists(d / "new.json")) << "the check removes the file it made";
    EXPECT_FALSE(fs::exists(d / "made" / "on" / "demand.json"));
    EXPECT_TRUE(fs::is_directory(d / "made" / "on")) << "the writers would make it too";
    // Reading the content back catches a check that opens the file for writing and empties it.
    std::ifstream in(d / "plain");
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "kept") << "an existing file is opened, never truncated";
}

// A missing folder is created along with its parents and stays afterwards, while a file of that
// name is refused.
TEST(OutputCheckTest, FoldersThatCanAndCannotBeWritten) {
    testing_support::TempDir dir;
    std::ofstream(dir.Path() / "plain") << "x";
    std::string why;
    EXPECT_TRUE(CanWriteFolder(dir.Path(), &why)) << why;
    EXPECT_TRUE(CanWriteFolder(dir.Path() / "a" / "b", &why)) << why;
    EXPECT_TRUE(fs::is_directory(dir.Path() / "a" / "b"));
    EXPECT_FALSE(CanWriteFolder(dir.Path() / "plain", &why));
    EXPECT_NE(why.find("is not a folder"), std::string::npos) << why;
}

// Starts with one writable path and expects an empty error, so the options left unset raise no
// complaint either.
TEST(OutputCheckTest, NamesTheFirstOptionThatCannotBeWritten) {
    testing_support::TempDir dir;
    std::ofstream(dir.Path() / "plain") << "x";
    gatehop::Options o;
    o.reportFile = (dir.Path() / "r.json").string();
    EXPECT_EQ(gatehop::CheckOutputs(o), "");
    // Two outputs are now bad at once, both because "plain" is a file, and only the input
    // recording may be named.
    o.recordInputFile = (dir.Path() / "plain" / "in.json").string();
    o.screenshotDir = (dir.Path() / "plain").string();
    const std::string error = gatehop::CheckOutputs(o);
    // rfind with position 0 matches only at the start of the string, so this tests the beginning
    // of the message and leaves the reason after the colon open.
    EXPECT_EQ(error.rfind("--record-input '" + o.recordInputFile + "' cannot be written: ", 0), 0u)
        << error;
    // With the first problem gone, the screenshot folder must be reported, which shows it was bad
    // all along and merely came second.
    o.recordInputFile.clear();
    EXPECT_EQ(gatehop::CheckOutputs(o).rfind("--screenshot-dir '", 0), 0u);
}

}  // namespace
