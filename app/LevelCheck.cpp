/*
 * Plays a range of levels one after another, each in a game session of its own, and turns the
 * outcome into an exit code. RunLevelCheck gives each level a scratch folder under a root that
 * carries the process id, calls TryLevel on it, deletes the folder and prints a line. TryLevel
 * seeds the random generator before the session is built, then on each frame hands the player's
 * events to the engine's pointer, steps the session and reads the game manager's counters.
 */
#include "app/LevelCheck.h"

#include <unistd.h>
#include <system_error>

#include "app/GameSession.h"
#include "app/Options.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core-gameplay/GameManager.h"
#include "game/level-streaming/Chunk.h"
#include "game/level-streaming/ScenarioManager.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"
#include "host/ui/DeviceScreen.h"

namespace gatehop {

namespace {
// The same step as HeadlessBackend::kFrameTime: 60 steps are one second of game time, so 60 * 90
// frames give a life 90 seconds.
constexpr float kFrameTime = 1.0f / 60.0f;
// A level gets this many frames per life before it counts as not passed.
constexpr int64_t kFramesPerAttempt = 60 * 90;
}  // namespace

LevelTry TryLevel(int level, int attempts, const std::filesystem::path& dataDir, int64_t maxFrames,
                  int32_t seed) {
    LevelTry result;
    result.level = level;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    host::Random::Seed(seed);
    SessionConfig config;
    config.dataDir = dataDir;
    config.startLevel = level;
    host::DeviceScreen::SetSize(config.width, config.height);
    GameSession session(config);
    host::Engine& engine = session.GetEngine();
    autoplay::AutoPlayer player(engine);
    const host::Vector2 screen{static_cast<float>(config.width), static_cast<float>(config.height)};
    const GameManager* game = nullptr;
    for (int64_t frame = 1; frame <= maxFrames; ++frame) {
        // The events go in before the step, so that this frame's step already sees them.
        autoplay::ApplyEvents(player.EventsFor(static_cast<int>(frame)), engine.Pointer(), screen);
        session.Step(kFrameTime);
        game = GameManager::ExistingInstance();
        if (!game)
            continue;
        // Passing is tested before the deaths, so a level finished on the frame of the last
        // allowed death still counts as passed.
        if (game->LevelsCompleted() > 0) {
            result.passed = true;
            break;
        }
        if (game->Deaths() >= attempts)
            break;
    }
    result.frames = engine.GetTime().frameCount;
    if (const auto* streamer = OBGameplay::ScenarioManager::Instance()) {
        for (const auto& chunk : streamer->GetChunksForLevel(level))
            if (const auto* c = chunk.Get())
                result.chunkNames.push_back(c->GetGameObject().GetName());
        result.chunks = static_cast<int>(result.chunkNames.size());
    }
    // Two deaths and then a finish give 3 attempts; three deaths without a finish also give 3,
    // with `passed` false.
    result.attempts = game ? game->Deaths() + (result.passed ? 1 : 0) : 0;
    // A run that used up its frames without a death, or never had a game manager, still used one
    // life.
    if (!result.passed && result.attempts == 0)
        result.attempts = 1;
    result.relaxedJumps = player.RelaxedJumps();
    session.Quit();
    return result;
}

int RunLevelCheck(const Options& options, std::FILE* out) {
    // Dereferenced without a test: the caller must have set checkLevels.
    const auto [first, last] = *options.checkLevels;
    const std::filesystem::path root =
        (options.dataDir.empty() ? std::filesystem::temp_directory_path()
                                 : std::filesystem::path(options.dataDir)) /
        ("gatehop-check-" + std::to_string(::getpid()));
    int passed = 0, withDeaths = 0;
    int64_t frames = 0;
    for (int level = first; level <= last; ++level) {
        const std::filesystem::path dir = root / ("level-" + std::to_string(level));
        // The frame budget is shared by the lives: with 3 attempts it is 5400 * 3 = 16200 frames
        // in total, however they are spread.
        const LevelTry t = TryLevel(level, options.attempts, dir,
                                    kFramesPerAttempt * options.attempts, options.seed.value_or(0));
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        passed += t.passed ? 1 : 0;
        withDeaths += t.attempts > 1 || !t.passed ? 1 : 0;
        frames += t.frames;
        // The temporary string behind c_str() lives until the end of this full statement, so the
        // pointer is valid for the whole fprintf call.
        std::fprintf(
            out, "level %3d  chunks %d  attempts %d  %s  frames %lld%s\n", t.level, t.chunks,
            t.attempts, t.passed ? "passed" : "NOT PASSED", static_cast<long long>(t.frames),
            t.relaxedJumps
                ? ("  (" + std::to_string(t.relaxedJumps) + " jumps without room to spare)").c_str()
                : "");
        std::fflush(out);
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    const int count = last - first + 1;
    std::fprintf(out,
                 "checked levels %d-%d: %d of %d passed within %d attempts; deaths on %d "
                 "level(s); %lld frames\n",
                 first, last, passed, count, options.attempts, withDeaths,
                 static_cast<long long>(frames));
    return passed == count ? 0 : 1;
}

}  // namespace gatehop
