#pragma once
// Helpers shared by the physics sources; not part of the module's surface.

#include <string>

#include "host/core/Math.h"

namespace host {

class Component;
class GameObject;
class Transform;

namespace physics_internal {

// Coordinates beyond this (or not finite) are outside the world's sane range.
inline constexpr float kSaneRange = 1e6f;

// World position, rotation and lossy scale of a transform, read in one walk up
// the hierarchy (the same values Position(), Rotation() and LossyScale() give).
struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
};
WorldPose ReadWorldPose(const Transform& transform);

// Angle in radians of the rotated x axis in the x-y plane: the part of a 3D
// rotation that the planar simulation sees.
float PlanarAngle(Quaternion q);

// Finite and within the sane range, in x and y (z is carried, not simulated).
bool IsSanePlanar(Vector3 p);
bool IsFinitePlanar(Vector3 v);

// "Root/Child/Leaf": where an object sits, for messages.
std::string ObjectPath(const GameObject& object);
// The quoted path and, when the object is in a named scene, that scene
// (loaded from the file of that name): `"Gate/Door" in scene "M01"`.
std::string ObjectLabel(const GameObject& object);
// `value` as short text ("0.4", "-1", "nan").
std::string FormatNumber(float value);

// Logs once per process that `component`'s engine has no physics world.
void WarnNoWorld(const Component& component);

}  // namespace physics_internal
}  // namespace host
