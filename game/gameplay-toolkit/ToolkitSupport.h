#pragma once
// A helper shared by the toolkit's components: the up hint taken from a
// transform's own axes when a component turns an object along a spline.
// Error messages name objects with QuotedObjectPath (core-gameplay/ObjectPath.h).

#include <cstdint>

#include "host/core/Math.h"

namespace host {
class Transform;
}  // namespace host

namespace OBGameplay {

// The up hint of a direction enum value (UP 0, DOWN 1, FORWARD 2, BACKWARD 3,
// LEFT 4, RIGHT 5) from `axes`' own axes; the zero vector for any other value.
host::Vector3 AxisOf(const host::Transform& axes, int32_t direction);

}  // namespace OBGameplay
