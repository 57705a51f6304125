/*
 * Tests one object's collider against its neighbours and stops at the first penetration. The cheap
 * checks on entry and distance come first, so the costly penetration query runs only for what is
 * left.
 */
#include "game/gameplay-toolkit/CollisionHelper.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/physics/Collider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/PhysicsQueries.h"

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(
    const host::GameObject* target, const std::vector<host::Ref<host::GameObject>>& objectsToCheck,
    float distance) {
    const host::Collider* own = target ? target->GetComponent<host::Collider>() : nullptr;
    if (!own)
        return true;
    const host::Vector3 p = target->GetTransform().Position();
    const host::Quaternion q = target->GetTransform().Rotation();
    const float d2 = distance * distance;
    for (const host::Ref<host::GameObject>& entry : objectsToCheck) {
        const host::GameObject* o = entry.Get();
        if (!o || o == target)
            continue;
        const host::Vector3 op = o->GetTransform().Position();
        // Squared values avoid a root: with distance 3, an offset of (2, 2, 0) gives 8 < 9 and is
        // tested, while one exactly 3 away is skipped.
        if (!((p - op).SqrMagnitude() < d2))
            continue;
        const host::Collider* other = o->GetComponent<host::Collider>();
        if (!other)
            continue;
        if (const auto* mesh = dynamic_cast<const host::MeshCollider*>(other);
            mesh && !mesh->IsConvex()) {
            host::Log::Warning(
                "Overlapping will happen. " + o->GetName() + " needs a convex mesh collider", o);
            continue;
        }
        host::Vector3 direction;
        float depth = 0;
        // The query fills direction and depth, but only its yes or no is used.
        if (host::Physics::ComputePenetration(*own, p, q, *other, op, o->GetTransform().Rotation(),
                                              direction, depth))
            return true;
    }
    return false;
}
