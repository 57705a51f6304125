/*
 * Keeps a stack of screen instances under one root canvas, with a parallel list of the path or
 * name each was made from. A push or replace spawns an instance from its template, drops entries
 * whose screens died elsewhere, changes the stack, then lets Swap hide the former top and destroy
 * the screens queued for removal. SetRootCanvas has to run first: without a canvas Spawn makes
 * nothing and the stack stays unchanged. The two lists change together, index for index.
 */
#include "game/framework/ui/ScreenManager.h"

#include <algorithm>

#include "game/framework/boot/SharedSystems.h"
#include "game/framework/services/FrameworkLogger.h"
#include "game/framework/ui/Screen.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Instantiate.h"
#include "host/data/Resources.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace OBUserInterface {
namespace {

using Sys = SharedSystems::Systems;
using OBCore::FrameworkLogger;

}  // namespace

void ScreenManager::SetRootCanvas(host::Canvas* canvas) {
    m_canvas = canvas;
    m_canvasScaler = canvas ? canvas->GetGameObject().GetComponent<host::CanvasScaler>() : nullptr;
}

// A null object clears the root canvas without a log; an object lacking a Canvas is logged and
// clears it too, so an earlier canvas does not stay in use.
void ScreenManager::SetRootCanvas(host::GameObject* canvasObject) {
    host::Canvas* canvas = canvasObject ? canvasObject->GetComponent<host::Canvas>() : nullptr;
    if (canvasObject && !canvas) {
        FrameworkLogger::Error(
            Sys::SCREEN_MANAGER,
            "root canvas object \"" + canvasObject->GetName() + "\" has no Canvas component");
    }
    SetRootCanvas(canvas);
}

// Can be null on a non-empty stack: if the top screen was destroyed elsewhere its Ref is empty,
// and the entry below is not tried. The stack operations call DropDeadEntries first for this
// reason.
Screen* ScreenManager::GetCurrentScreen() const {
    return m_screenStack.empty() ? nullptr : m_screenStack.back().Get();
}

host::Vector2 ScreenManager::GetCanvasRefResolution() const {
    host::CanvasScaler* scaler = m_canvasScaler.Get();
    return scaler ? scaler->ReferenceResolution() : host::Vector2{};
}

host::Vector2 ScreenManager::GetCanvasResolution() const {
    host::Canvas* canvas = m_canvas.Get();
    return canvas ? canvas->GetRectTransform().RectSize() : host::Vector2{};
}

// Forgets the entries without destroying the screens' objects here; the base class's teardown
// comes last.
void ScreenManager::OnDestroy() {
    m_screenStack.clear();
    m_screenPaths.clear();
    m_screensToDestory.clear();
    MonoSingleton<ScreenManager>::OnDestroy();
}

// ---------------------------------------------------------------- helpers

Screen* ScreenManager::Load(std::string_view screenDir) const {
    const host::GameObject* screenTemplate = host::Resources::Load(screenDir);
    if (!screenTemplate) {
        FrameworkLogger::Error(Sys::SCREEN_MANAGER, "screen template \"" + std::string(screenDir) +
                                                        "\" cannot be loaded");
        return nullptr;
    }
    // This is the template's own component, not an instance; Spawn makes the copy.
    Screen* screen = screenTemplate->GetComponent<Screen>();
    if (!screen) {
        FrameworkLogger::Error(Sys::SCREEN_MANAGER, "screen template \"" + std::string(screenDir) +
                                                        "\" has no Screen component");
    }
    return screen;
}

Screen* ScreenManager::Spawn(const Screen& screenTemplate) {
    host::Canvas* canvas = m_canvas.Get();
    if (!canvas) {
        FrameworkLogger::Error(Sys::SCREEN_MANAGER,
                               "no root canvas: SetRootCanvas must come before the first screen");
        return nullptr;
    }
    return host::Instantiate(screenTemplate, &canvas->GetTransform(), false);
}

void ScreenManager::DropDeadEntries() {
    // Walks from the back so that an erase shifts only entries already visited. With [A, dead, C]
    // it keeps index 2, erases index 1 from both lists and then keeps index 0.
    for (size_t i = m_screenStack.size(); i-- > 0;) {
        if (!m_screenStack[i]) {
            m_screenStack.erase(m_screenStack.begin() + static_cast<std::ptrdiff_t>(i));
            m_screenPaths.erase(m_screenPaths.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void ScreenManager::PushEntry(Screen* screen, std::string path) {
    m_screenStack.emplace_back(screen);
    m_screenPaths.push_back(std::move(path));
}

// Needs a non-empty stack, since back() on an empty vector is undefined; the callers check the
// size first.
Screen* ScreenManager::PopEntry() {
    Screen* top = m_screenStack.back().Get();
    m_screenStack.pop_back();
    m_screenPaths.pop_back();
    return top;
}

// Hiding comes before destroying, as the former top may itself be in the queue.
void ScreenManager::Swap(Screen* prevScreen, Screen* newScreen) {
    (void)newScreen;  // shown as instantiated, or left as it was when it was covered
    if (prevScreen && prevScreen->IsAlive())
        prevScreen->GetGameObject().SetActive(false);
    // The queue is moved out before the loop, so a screen whose destruction queues more screens
    // cannot disturb the iteration; those wait for the next Swap.
    std::vector<host::Ref<Screen>> queued = std::move(m_screensToDestory);
    m_screensToDestory.clear();
    for (host::Ref<Screen>& s : queued) {
        if (Screen* screen = s.Get())
            host::DestroyImmediate(&screen->GetGameObject());
    }
}

// ---------------------------------------------------------------- operations

Screen* ScreenManager::PushScreen(std::string_view screenDir, bool pushBehind) {
    Screen* screenTemplate = Load(screenDir);
    if (!screenTemplate)
        return nullptr;
    return PushLoaded(Spawn(*screenTemplate), std::string(screenDir), pushBehind);
}

Screen* ScreenManager::PushScreen(const Screen& screen, bool pushBehind) {
    // No path is known here, so the template's name is stored in its place.
    return PushLoaded(Spawn(screen), screen.GetName(), pushBehind);
}

Screen* ScreenManager::PushLoaded(Screen* created, std::string path, bool pushBehind) {
    if (!created)
        return nullptr;
    DropDeadEntries();
    // Read before PushEntry, which makes the new screen the current one.
    Screen* oldTop = GetCurrentScreen();
    PushEntry(created, std::move(path));
    if (pushBehind && oldTop) {
        created->GetTransform().SetSiblingIndex(oldTop->GetTransform().GetSiblingIndex());
    }
    Swap(oldTop, created);
    return created;
}

Screen* ScreenManager::ReplaceScreen(std::string_view screenDir, bool pushBehind) {
    Screen* screenTemplate = Load(screenDir);
    if (!screenTemplate)
        return nullptr;
    return ReplaceLoaded(Spawn(*screenTemplate), std::string(screenDir), pushBehind);
}

Screen* ScreenManager::ReplaceScreen(const Screen& screen, bool pushBehind) {
    return ReplaceLoaded(Spawn(screen), screen.GetName(), pushBehind);
}

Screen* ScreenManager::ReplaceLoaded(Screen* created, std::string path, bool pushBehind) {
    if (!created)
        return nullptr;
    DropDeadEntries();
    // Replacing on an empty stack pushes the new screen.
    if (m_screenStack.empty())
        return PushLoaded(created, std::move(path), pushBehind);
    Screen* oldTop = PopEntry();
    // The sibling index has to be read now, while the old top still exists: it is queued below,
    // and Swap destroys it in this same call.
    if (pushBehind) {
        created->GetTransform().SetSiblingIndex(oldTop->GetTransform().GetSiblingIndex());
    }
    m_screensToDestory.emplace_back(oldTop);
    PushEntry(created, std::move(path));
    Swap(oldTop, created);
    return created;
}

void ScreenManager::ReplaceScreenAtStackLevel(std::string_view screenDir, int stackLevel) {
    Screen* screenTemplate = Load(screenDir);
    if (!screenTemplate)
        return;
    ReplaceAtLevelLoaded(Spawn(*screenTemplate), std::string(screenDir), stackLevel);
}

Screen* ScreenManager::ReplaceScreenAtStackLevel(const Screen& screen, int stackLevel) {
    return ReplaceAtLevelLoaded(Spawn(screen), screen.GetName(), stackLevel);
}

// stackLevel is the number of screens kept at the bottom. With [A, B, C] and level 1, C and then B
// are queued, A stays and the new screen lands at index 1. A level at or above the stack size
// removes nothing, so the call acts as a push; a negative one counts as 0.
Screen* ScreenManager::ReplaceAtLevelLoaded(Screen* created, std::string path, int stackLevel) {
    if (!created)
        return nullptr;
    DropDeadEntries();
    // Replacing on an empty stack pushes the new screen.
    if (m_screenStack.empty())
        return PushLoaded(created, std::move(path), false);
    Screen* oldTop = GetCurrentScreen();
    const size_t keep = static_cast<size_t>(std::max(stackLevel, 0));
    while (m_screenStack.size() > keep)
        m_screensToDestory.emplace_back(PopEntry());
    PushEntry(created, std::move(path));
    Swap(oldTop, created);
    return created;
}

void ScreenManager::ReplaceAllScreens(std::string_view screenDir) {
    ReplaceScreenAtStackLevel(screenDir, 0);
}

Screen* ScreenManager::ReplaceAllScreens(const Screen& screen) {
    return ReplaceScreenAtStackLevel(screen, 0);
}

void ScreenManager::PopScreen() {
    DropDeadEntries();
    // The last screen is never popped: the stack keeps something to show.
    if (m_screenStack.size() < 2) {
        FrameworkLogger::Warning(Sys::SCREEN_MANAGER,
                                 "PopScreen with " + std::to_string(m_screenStack.size()) +
                                     " screen(s) on the stack: nothing popped");
        return;
    }
    Screen* popped = PopEntry();
    // Read after PopEntry, so this is the screen that lay beneath. The popped one is destroyed
    // before PopScreen returns.
    Screen* newTop = GetCurrentScreen();
    m_screensToDestory.emplace_back(popped);
    Swap(popped, newTop);
}

}  // namespace OBUserInterface
