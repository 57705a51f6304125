/*
 * Keeps the held state across frames and the edge flags within one; m_held gates both edges, so a
 * repeated Press leaves even the position unchanged.
 */
#include "host/platform/PointerInput.h"

namespace host {

void PointerInput::BeginFrame() {
    m_down = false;
    m_up = false;
}

void PointerInput::Press(Vector2 pos) {
    if (m_held) {
        return;
    }
    m_held = true;
    m_down = true;
    m_position = pos;
}

void PointerInput::Release(Vector2 pos) {
    if (!m_held) {
        return;
    }
    m_held = false;
    m_up = true;
    m_position = pos;
}

void PointerInput::Release() {
    Release(m_position);
}

// Leaves m_up alone: a release earlier this frame still shows.
void PointerInput::Cancel() {
    m_held = false;
    m_down = false;
}

void PointerInput::Move(Vector2 pos) {
    m_position = pos;
}

}  // namespace host
