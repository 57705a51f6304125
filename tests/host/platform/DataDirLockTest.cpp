// One holder per data folder: a second lock on the same folder is refused with a message that
// names the folder and the holder, and the folder is free again once the holder lets go.
// (Two processes: see the end-to-end save safety tests.)
#include "host/platform/DataDirLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/TestSupport.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using Result = DataDirLock::Result;

TEST(DataDirLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    testing_support::TempDir dir;
    const fs::path data = dir.Path() / "data";  // made by the first lock
    DataDirLock first, second;
    std::string message;
    ASSERT_EQ(first.Acquire(data, &message), Result::Locked) << message;
    EXPECT_TRUE(first.Held());
    EXPECT_TRUE(fs::is_directory(data));

    EXPECT_EQ(second.Acquire(data, &message), Result::InUse);
    EXPECT_FALSE(second.Held());
    EXPECT_NE(message.find(data.string()), std::string::npos) << message;
    EXPECT_NE(message.find("process " + std::to_string(::getpid())), std::string::npos) << message;

    // Another folder is another lock.
    DataDirLock elsewhere;
    EXPECT_EQ(elsewhere.Acquire(dir.Path() / "other", &message), Result::Locked) << message;

    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(second.Acquire(data, &message), Result::Locked) << message;
}

TEST(DataDirLockTest, AFolderThatCannotBeUsedIsReported) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        fs::path folder;
        const char* problem;
    };
    const fs::path file = dir.Path() / "a-file";
    std::ofstream(file) << "x";
    // A link planted as the lock file is not followed.
    fs::create_directory(dir.Path() / "linked");
    fs::create_symlink(file, dir.Path() / "linked" / DataDirLock::kFileName);
    const Case cases[] = {
        {"the data folder is a file", file, "cannot make the data folder"},
        {"the lock file is a link", dir.Path() / "linked", "cannot open the lock file"},
    };
    for (const Case& c : cases) {
        DataDirLock lock;
        std::string message;
        EXPECT_EQ(lock.Acquire(c.folder, &message), Result::Failed) << c.name;
        EXPECT_NE(message.find(c.problem), std::string::npos) << c.name << ": " << message;
        EXPECT_FALSE(lock.Held()) << c.name;
    }
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "x") << "the link's target is untouched";
}

}  // namespace
}  // namespace host
