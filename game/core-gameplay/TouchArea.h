#pragma once
// The full-screen touch surface. Its static Input event carries a press
// beginning (DOWN) or ending (UP) to the character, the screens and the
// intensity manager, which never hold a reference to the surface.

#include <cstdint>

#include "game/core-gameplay/MulticastEvent.h"
#include "host/core/Component.h"

class TouchArea : public host::Component {
public:
    enum class PressType : int32_t { DOWN = 0, UP = 1 };
    // The handler signature of Input.
    using InputEvent = void(PressType press);

    static inline MulticastEvent<PressType> Input;
    static void SendInputEvent(PressType press) { Input.Send(press); }
};
