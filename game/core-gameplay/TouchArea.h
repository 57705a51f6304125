#pragma once
// The full-screen touch surface. Its static Input event carries a press
// beginning (DOWN) or ending (UP) to the character, the screens and the
// intensity manager, which never hold a reference to the surface.
//
// The component sits on a UI element that takes pointer rays (an invisible
// graphic). When a screen is replaced while the finger is down, the old
// screen's area is destroyed before its release can arrive; an area with
// m_workInScreenTransition set watches for that release and delivers the UP
// itself, at most once.

#include <cstdint>

#include "game/core-gameplay/MulticastEvent.h"
#include "host/core/Component.h"
#include "host/ui/PointerEvents.h"

namespace host {
template <class T>
class TypeBuilder;
}

class TouchArea : public host::Component,
                  public host::IPointerDownHandler,
                  public host::IPointerUpHandler {
public:
    enum class PressType : int32_t { DOWN = 0, UP = 1 };
    // The handler signature of Input.
    using InputEvent = void(PressType press);

    static inline MulticastEvent<PressType> Input;
    static void SendInputEvent(PressType press) { Input.Send(press); }

    static void Reflect(host::TypeBuilder<TouchArea>& type);

    void OnPointerDown(host::PointerEventData& event) override;
    void OnPointerUp(host::PointerEventData& event) override;

    // A press that began on a touch area has not ended yet.
    static bool IsPressed() { return s_pressed; }
    // Forgets a press left over from an earlier game session in this process.
    static void ResetForNewRun() { s_pressed = false; }

    // Whether this area still watches for the release of a press that began
    // on the screen it replaced.
    bool WorksInScreenTransition() const { return m_workInScreenTransition; }
    void SetWorkInScreenTransition(bool watch) { m_workInScreenTransition = watch; }

protected:
    void OnUpdate() override;

private:
    bool m_workInScreenTransition = false;

    static inline bool s_pressed = false;
};
