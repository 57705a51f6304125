#include "host/data/HostTypes.h"

#include "host/data/Reflection.h"
#include "host/physics/PhysicsTypes.h"

namespace host {

void RegisterHostTypes() {
    // Transform has no fields here: files give it as the object's "transform",
    // and Instantiate copies it directly. It is registered for references.
    RegisterComponent<Transform>("Transform");
    RegisterAsset<CurveAsset>("Curve").Field("curve", &CurveAsset::curve);
    RegisterPhysicsTypes();
}

}  // namespace host
