#pragma once
// Turns a quick drag of the primary pointer into one of four scene-bound
// swipe events: longer than m_minDist pixels, faster than m_minSpeed pixels
// a second, and within m_maxAngleDiff degrees of an axis. The horizontal
// events are bound by the screen's left direction: a drag towards the left
// raises m_onSwipeRight and a drag towards the right raises m_onSwipeLeft,
// which is what the scenes that carry the component are bound for.

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/data/EventList.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

class SwipeDetector : public host::Component {
public:
    static void Reflect(host::TypeBuilder<SwipeDetector>& type);

    host::EventList& OnSwipeUp() { return m_onSwipeUp; }
    host::EventList& OnSwipeDown() { return m_onSwipeDown; }
    host::EventList& OnSwipeLeft() { return m_onSwipeLeft; }
    host::EventList& OnSwipeRight() { return m_onSwipeRight; }

    // ---- settings normally made in the editor
    void SetMaxAngleDiff(float degrees) { m_maxAngleDiff = degrees; }
    void SetMinDist(float pixels) { m_minDist = pixels; }
    void SetMinSpeed(float pixelsPerSecond) { m_minSpeed = pixelsPerSecond; }

protected:
    void OnUpdate() override;

private:
    // Raises the event of a finished drag `d` (pixels) that lasted `seconds`.
    void Judge(host::Vector2 d, double seconds);

    float m_maxAngleDiff = 45;
    float m_minDist = 60;
    float m_minSpeed = 1500;
    host::EventList m_onSwipeUp;
    host::EventList m_onSwipeDown;
    host::EventList m_onSwipeLeft;
    host::EventList m_onSwipeRight;
    host::Vector2 m_startPos;
    double m_mouseDownTime = 0;
    // A release whose press this detector did not see (it came before the
    // component, or while it was off) is no swipe: it has no start.
    bool m_pressSeen = false;
};
