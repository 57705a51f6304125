#pragma once
// What a long unattended run shows as it goes: a line per level finished
// (index, seconds of game time it took, deaths in it) and, when asked, a
// screenshot of each level reached, listed at the end. Used by the headless
// demo (--autoplay) and the level checker.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace gatehop {

class GameSession;

class PlayProgress {
public:
    // `out` null: no lines. `screenshotDir` empty: no screenshots.
    PlayProgress(GameSession& session, std::FILE* out, std::filesystem::path screenshotDir);

    // Call after every frame.
    void AfterFrame();
    // Prints where the screenshots went; false when one could not be written.
    bool Finish();

    int LevelsFinished() const { return m_levelsFinished; }

private:
    GameSession& m_session;
    std::FILE* m_out;
    std::filesystem::path m_dir;
    int m_levelsFinished = 0;
    int m_deathsBefore = 0;
    double m_levelStart = 0;
    int m_levelPlayed = -1;
    int64_t m_shotFrame = -1;  // frame at which the next screenshot is due
    std::vector<std::string> m_shots;
    bool m_shotFailed = false;
};

}  // namespace gatehop
