/*
 * Measures a drag from press to release and raises at most one of four events for it. OnUpdate
 * keeps the start position and time at the press, then passes the differences to Judge at the
 * release. Judge drops slow and short drags before it compares the direction with the axes.
 */
#include "game/gameplay-toolkit/input/SwipeDetector.h"

#include <algorithm>
#include <cmath>

#include "host/core/Engine.h"
#include "host/data/Reflection.h"
#include "host/platform/PointerInput.h"

namespace {
constexpr float kRadiansToDegrees = 57.29578f;

// Degrees between two unit vectors (the dot product kept in range against rounding).
float AngleBetween(host::Vector2 a, host::Vector2 b) {
    const float dot = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
    return std::acos(dot) * kRadiansToDegrees;
}
}  // namespace

void SwipeDetector::Reflect(host::TypeBuilder<SwipeDetector>& type) {
    type.Field("m_maxAngleDiff", &SwipeDetector::m_maxAngleDiff)
        .Field("m_minDist", &SwipeDetector::m_minDist)
        .Field("m_minSpeed", &SwipeDetector::m_minSpeed)
        .Field("m_onSwipeUp", &SwipeDetector::m_onSwipeUp)
        .Field("m_onSwipeDown", &SwipeDetector::m_onSwipeDown)
        .Field("m_onSwipeLeft", &SwipeDetector::m_onSwipeLeft)
        .Field("m_onSwipeRight", &SwipeDetector::m_onSwipeRight);
}

void SwipeDetector::OnUpdate() {
    host::Engine& engine = GetGameObject().GetEngine();
    const host::PointerInput& pointer = engine.Pointer();
    const double now = engine.GetTime().time;
    // The press is handled before the release, so a tap that starts and ends in one frame is
    // paired with its own start, not an older one.
    if (pointer.GetDown()) {
        m_startPos = pointer.Position();
        m_mouseDownTime = now;
        m_pressSeen = true;
    }
    if (pointer.GetUp() && m_pressSeen) {
        m_pressSeen = false;
        Judge(pointer.Position() - m_startPos, now - m_mouseDownTime);
    }
}

void SwipeDetector::Judge(host::Vector2 d, double seconds) {
    // The limits are strict. With the default speed of 1500, a 300 pixel drag must take less than
    // 0.2 seconds.
    const float length = d.Magnitude();
    // A press and release in one frame has no duration: no speed, no swipe.
    if (!(seconds > 0) || !(length / seconds > m_minSpeed))
        return;
    if (!(length > m_minDist))
        return;
    const host::Vector2 dir = d / length;
    const float a = AngleBetween(dir, {-1, 0});
    // The angle is taken from screen left, so 180 - a is the angle from screen right. If the limit
    // is set above 45 the sectors overlap, and the horizontal pair wins because it is tested
    // first.
    if (a < m_maxAngleDiff) {
        m_onSwipeRight.Invoke();
    } else if (180 - a < m_maxAngleDiff) {
        m_onSwipeLeft.Invoke();
    } else {
        const float b = AngleBetween(dir, {0, 1});
        if (b < m_maxAngleDiff)
            m_onSwipeUp.Invoke();
        else if (180 - b < m_maxAngleDiff)
            m_onSwipeDown.Invoke();
    }
}
