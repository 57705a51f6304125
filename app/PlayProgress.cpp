/*
 * Follows a running session by comparing the game manager's counters with the values kept from the
 * last finished level. When the completed count rises, AfterFrame prints the differences, takes
 * the current values as the new baseline and sets the frame for the next screenshot; Finish lists
 * the saved files. The due frame is tested for equality, so a skipped AfterFrame call can lose a
 * screenshot.
 */
#include "app/PlayProgress.h"

#include <system_error>

#include "app/GameSession.h"
#include "game/core-gameplay/GameManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/platform/Preferences.h"
#include "host/render/Screenshot.h"

namespace gatehop {

namespace {
// A level's screenshot waits this long after it begins, so the camera has climbed to it.
constexpr int64_t kShotDelayFrames = 90;
}  // namespace

PlayProgress::PlayProgress(GameSession& session, std::FILE* out,
                           std::filesystem::path screenshotDir)
    : m_session(session), m_out(out), m_dir(std::move(screenshotDir)) {
    if (!m_dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(m_dir, ec);
        if (ec) {
            host::Log::Error("the screenshot folder '" + m_dir.string() +
                             "' could not be made: " + ec.message());
            // Clearing the folder turns screenshots off for the rest of the run, while the flag
            // makes Finish return false.
            m_shotFailed = true;
            m_dir.clear();
        }
        // The first level has no finished level before it to set this, so its screenshot is due at
        // frame 90.
        m_shotFrame = kShotDelayFrames;
    }
}

void PlayProgress::AfterFrame() {
    const host::Engine& engine = m_session.GetEngine();
    const GameManager* game = GameManager::ExistingInstance();
    if (!game)
        return;
    const int level = OBGameplay::GameProgressManager::CurrentLevel();
    if (m_levelPlayed < 0)
        m_levelPlayed = level;
    if (game->LevelsCompleted() > m_levelsFinished) {
        m_levelsFinished = game->LevelsCompleted();
        const double now = engine.GetTime().time;
        if (m_out) {
            // A level is reported once its save is on disk (the write runs on a worker).
            m_session.GetEngine().Prefs().WaitForBackgroundFlush();
            // Both numbers are differences: if levels finish at 30.0 s with 2 deaths and at 72.5 s
            // with 5 in total, the second line says 42.5 s and 3 deaths. The index is the one kept
            // from before, since `level` becomes the level now being played.
            std::fprintf(m_out, "level %3d  time %6.1f s  deaths %d\n", m_levelPlayed,
                         now - m_levelStart, game->Deaths() - m_deathsBefore);
            std::fflush(m_out);
        }
        // The baseline moves on even when no lines are printed.
        m_levelStart = now;
        m_deathsBefore = game->Deaths();
        m_levelPlayed = level;
        if (!m_dir.empty())
            m_shotFrame = engine.GetTime().frameCount + kShotDelayFrames;
    }
    // A level finished at frame 1000 sets this to 1090, and the picture is named after the level
    // current at that time.
    if (!m_dir.empty() && engine.GetTime().frameCount == m_shotFrame) {
        char name[32];
        // Level 7 gives "level-007.png". Even the longest 32-bit index fits in the 32 bytes.
        std::snprintf(name, sizeof name, "level-%03d.png", level);
        const std::filesystem::path file = m_dir / name;
        std::string error;
        if (host::SaveScreenshot(engine, m_session.Width(), m_session.Height(), file.string(),
                                 &error)) {
            m_shots.push_back(file.string());
        } else {
            host::Log::Error("the screenshot could not be written: " + error);
            m_shotFailed = true;
        }
    }
}

bool PlayProgress::Finish() {
    if (m_out && !m_shots.empty()) {
        std::fprintf(m_out, "screenshots (%zu) saved in %s:\n", m_shots.size(),
                     m_dir.string().c_str());
        for (const std::string& s : m_shots)
            std::fprintf(m_out, "  %s\n", s.c_str());
    }
    // One failure is enough for false, even if other screenshots were saved.
    return !m_shotFailed;
}

}  // namespace gatehop
