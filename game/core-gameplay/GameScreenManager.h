#pragma once
// The game's screens by id: maps each id to its template's resource path and
// forwards to the framework's screen stack.

#include <array>
#include <cstdint>
#include <string_view>

namespace OBUserInterface {
class Screen;
}

class GameScreenManager {
public:
    enum class ScreenID : int32_t {
        NONE = 0,
        START_SCREEN = 1,
        GAMEPLAY_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        GAME_OVER = 4,
        LEVEL_SELECT = 5,
    };
    // Template paths, indexed by ScreenID.
    static constexpr std::array<std::string_view, 6> ScreenDir{
        "NONE",
        "Prefabs/Screens/StartScreen",
        "Prefabs/Screens/GameScreen",
        "Prefabs/Screens/LevelCompleteScreen",
        "Prefabs/Screens/GameOverScreen",
        "Prefabs/Screens/LevelSelectScreen",
    };

    // Pushes the screen of `screen`; the new screen, or none (logged) when
    // there is no screen stack or the template cannot be used.
    static OBUserInterface::Screen* PushScreen(ScreenID screen, bool pushBehind);
    // Replaces the top screen with the screen of `screen`.
    static OBUserInterface::Screen* ReplaceScreen(ScreenID screen, bool pushBehind);
    static void PopScreen();
    // Reads every screen's template now, so that the first change to a screen
    // in play does not stop to read a file.
    static void PreloadScreens();
};
