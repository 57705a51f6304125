#include "host/data/HostTypes.h"

#include "host/anim/AnimationTypes.h"
#include "host/data/Reflection.h"
#include "host/path/PathTypes.h"
#include "host/physics/PhysicsTypes.h"
#include "host/render/RenderTypes.h"
#include "host/ui/UiTypes.h"

namespace host {

void RegisterHostTypes() {
    // Transform has no fields here: files give it as the object's "transform",
    // and Instantiate copies it directly. It is registered for references.
    RegisterComponent<Transform>("Transform");
    RegisterAsset<CurveAsset>("Curve").Field("curve", &CurveAsset::curve);
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterPathTypes();
    RegisterAnimationTypes();
    RegisterUiTypes();
}

}  // namespace host
