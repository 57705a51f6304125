#pragma once
// Small helpers for bounding spheres of drawn things.

#include <algorithm>
#include <cmath>

#include "host/core/Math.h"

namespace host {

// The largest stretch a scale applies in any direction.
inline float MaxAbsScale(Vector3 s) {
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

}  // namespace host
