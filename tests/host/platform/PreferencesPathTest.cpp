// The default data folder on Linux, worked out without SDL: the folder SDL_GetPrefPath gives
// for the game (the tests ask the real SDL too, wherever its answer is well defined), each
// folder on the way made with mode 0700, and ./gatehop-data with a warning when there is none.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/platform/Preferences.h"
#include "support/TestSupport.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// What SDL_GetPrefPath answers for the game under the current environment, without its
// trailing separator, as the data folder is spelt; nullopt when it gives none.
std::optional<std::string> SdlAnswer() {
    char* pref = SDL_GetPrefPath("", "Gatehop");
    if (!pref)
        return std::nullopt;
    std::string path(pref);
    SDL_free(pref);
    return path.substr(0, path.size() - 1);
}

std::vector<std::string> Folders(const std::string& list) {
    std::vector<std::string> folders;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

int Mode(const fs::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(PreferencesPathTest, TheDataFolderFollowsXdgDataHomeThenHome) {
    // Paths below are relative to a fresh temporary folder T; "-" is an unset variable.
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        const char* expected;  // the data folder under T; null: ./gatehop-data
        bool sameAsSdl;        // SDL's own answer is the same (false where SDL's is unsound)
        const char* made;      // the folders the call makes, each with mode 0700
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", "x", "h", "x/Gatehop", true, "x;x/Gatehop"},
        {"XDG_DATA_HOME with a trailing slash", "x/", "h", "x/Gatehop", true, "x;x/Gatehop"},
        {"XDG_DATA_HOME not there yet", "new/deep", "h", "new/deep/Gatehop", true,
         "new;new/deep;new/deep/Gatehop"},
        {"XDG_DATA_HOME unset", std::nullopt, "h", "h/.local/share/Gatehop", true,
         "h;h/.local;h/.local/share;h/.local/share/Gatehop"},
        {"HOME with a trailing slash", std::nullopt, "h/", "h/.local/share/Gatehop", true,
         "h;h/.local;h/.local/share;h/.local/share/Gatehop"},
        // SDL would take an empty XDG_DATA_HOME for the root folder.
        {"XDG_DATA_HOME empty", "", "h", "h/.local/share/Gatehop", false,
         "h;h/.local;h/.local/share;h/.local/share/Gatehop"},
        {"both unset", std::nullopt, std::nullopt, nullptr, true, ""},
        {"HOME empty", std::nullopt, "", nullptr, false, ""},
        {"XDG_DATA_HOME empty, HOME unset", "", std::nullopt, nullptr, false, ""},
        {"XDG_DATA_HOME is a file", "file", "h", nullptr, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path t = dir.Path();
        testing_support::WriteText(t / "file", "not a folder");
        auto under = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->empty())
                return v;
            return (t / *v).string();
        };
        ScopedEnv xdg("XDG_DATA_HOME", under(c.xdgDataHome));
        ScopedEnv home("HOME", under(c.home));
        LogCapture log;
        const fs::path folder = Preferences::DefaultDataDir();
        if (c.expected) {
            EXPECT_EQ(folder, t / c.expected);
            EXPECT_TRUE(fs::is_directory(folder));
            EXPECT_EQ(log.Count(LogLevel::Warning, "gatehop-data"), 0);
        } else {
            EXPECT_EQ(folder, fs::path("./gatehop-data"));
            EXPECT_EQ(log.Count(LogLevel::Warning, "no user data folder"), 1);
        }
        for (const std::string& made : Folders(c.made))
            EXPECT_EQ(Mode(t / made), 0700) << made;
        if (c.sameAsSdl) {
            const std::optional<std::string> sdl = SdlAnswer();
            if (c.expected)
                EXPECT_EQ(sdl, folder.string());
            else
                EXPECT_EQ(sdl, std::nullopt);
        }
    }
}

TEST(PreferencesPathTest, AFolderThatCannotBeMadeIsNamedInTheWarning) {
    testing_support::TempDir dir;
    testing_support::WriteText(dir.Path() / "file", "not a folder");
    ScopedEnv xdg("XDG_DATA_HOME", (dir.Path() / "file").string());
    LogCapture log;
    EXPECT_EQ(Preferences::DefaultDataDir(), fs::path("./gatehop-data"));
    EXPECT_EQ(log.Count(LogLevel::Warning, (dir.Path() / "file" / "Gatehop").string()), 1);
}

}  // namespace
}  // namespace host
