#pragma once
// The overlap test of placement tools: does an object about to be placed
// overlap one already scattered nearby?

#include <vector>

#include "host/core/Ref.h"

namespace host {
class GameObject;
}  // namespace host

class CollisionHelper {
public:
    // True when `target`'s collider, at its pose, penetrates the collider of
    // an object of `objectsToCheck` nearer than `distance` (gone entries and
    // the target itself are skipped); also true when `target` has no
    // collider. A non-convex mesh collider cannot be tested: it is logged
    // and skipped.
    static bool DoesIntersectWithOtherSpawnedObjects(
        const host::GameObject* target,
        const std::vector<host::Ref<host::GameObject>>& objectsToCheck, float distance);
};
