// Data files parsed ahead on a worker: a file parsed ahead is handed out once,
// as it was when parsed, the files it names are parsed with it, and a bad or
// missing file gives the same status and error as reading it at once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/data/DataFiles.h"
#include "host/data/JsonRead.h"
#include "support/TestSupport.h"

namespace {

using host::DataFiles::JsonFileStatus;
using host::DataFiles::JsonPrefetch;

struct Read {
    JsonFileStatus status = JsonFileStatus::Ok;
    host::JsonDocument doc;
    std::string error;
    // The value of member "v" of the document's root.
    int64_t V() const {
        const host::JsonValue* v = doc.Root().Find("v");
        return v ? v->Int64() : -1;
    }
};

host::JsonDocument Parsed(const std::string& text) {
    host::JsonDocument doc;
    std::string error;
    EXPECT_TRUE(host::ParseJson(text, doc, error)) << error;
    return doc;
}

class JsonPrefetchTest : public ::testing::Test {
protected:
    void Write(const std::string& label, const std::string& text) {
        const std::filesystem::path file = dir.Path() / label;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    Read ReadNow(const std::string& label) {
        Read r;
        r.status = host::DataFiles::ReadJsonFile(dir.Path() / label, r.doc, r.error);
        return r;
    }
    testing_support::TempDir dir;
};

TEST_F(JsonPrefetchTest, AFileParsedAheadIsHandedOutOnceAsItWasWithTheFilesItNames) {
    Write("scenes/Piece.json", R"({"objects": [
        {"template": "Prefabs/Part", "name": "P"},
        {"name": "M", "components": [{"type": "MeshRenderer", "fields": {"meshAsset": "meshes/Ball",
                                      "note": "not/a/file"}}]}]})");
    Write("resources/Prefabs/Part.json", R"({"objects": [{"name": "Part"}]})");
    Write("meshes/Ball.json", R"({"type": "Mesh", "fields": {}})");
    const std::vector<std::string> labels = {"scenes/Piece.json", "resources/Prefabs/Part.json",
                                             "meshes/Ball.json"};
    std::vector<Read> asParsed;
    for (const std::string& label : labels)
        asParsed.push_back(ReadNow(label));

    JsonPrefetch prefetch;
    prefetch.Add(dir.Path(), {"scenes/Piece.json"});
    prefetch.WaitUntilParsed();
    EXPECT_EQ(prefetch.Pending(), 3u) << "the scene, its template and the asset it names";

    // Changed after the worker parsed them: the first read takes the parsed copy, the next
    // one reads the file as it is now.
    for (const std::string& label : labels)
        Write(label, R"({"changed": true})");
    for (size_t i = 0; i < labels.size(); ++i) {
        const Read first = ReadNow(labels[i]);
        EXPECT_EQ(first.status, JsonFileStatus::Ok) << labels[i];
        EXPECT_TRUE(first.doc.Root() == asParsed[i].doc.Root()) << labels[i];
        EXPECT_TRUE(ReadNow(labels[i]).doc.Root() == Parsed(R"({"changed": true})").Root())
            << labels[i];
    }
    EXPECT_EQ(prefetch.Pending(), 0u);
}

TEST_F(JsonPrefetchTest, BadAndMissingFilesGiveTheSameStatusAndErrorAsAReadAtOnce) {
    struct Case {
        const char* label;
        std::optional<std::string> text;  // none: no such file
        JsonFileStatus status;
    };
    const std::vector<Case> cases = {
        {"scenes/Good.json", R"({"objects": []})", JsonFileStatus::Ok},
        {"scenes/Broken.json", R"({"objects": [)", JsonFileStatus::ParseFailed},
        {"scenes/Deep.json", std::string(200, '[') + std::string(200, ']'),
         JsonFileStatus::ParseFailed},
        {"scenes/Missing.json", std::nullopt, JsonFileStatus::ReadFailed},
        {"scenes/AFolder.json", std::nullopt, JsonFileStatus::ReadFailed},
    };
    std::filesystem::create_directories(dir.Path() / "scenes/AFolder.json");
    std::vector<std::string> labels;
    std::vector<Read> atOnce;
    for (const Case& c : cases) {
        if (c.text)
            Write(c.label, *c.text);
        labels.push_back(c.label);
        atOnce.push_back(ReadNow(c.label));
        EXPECT_EQ(atOnce.back().status, c.status) << c.label;
    }

    JsonPrefetch prefetch;
    prefetch.Add(dir.Path(), labels);
    prefetch.WaitUntilParsed();
    EXPECT_EQ(prefetch.Pending(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Read ahead = ReadNow(cases[i].label);
        EXPECT_EQ(ahead.status, atOnce[i].status) << cases[i].label;
        EXPECT_EQ(ahead.error, atOnce[i].error) << cases[i].label;
        EXPECT_TRUE(ahead.doc.Root() == atOnce[i].doc.Root()) << cases[i].label;
    }
    EXPECT_EQ(prefetch.Pending(), 0u) << "each was taken from the prefetch";
}

// Files under the assets root, read relative to the root folder held open, give what a read
// by their whole path gives: the same status, error and document, also from a prefetch, after
// the root folder was removed and made again, and for a root set anew.
TEST_F(JsonPrefetchTest, ReadsUnderTheAssetsRootGiveWhatAWholePathReadGives) {
    const std::filesystem::path before = host::AssetsRoot();
    host::SetAssetsRoot(dir.Path());
    auto readUnderRoot = [](const std::string& label) {
        Read r;
        r.status = host::DataFiles::ReadAssetsJsonFile(label, r.doc, r.error);
        return r;
    };
    Write("scenes/Good.json", R"({"v": 1})");
    Write("scenes/Broken.json", R"({"v": )");
    Write("scenes/Deep.json", std::string(200, '[') + std::string(200, ']'));
    Write("Top.json", R"({"v": 2})");
    std::filesystem::create_directories(dir.Path() / "scenes/AFolder.json");
    ASSERT_EQ(::mkfifo((dir.Path() / "scenes/Pipe.json").c_str(), 0644), 0);
    const char* const labels[] = {
        "scenes/Good.json",    "scenes/Broken.json",  "scenes/Deep.json",    "Top.json",
        "scenes/Missing.json", "missing/Folder.json", "scenes/AFolder.json", "scenes/Pipe.json",
        "scenes/Good.json/x"};
    for (const char* label : labels) {
        const Read byPath = ReadNow(label);
        const Read underRoot = readUnderRoot(label);
        EXPECT_EQ(underRoot.status, byPath.status) << label;
        EXPECT_EQ(underRoot.error, byPath.error) << label;
        EXPECT_TRUE(underRoot.doc.Root() == byPath.doc.Root()) << label;
    }
    EXPECT_EQ(readUnderRoot("scenes/Good.json").V(), 1);

    {
        // A file parsed ahead is taken from the prefetch, once.
        JsonPrefetch prefetch;
        prefetch.Add(dir.Path(), {"scenes/Good.json"});
        prefetch.WaitUntilParsed();
        Write("scenes/Good.json", R"({"v": 3})");
        EXPECT_EQ(readUnderRoot("scenes/Good.json").V(), 1);
        EXPECT_EQ(prefetch.Pending(), 0u);
        EXPECT_EQ(readUnderRoot("scenes/Good.json").V(), 3);
    }

    // The root folder removed and made again: its new files are read.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    Write("scenes/Good.json", R"({"v": 4})");
    EXPECT_EQ(readUnderRoot("scenes/Good.json").V(), 4);
    EXPECT_EQ(readUnderRoot("Top.json").status, JsonFileStatus::ReadFailed);

    // Another root: its files, not the old root's.
    testing_support::TempDir other;
    std::filesystem::create_directories(other.Path() / "scenes");
    std::ofstream(other.Path() / "scenes/Good.json") << R"({"v": 5})";
    host::SetAssetsRoot(other.Path());
    EXPECT_EQ(readUnderRoot("scenes/Good.json").V(), 5);
    host::SetAssetsRoot(before);
}

TEST_F(JsonPrefetchTest, DroppedOrEndedPrefetchesLeaveReadsToTheFiles) {
    Write("scenes/A.json", R"({"v": 1})");
    {
        JsonPrefetch prefetch;
        prefetch.Add(dir.Path(), {"scenes/A.json"});
        prefetch.WaitUntilParsed();
        host::DataFiles::DropPrefetched();  // as a new assets root does
        EXPECT_EQ(prefetch.Pending(), 0u);
        Write("scenes/A.json", R"({"v": 2})");
        EXPECT_EQ(ReadNow("scenes/A.json").V(), 2);

        prefetch.Add(dir.Path(), {"scenes/A.json"});
        prefetch.WaitUntilParsed();
        EXPECT_EQ(prefetch.Pending(), 1u) << "a dropped file can be queued again";
        // Ended with its file not taken: the worker is joined and the copy dropped.
    }
    Write("scenes/A.json", R"({"v": 3})");
    EXPECT_EQ(ReadNow("scenes/A.json").V(), 3);

    // Ended at once with work queued: it stops without parsing the rest.
    std::vector<std::string> many;
    for (int i = 0; i < 50; ++i)
        many.push_back("scenes/N" + std::to_string(i) + ".json");
    {
        JsonPrefetch prefetch;
        prefetch.Add(dir.Path(), many);
    }
    EXPECT_EQ(ReadNow("scenes/A.json").V(), 3);
}

}  // namespace
