#pragma once
// Small helpers shared by the toolkit's components: where an object sits (for
// error messages that name it) and the up hint taken from a transform's own
// axes when a component turns an object along a spline.

#include <cstdint>
#include <string>

#include "host/core/Math.h"

namespace host {
class GameObject;
class Transform;
}  // namespace host

namespace OBGameplay {

// "\"Root/Child\"", with " in scene \"Name\"" when the object belongs to a named scene.
std::string QuotedToolkitPath(const host::GameObject& object);

// The up hint of a direction enum value (UP 0, DOWN 1, FORWARD 2, BACKWARD 3,
// LEFT 4, RIGHT 5) from `axes`' own axes; the zero vector for any other value.
host::Vector3 AxisOf(const host::Transform& axes, int32_t direction);

}  // namespace OBGameplay
