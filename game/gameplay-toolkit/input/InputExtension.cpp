/*
 * Scales the current engine's pointer position by the screen width alone: on a 1000 by 2000
 * screen, y 2000 becomes 2. With no engine running the result is a default vector.
 */
#include "game/gameplay-toolkit/input/InputExtension.h"

#include "host/core/Engine.h"
#include "host/platform/PointerInput.h"
#include "host/ui/DeviceScreen.h"

namespace InputExtension {

host::Vector2 unescaledMousePosition() {
    host::Engine* engine = host::Engine::Current();
    if (!engine)
        return {};
    const host::Vector2 p = engine->Pointer().Position();
    const float width = static_cast<float>(host::DeviceScreen::Width());
    return {p.x / width, p.y / width};
}

}  // namespace InputExtension
