/*
 * Turns a screen id into its template path and passes the request on to the shared screen stack.
 * Push and replace give null when either the path or the stack is missing, and the log says which.
 */
#include "game/core-gameplay/GameScreenManager.h"

#include <string>

#include "game/framework/ui/ScreenManager.h"
#include "host/core/Log.h"
#include "host/data/Resources.h"

namespace {

// The path of `screen`, or "" (logged) for an id outside the table.
std::string_view PathOf(GameScreenManager::ScreenID screen) {
    const auto index = static_cast<size_t>(screen);
    // A negative id casts to a huge size_t, so this one comparison rejects both -1 and 6. NONE is
    // inside the table but names no template, hence the second test.
    if (index >= GameScreenManager::ScreenDir.size() ||
        screen == GameScreenManager::ScreenID::NONE) {
        host::Log::Error("GameScreenManager: no screen for id " +
                         std::to_string(static_cast<int32_t>(screen)));
        return {};
    }
    return GameScreenManager::ScreenDir[index];
}

OBUserInterface::ScreenManager* Stack() {
    OBUserInterface::ScreenManager* stack = OBUserInterface::ScreenManager::Instance();
    if (!stack)
        host::Log::Error("GameScreenManager: there is no screen stack");
    return stack;
}

}  // namespace

OBUserInterface::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
    const std::string_view path = PathOf(screen);
    // An empty path skips Stack(), so a bad id logs one error and not two.
    OBUserInterface::ScreenManager* stack = path.empty() ? nullptr : Stack();
    return stack ? stack->PushScreen(path, pushBehind) : nullptr;
}

OBUserInterface::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
    const std::string_view path = PathOf(screen);
    OBUserInterface::ScreenManager* stack = path.empty() ? nullptr : Stack();
    return stack ? stack->ReplaceScreen(path, pushBehind) : nullptr;
}

void GameScreenManager::PopScreen() {
    if (OBUserInterface::ScreenManager* stack = Stack())
        stack->PopScreen();
}

void GameScreenManager::PreloadScreens() {
    // Starts at 1 because slot 0 holds the NONE placeholder, which is not a path.
    for (size_t i = 1; i < ScreenDir.size(); ++i)
        host::Resources::Load(ScreenDir[i]);  // a missing template is logged here
}
