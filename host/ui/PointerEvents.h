#pragma once
// What the pointer event system tells UI components, and the interfaces a
// component implements to hear it. A component gets an event only while it
// is active and enabled.

#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {

class GameObject;

struct PointerEventData {
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 pressPosition;  // where the press began
    // The object the press went to (the first object from the hit graphic up
    // that handles pointer-down, else the one that handles clicks); none
    // when nothing took it or it is gone.
    Ref<GameObject> pointerPress;
    // The topmost graphic's object under the pointer at the press.
    Ref<GameObject> pointerPressRaycast;
    // The topmost graphic's object under the pointer now.
    Ref<GameObject> pointerCurrentRaycast;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};

// A click: the pointer went up over the object that took the press.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};

}  // namespace host
