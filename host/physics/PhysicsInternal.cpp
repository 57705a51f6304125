/*
 * Gives the physics sources their shared pose, range and message helpers. ReadWorldPose folds a
 * transform's parents into world values, PlanarAngle reduces a rotation to the simulated plane,
 * and the label functions build on one another so that log messages can name an object. Apart from
 * the flag that limits WarnNoWorld to one message, nothing here keeps state between calls.
 */
#include "host/physics/PhysicsInternal.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"

namespace host::physics_internal {

namespace {
bool g_warnedNoWorld = false;
}  // namespace

WorldPose ReadWorldPose(const Transform& transform) {
    // Mirrors Transform::Position/Rotation/LossyScale, composed from the leaf up.
    WorldPose pose{transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale()};
    for (const Transform* a = transform.Parent(); a; a = a->Parent()) {
        // Each parent scales, then rotates, then shifts the position so far: a child at (1, 0)
        // under a parent scaled by 2, turned 90 degrees about z and placed at (5, 0) lands at (5,
        // 2).
        pose.position = a->LocalRotation() * Vector3::Scale(a->LocalScale(), pose.position) +
                        a->LocalPosition();
        pose.rotation = a->LocalRotation() * pose.rotation;
        pose.scale = Vector3::Scale(a->LocalScale(), pose.scale);
    }
    return pose;
}

float PlanarAngle(Quaternion q) {
    // The rotated x axis is (1 - 2(y² + z²), 2(xy + wz), ...).
    return std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

bool IsFinitePlanar(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool IsSanePlanar(Vector3 p) {
    return IsFinitePlanar(p) && std::fabs(p.x) <= kSaneRange && std::fabs(p.y) <= kSaneRange;
}

std::string ObjectPath(const GameObject& object) {
    std::vector<const std::string*> names;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        names.push_back(&t->GetGameObject().GetName());
    std::string path;
    // The walk above collected names from leaf to root, so they are joined in reverse.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty())
            path += '/';
        path += **it;
    }
    return path;
}

std::string ObjectLabel(const GameObject& object) {
    std::string label = "\"" + ObjectPath(object) + "\"";
    if (const Scene* scene = object.GetScene(); scene && !scene->name.empty())
        label += " in scene \"" + scene->name + "\"";
    return label;
}

std::string FormatNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

void WarnNoWorld(const Component& component) {
    if (g_warnedNoWorld)
        return;
    g_warnedNoWorld = true;
    Log::Warning(
        "this engine was built without physics (EngineConfig::physics is empty): its "
        "colliders and bodies take part in nothing (first seen on " +
            ObjectLabel(component.GetGameObject()) + ")",
        &component.GetGameObject());
}

}  // namespace host::physics_internal
