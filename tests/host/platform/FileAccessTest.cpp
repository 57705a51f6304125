// Reading only regular files without blocking, and replacing files through fresh temporaries
// that are created exclusively and never follow a link, with no instant without a complete
// file. The preferences, input scripts and run reports all go through these helpers.
#include "host/platform/FileAccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/platform/InputScript.h"
#include "support/TestSupport.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

// Every name in `dir`, sorted.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What each kind of path gives a read: regular files only, and never a wait.
TEST(FileAccessTest, ReadsOnlyRegularFilesWithoutBlocking) {
    TempDir dir;
    const fs::path regular = dir.Path() / "regular.json";
    WriteText(regular, "{}");
    fs::create_symlink(regular, dir.Path() / "link.json");
    fs::create_directory(dir.Path() / "folder");
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir.Path() / "device");

    struct Case {
        const char* name;
        std::error_code expected;  // none: read
    };
    const Case cases[] = {
        {"regular.json", {}},
        {"link.json", {}},  // links are followed to a regular file
        {"missing.json", std::make_error_code(std::errc::no_such_file_or_directory)},
        {"folder", std::make_error_code(std::errc::is_a_directory)},
        {"pipe", NotARegularFileError()},  // a pipe without a writer: no wait
        {"device", NotARegularFileError()},
    };
    for (const Case& c : cases) {
        std::string text = "left over";
        std::error_code ec;
        const bool ok = ReadWholeFile(dir.Path() / c.name, 1024, text, ec);
        EXPECT_EQ(ok, !c.expected) << c.name;
        EXPECT_EQ(ec, c.expected) << c.name << ": " << ec.message();
        EXPECT_EQ(text, ok ? "{}" : "") << c.name;
    }
    std::string text;
    std::error_code ec;
    EXPECT_FALSE(ReadWholeFile(regular, 1, text, ec));
    EXPECT_EQ(ec, std::make_error_code(std::errc::file_too_large));

    // Scene, template and asset files are read the same way.
    std::string out, error;
    EXPECT_FALSE(DataFiles::ReadTextFile(dir.Path() / "pipe", out, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(DataFiles::ReadTextFile(dir.Path() / "missing.json", out, error));
    EXPECT_EQ(error, "file not found");
    // So are input scripts.
    EXPECT_FALSE(InputScript::LoadFile(dir.Path() / "pipe", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// Files of every size come back whole, up to and at the limit; a file whose size says
// nothing (a /proc file reports 0) is read to its end all the same.
TEST(FileAccessTest, ReadsWholeFilesOfEverySize) {
    TempDir dir;
    const std::size_t sizes[] = {0, 1, 2, 4095, 4096, 4097, 65536, 100000};
    for (std::size_t size : sizes) {
        std::string contents(size, 'x');
        for (std::size_t i = 0; i < size; ++i)
            contents[i] = static_cast<char>('a' + i % 26);
        const fs::path file = dir.Path() / ("f" + std::to_string(size));
        WriteText(file, contents);
        for (std::size_t limit : {size, size + 1, std::size_t{1} << 20}) {
            std::string text = "left over";
            std::error_code ec;
            EXPECT_TRUE(ReadWholeFile(file, limit, text, ec)) << size << ": " << ec.message();
            EXPECT_EQ(text, contents) << size << " (limit " << limit << ")";
        }
        if (size > 0) {
            std::string text;
            std::error_code ec;
            EXPECT_FALSE(ReadWholeFile(file, size - 1, text, ec)) << size;
            EXPECT_EQ(ec, std::make_error_code(std::errc::file_too_large)) << size;
        }
    }
    std::string status;
    std::error_code ec;
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", 1 << 20, status, ec)) << ec.message();
    EXPECT_NE(status.find("\nPid:"), std::string::npos);
    EXPECT_EQ(status.back(), '\n');
}

TEST(FileAccessTest, TemporaryNamesAreFreshAndRecognised) {
    const fs::path file = "/data/prefs.json";
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) {
        const std::string name = TemporaryNameFor(file).filename().string();
        EXPECT_TRUE(IsTemporaryNameOf(name, "prefs.json")) << name;
        EXPECT_FALSE(IsTemporaryNameOf(name, "prefs.json.bak")) << name;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 10000u);

    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"prefs.json.tmp", true},  // the fixed name of earlier versions
        {"prefs.json.0123456789abcdef.tmp", true},
        {"prefs.json", false},
        {"prefs.json.bak", false},
        {"prefs.json.bak.0123456789abcdef.tmp", false},  // the backup's, not the file's
        {"prefs.json.0123456789ABCDEF.tmp", false},
        {"prefs.json.0123456789abcde.tmp", false},
        {"prefs.json.0123456789abcdefg.tmp", false},
        {"xprefs.json.tmp", false},
        {"prefs.json.corrupt-20260101T000000Z", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTemporaryNameOf(c.name, "prefs.json"), c.temporary) << c.name;
}

// Links planted where the writer works: their targets are never written.
TEST(FileAccessTest, AWriteNeverFollowsALink) {
    TempDir dir;
    const fs::path victim = dir.Path() / "victim.txt";
    WriteText(victim, "precious");
    const fs::path file = dir.Path() / "report.json";

    // At the fixed temporary name earlier versions used.
    fs::create_symlink(victim, dir.Path() / "report.json.tmp");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, "one", {}, &error)) << error;
    EXPECT_EQ(ReadText(file), "one");
    EXPECT_EQ(ReadText(victim), "precious");

    // At the file itself: the link is replaced by the file, its target left alone.
    fs::remove(file);
    fs::create_symlink(victim, file);
    ASSERT_TRUE(WriteFileAtomically(file, "two", {}, &error)) << error;
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadText(file), "two");
    EXPECT_EQ(ReadText(victim), "precious");

    // The input script's recorder writes through the same helper.
    const fs::path script = dir.Path() / "input.json";
    fs::create_symlink(victim, dir.Path() / "input.json.tmp");
    InputScript recorded;
    recorded.Add({30, InputEvent::Type::Down, 0.5f, 0.25f, true});
    ASSERT_TRUE(recorded.SaveFile(script, &error)) << error;
    EXPECT_EQ(ReadText(victim), "precious");
    ASSERT_TRUE(InputScript::LoadFile(script, &error)) << error;
    EXPECT_EQ(InputScript::LoadFile(script, &error)->Events(), recorded.Events());

    // Nothing else is left in the folder.
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{"input.json", "input.json.tmp", "report.json",
                                        "report.json.tmp", "victim.txt"}));
}

TEST(FileAccessTest, AFailedWriteLeavesTheFileAndNoTemporary) {
    TempDir dir;
    // A folder where the file should be: the rename cannot replace it.
    const fs::path file = dir.Path() / "out.json";
    fs::create_directory(file);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(file, "text", {}, &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.json"});
}

// A reader that looks at any moment finds the whole old or the whole new file under the main
// name, and a whole earlier file as the backup: there is no gap between the two renames.
TEST(FileAccessTest, EveryInstantHasACompleteFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "prefs.json";
    const fs::path backup = dir.Path() / "prefs.json.bak";
    auto version = [](int n) { return "version " + std::to_string(n) + std::string(2000, '.'); };
    std::string error;
    // Twice, so the backup exists before the reader starts.
    ASSERT_TRUE(WriteFileAtomically(file, version(0), backup, &error)) << error;
    ASSERT_TRUE(WriteFileAtomically(file, version(0), backup, &error)) << error;

    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, missing{0}, partial{0};
    std::thread reader([&] {
        while (!done.load()) {
            for (const fs::path& path : {file, backup}) {
                std::string text;
                std::error_code ec;
                if (!ReadWholeFile(path, 1 << 20, text, ec)) {
                    ++missing;
                    continue;
                }
                ++reads;
                // Whole: exactly the text of the version it names.
                const int n = std::atoi(text.c_str() + std::min<std::size_t>(8, text.size()));
                if (!text.starts_with("version ") || text != version(n))
                    ++partial;
            }
        }
    });
    constexpr int kWrites = 150;
    int failures = 0;
    for (int n = 1; n <= kWrites; ++n)
        failures += WriteFileAtomically(file, version(n), backup, &error) ? 0 : 1;
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0) << error;
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(partial.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(ReadText(file), version(kWrites));
    EXPECT_EQ(ReadText(backup), version(kWrites - 1));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

// Two writers of one file at once (two copies of a program, a report written twice) never
// share a temporary: each write is whole, and the last one wins.
TEST(FileAccessTest, ConcurrentWritersNeverMixTheirContent) {
    TempDir dir;
    const fs::path file = dir.Path() / "report.json";
    const std::string a(50000, 'a'), b(70000, 'b');
    std::atomic<int> failures{0};
    auto writer = [&](const std::string& text) {
        std::string error;
        for (int i = 0; i < 100; ++i)
            failures += WriteFileAtomically(file, text, {}, &error) ? 0 : 1;
    };
    std::thread first(writer, a), second(writer, b);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    const std::string final = ReadText(file);
    EXPECT_TRUE(final == a || final == b) << final.size();
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"report.json"});
}

TEST(FileAccessTest, KeepCopyOfReplacesTheCopyWithTheWholeFile) {
    TempDir dir;
    const fs::path from = dir.Path() / "prefs.json";
    const fs::path copy = dir.Path() / "prefs.json.bak";
    WriteText(from, "new");
    WriteText(copy, "old copy");
    std::string error;
    ASSERT_TRUE(KeepCopyOf(from, copy, &error)) << error;
    EXPECT_EQ(ReadText(copy), "new");
    EXPECT_FALSE(KeepCopyOf(dir.Path() / "missing", copy, &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_EQ(ReadText(copy), "new");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

}  // namespace
}  // namespace host
