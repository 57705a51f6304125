/*
 * Describes the fields of the physics components to the reflection system and registers the
 * component types by name. Each Reflect pairs field names with member pointers, and the collider
 * types go through a shared helper first for the field they inherit.
 */
#include "host/physics/PhysicsTypes.h"

#include "host/data/Reflection.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"

namespace host {

// Templated on the builder's type because a derived collider is described through its own builder,
// not Collider's. A field added to Collider has to be listed here to reach all four collider
// types.
template <class T>
void Collider::ReflectCollider(TypeBuilder<T>& type) {
    type.Field("isTrigger", &Collider::m_isTrigger);
}

void Collider::Reflect(TypeBuilder<Collider>& type) {
    ReflectCollider(type);
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
    ReflectCollider(type);
    type.Field("center", &BoxCollider::m_center).Field("size", &BoxCollider::m_size);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
    ReflectCollider(type);
    type.Field("center", &SphereCollider::m_center).Field("radius", &SphereCollider::m_radius);
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& type) {
    ReflectCollider(type);
    type.Field("convex", &MeshCollider::m_convex)
        .Field("center", &MeshCollider::m_center)
        .Field("size", &MeshCollider::m_size);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
    type.Field("mass", &Rigidbody::m_mass)
        .Field("useGravity", &Rigidbody::m_useGravity)
        .Field("isKinematic", &Rigidbody::m_isKinematic)
        .Field("freezePositionX", &Rigidbody::m_freezePositionX)
        .Field("freezePositionY", &Rigidbody::m_freezePositionY)
        .Field("freezeRotation", &Rigidbody::m_freezeRotation)
        .Field("continuous", &Rigidbody::m_continuous);
}

// Scene and template files refer to these strings, not to the C++ names.
void RegisterPhysicsTypes() {
    RegisterComponent<Collider>("Collider");
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<MeshCollider>("MeshCollider");
    RegisterComponent<Rigidbody>("Rigidbody");
}

}  // namespace host
