#pragma once
// The primary pointer (first touch or left mouse button) as game code reads it
// during one frame: went down this frame, is held, went up this frame, and
// where it is. The engine feeds it from window events or from an input script;
// a one-touch game needs nothing more.

#include "host/core/Math.h"

namespace host {

class PointerInput {
public:
    // Starts a frame, before its events are fed: clears the down and up flags; held and
    // position carry over.
    void BeginFrame();
    // The pointer went down at `pos`. Ignored while already held (no second down).
    void Press(Vector2 pos);
    // The pointer went up at `pos`. Ignored while not held.
    void Release(Vector2 pos);
    // The pointer went up at its last position. Ignored while not held.
    void Release();
    // Drops a press without a release (the app lost the pointer): no longer held, and
    // no up follows; a down of this frame is taken back.
    void Cancel();
    // The pointer moved to `pos`, held or not.
    void Move(Vector2 pos);

    // Went down during this frame (also when it went up again in the same frame).
    bool GetDown() const { return m_down; }
    // Is down now.
    bool GetHeld() const { return m_held; }
    // Went up during this frame.
    bool GetUp() const { return m_up; }
    // Last known position in screen pixels, origin at the bottom left.
    Vector2 Position() const { return m_position; }

private:
    Vector2 m_position;
    bool m_down = false;
    bool m_held = false;
    bool m_up = false;
};

}  // namespace host
