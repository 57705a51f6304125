// A run whose first scene cannot be loaded stops with exit code 1 and says
// so, rather than playing an empty screen and reporting success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "host/audio/AudioClip.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Restores the host's assets root and audio folder, which a run points at its own.
class AssetsRootSwap {
public:
    explicit AssetsRootSwap(fs::path root)
        : m_saved(host::AssetsRoot()), m_savedAudio(host::AudioClip::GeneratedDirectory()) {
        host::SetAssetsRoot(std::move(root));
    }
    ~AssetsRootSwap() {
        host::SetAssetsRoot(m_saved);
        host::AudioClip::SetGeneratedDirectory(m_savedAudio);
    }

private:
    fs::path m_saved, m_savedAudio;
};

int RunGatehop(std::vector<std::string> args) {
    args.insert(args.begin(), "gatehop");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return gatehop::RunApp(static_cast<int>(args.size()), argv.data());
}

TEST(BootFailureTest, AMissingOrMalformedBootSceneExitsWithCodeOne) {
    struct Case {
        const char* name;
        const char* bootFile;  // text of scenes/Boot.json; null: no such file
        const char* logged;    // what the host logged about it
    };
    const Case cases[] = {
        {"missing", nullptr, "not found"},
        {"not JSON", "{\"objects\": [", "not valid JSON"},
        {"not an object", "[1, 2, 3]", "must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        fs::create_directories(dir.Path() / "assets" / "scenes");
        if (c.bootFile)
            std::ofstream(dir.Path() / "assets" / "scenes" / "Boot.json") << c.bootFile;
        AssetsRootSwap swap(dir.Path() / "assets");
        host::LogCapture log;
        testing::internal::CaptureStderr();
        const int code =
            RunGatehop({"--headless", "--frames", "5", "--data-dir", (dir.Path() / "data").string(),
                        "--assets-dir", (dir.Path() / "assets").string()});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1);
        EXPECT_NE(err.find("gatehop: the first scene 'Boot' could not be loaded"),
                  std::string::npos)
            << err;
        EXPECT_GE(log.Count(host::LogLevel::Error, c.logged), 1) << "the cause is logged";
        EXPECT_TRUE(log.Contains("could not be loaded"));
    }
}

}  // namespace
