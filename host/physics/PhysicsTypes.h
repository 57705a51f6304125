#pragma once
// Reflection of the physics components, so scene and template files can
// create them and set their fields (names in host/physics/README.md).

namespace host {

// Registers Rigidbody, Collider, BoxCollider, SphereCollider and MeshCollider.
// Call at boot with the host's other registrations; safe to call again.
void RegisterPhysicsTypes();

}  // namespace host
