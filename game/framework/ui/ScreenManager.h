#pragma once
// The screen stack: full-screen panels instantiated from templates under the
// root UI canvas. Only the top screen is shown; a screen covered by a push
// is switched off and stays so when it is uncovered again (the screen that
// pops decides what to show). Removed screens are destroyed at once, within
// the call that removed them.

#include <string>
#include <string_view>
#include <vector>

#include "game/framework/boot/MonoSingleton.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class Canvas;
class CanvasScaler;
class GameObject;
}  // namespace host

namespace OBUserInterface {

class Screen;

class ScreenManager : public OBCore::MonoSingleton<ScreenManager> {
public:
    // Stores the canvas screens go under, and its scaler; call before the first push.
    void SetRootCanvas(host::Canvas* canvas);
    // The same with the canvas's object (logged when it has no canvas).
    void SetRootCanvas(host::GameObject* canvasObject);

    // Instantiates the screen template at the resource path and pushes it;
    // the new screen, or none (logged) when the template cannot be used.
    // With `pushBehind` it is drawn behind the old top and whatever was drawn
    // above it (popups).
    Screen* PushScreen(std::string_view screenDir, bool pushBehind = false);
    Screen* PushScreen(const Screen& screen, bool pushBehind = false);
    // Replaces the top screen, which is destroyed. On an empty stack this
    // pushes the new screen.
    Screen* ReplaceScreen(std::string_view screenDir, bool pushBehind = false);
    Screen* ReplaceScreen(const Screen& screen, bool pushBehind = false);
    // Cuts the stack down to `stackLevel` screens (destroying the ones taken
    // off) and pushes the new one; the previous top is switched off. On an
    // empty stack this pushes the new screen.
    void ReplaceScreenAtStackLevel(std::string_view screenDir, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(const Screen& screen, int stackLevel);
    // ReplaceScreenAtStackLevel(..., 0).
    void ReplaceAllScreens(std::string_view screenDir);
    Screen* ReplaceAllScreens(const Screen& screen);
    // Removes and destroys the top screen. With one screen (or none) on the
    // stack it logs a warning and does nothing: the last screen stays.
    void PopScreen();

    // The stack, bottom first.
    const std::vector<host::Ref<Screen>>& GetScreenStack() const { return m_screenStack; }
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    // The top screen, or none.
    Screen* GetCurrentScreen() const;
    // The resource paths the stacked screens came from, bottom first (the
    // template's name for screens pushed from a template object).
    const std::vector<std::string>& GetScreenStackPaths() const { return m_screenPaths; }

    host::Canvas* GetCanvas() const { return m_canvas.Get(); }
    // The scaler's reference resolution (0, 0 without a scaler).
    host::Vector2 GetCanvasRefResolution() const;
    // The size of the canvas rect as last laid out.
    host::Vector2 GetCanvasResolution() const;

protected:
    void OnDestroy() override;

private:
    Screen* Spawn(const Screen& screen);
    Screen* Load(std::string_view screenDir) const;
    Screen* PushLoaded(Screen* created, std::string path, bool pushBehind);
    Screen* ReplaceLoaded(Screen* created, std::string path, bool pushBehind);
    Screen* ReplaceAtLevelLoaded(Screen* created, std::string path, int stackLevel);
    void PushEntry(Screen* screen, std::string path);
    Screen* PopEntry();
    void Swap(Screen* prevScreen, Screen* newScreen);
    void DropDeadEntries();

    host::Ref<host::Canvas> m_canvas;
    host::Ref<host::CanvasScaler> m_canvasScaler;
    std::vector<host::Ref<Screen>> m_screenStack;
    std::vector<std::string> m_screenPaths;
    std::vector<host::Ref<Screen>> m_screensToDestory;
};

}  // namespace OBUserInterface
