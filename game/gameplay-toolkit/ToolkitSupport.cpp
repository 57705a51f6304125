/*
 * Picks one of a transform's own axes by number, negating Up, Forward or Right for the opposite
 * side; an unknown number gives the zero vector, which has no direction to turn by.
 */
#include "game/gameplay-toolkit/ToolkitSupport.h"

#include "host/core/Transform.h"

namespace OBGameplay {

host::Vector3 AxisOf(const host::Transform& axes, int32_t direction) {
    switch (direction) {
        case 0:
            return axes.Up();
        case 1:
            return -axes.Up();
        case 2:
            return axes.Forward();
        case 3:
            return -axes.Forward();
        case 4:
            return -axes.Right();
        case 5:
            return axes.Right();
        default:
            return host::Vector3::Zero();
    }
}

}  // namespace OBGameplay
