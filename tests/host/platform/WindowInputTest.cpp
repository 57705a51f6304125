// The window's keys and game controllers, fed as SDL events to a window of
// SDL's dummy video driver: the space bar and any controller face button
// press and release the pointer in play; while a menu is open they, Enter,
// the arrows, Tab and the controller's pad are menu keys; Escape and the
// controller's start and back buttons are the back key; a controller plugged
// in during the run is opened, and one pulled out with a button down drops
// the press without a release.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/platform/PointerInput.h"
#include "host/platform/Window.h"

namespace {

using host::NavKey;

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}
SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    return Key(SDL_KEYDOWN, key, mod);
}
SDL_Event KeyUp(SDL_Keycode key) {
    return Key(SDL_KEYUP, key);
}
SDL_Event Pad(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.type = type;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}
SDL_Event PadDown(SDL_GameControllerButton b) {
    return Pad(SDL_CONTROLLERBUTTONDOWN, b);
}
SDL_Event PadUp(SDL_GameControllerButton b) {
    return Pad(SDL_CONTROLLERBUTTONUP, b);
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dummy driver's window never has the focus, which would hold controller input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        window = std::make_unique<host::Window>();
        if (!window->Open("WindowInputTest", 180, 320))
            GTEST_SKIP() << "no window on this driver: " << window->LastError();
        Poll();  // the window's own first events (shown, focus)
    }
    void TearDown() override { window.reset(); }

    // Feeds `events` as one batch; what the window reported.
    host::WindowEvents Feed(const std::vector<SDL_Event>& events) {
        pointer.BeginFrame();
        for (SDL_Event e : events)
            SDL_PushEvent(&e);
        return window->Poll(pointer, nullptr);
    }
    host::WindowEvents Poll() { return Feed({}); }

    std::unique_ptr<host::Window> window;
    host::PointerInput pointer;
};

TEST_F(WindowInputTest, KeysAndFaceButtonsPressOrNavigate) {
    struct Case {
        const char* name;
        bool menu;
        std::vector<SDL_Event> events;
        bool held;
        bool down;
        std::vector<NavKey> keys;
        int backPresses;
    };
    const Case cases[] = {
        {"space in play", false, {KeyDown(SDLK_SPACE)}, true, true, {}, 0},
        {"space pressed and released",
         false,
         {KeyDown(SDLK_SPACE), KeyUp(SDLK_SPACE)},
         false,
         true,
         {},
         0},
        {"a face button in play", false, {PadDown(SDL_CONTROLLER_BUTTON_Y)}, true, true, {}, 0},
        {"two face buttons: the last one up releases",
         false,
         {PadDown(SDL_CONTROLLER_BUTTON_A), PadDown(SDL_CONTROLLER_BUTTON_B),
          PadUp(SDL_CONTROLLER_BUTTON_A)},
         true,
         true,
         {},
         0},
        {"face button and space together",
         false,
         {PadDown(SDL_CONTROLLER_BUTTON_X), KeyDown(SDLK_SPACE), PadUp(SDL_CONTROLLER_BUTTON_X)},
         true,
         true,
         {},
         0},
        {"space in a menu",
         true,
         {KeyDown(SDLK_SPACE), KeyUp(SDLK_SPACE)},
         false,
         false,
         {NavKey::Submit},
         0},
        {"a face button in a menu",
         true,
         {PadDown(SDL_CONTROLLER_BUTTON_B)},
         false,
         false,
         {NavKey::Submit},
         0},
        {"enter and the keypad's enter",
         true,
         {KeyDown(SDLK_RETURN), KeyDown(SDLK_KP_ENTER)},
         false,
         false,
         {NavKey::Submit, NavKey::Submit},
         0},
        {"arrows and tab",
         true,
         {KeyDown(SDLK_UP), KeyDown(SDLK_DOWN), KeyDown(SDLK_LEFT), KeyDown(SDLK_RIGHT),
          KeyDown(SDLK_TAB), KeyDown(SDLK_TAB, KMOD_LSHIFT)},
         false,
         false,
         {NavKey::Up, NavKey::Down, NavKey::Left, NavKey::Right, NavKey::Next, NavKey::Previous},
         0},
        {"the controller's pad",
         true,
         {PadDown(SDL_CONTROLLER_BUTTON_DPAD_UP), PadUp(SDL_CONTROLLER_BUTTON_DPAD_UP),
          PadDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN), PadDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
          PadDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         false,
         false,
         {NavKey::Up, NavKey::Down, NavKey::Left, NavKey::Right},
         0},
        {"escape, start and back",
         false,
         {KeyDown(SDLK_ESCAPE), PadDown(SDL_CONTROLLER_BUTTON_START),
          PadDown(SDL_CONTROLLER_BUTTON_BACK)},
         false,
         false,
         {},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointer.Cancel();
        window->SetMenuMode(c.menu, pointer);
        const host::WindowEvents ev = Feed(c.events);
        EXPECT_EQ(pointer.GetHeld(), c.held);
        EXPECT_EQ(pointer.GetDown(), c.down);
        EXPECT_EQ(ev.navKeys, c.keys);
        EXPECT_EQ(ev.backPresses, c.backPresses);
        // End every held key, so the next case starts from rest.
        window->SetMenuMode(true, pointer);
        Feed({KeyUp(SDLK_SPACE), PadUp(SDL_CONTROLLER_BUTTON_A), PadUp(SDL_CONTROLLER_BUTTON_B),
              PadUp(SDL_CONTROLLER_BUTTON_X), PadUp(SDL_CONTROLLER_BUTTON_Y)});
    }
}

TEST_F(WindowInputTest, AMenuOpeningDuringAPressDropsItWithoutARelease) {
    window->SetMenuMode(false, pointer);
    Feed({KeyDown(SDLK_SPACE)});
    ASSERT_TRUE(pointer.GetHeld());
    window->SetMenuMode(true, pointer);
    EXPECT_FALSE(pointer.GetHeld());
    window->SetMenuMode(false, pointer);  // the menu closed again while space is still down
    Feed({KeyUp(SDLK_SPACE)});
    EXPECT_FALSE(pointer.GetUp()) << "the dropped press has no release, so no jump";
}

TEST_F(WindowInputTest, AControllerPluggedInDuringTheRunPlaysAndItsRemovalDropsThePress) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0)
        GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    Poll();
    ASSERT_EQ(window->ControllerCount(), 1) << "opened when it was announced";
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);

    window->SetMenuMode(false, pointer);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    Poll();
    EXPECT_TRUE(pointer.GetHeld()) << "the face button presses";
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    Poll();
    EXPECT_TRUE(pointer.GetUp()) << "and releases";

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    Poll();
    ASSERT_TRUE(pointer.GetHeld());
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    Poll();
    EXPECT_EQ(window->ControllerCount(), 0);
    EXPECT_FALSE(pointer.GetHeld());
    EXPECT_FALSE(pointer.GetUp()) << "pulled out with the button down: no release, no jump";
}

// In a window wider than the portrait play area, pointer positions are given inside the
// area, and a press on the sides beside it counts at the area's nearest edge.
TEST(WindowAreaInputTest, ALandscapeWindowsPointerIsInsideThePortraitArea) {
    host::Window window;
    if (!window.Open("WindowAreaInputTest", 640, 360))
        GTEST_SKIP() << "no window on this driver: " << window.LastError();
    host::PointerInput pointer;
    window.Poll(pointer, nullptr);
    ASSERT_EQ(window.Width(), 640) << "the dummy display takes the asked size";
    const host::Rect area = window.PlayArea();
    ASSERT_EQ(area, host::Window::PortraitArea(640, 360));
    struct Case {
        const char* name;
        int x, y;          // window points, origin top left
        host::Vector2 at;  // pointer pixels, origin bottom left of the area
    };
    const Case cases[] = {
        {"the middle", 320, 180, {320 - area.x, 180}},
        {"the left side", 5, 60, {0, 300}},
        {"the right side", 635, 300, {area.width - 1, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = c.x;
        e.button.y = c.y;
        pointer.BeginFrame();
        SDL_PushEvent(&e);
        window.Poll(pointer, nullptr);
        EXPECT_TRUE(pointer.GetDown());
        EXPECT_EQ(pointer.Position(), c.at);
        pointer.Cancel();
    }
}

}  // namespace
