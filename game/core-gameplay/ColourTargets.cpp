#include "game/core-gameplay/ColourTargets.h"

#include "host/anim/ColourTarget.h"
#include "host/core/GameObject.h"

host::ColourTarget* OwnColourTarget(const host::GameObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsAlive())
            continue;
        if (auto* target = dynamic_cast<host::ColourTarget*>(component.get()))
            return target;
    }
    return nullptr;
}

host::ColourTarget* FirstColourTarget(const host::GameObject& object) {
    if (host::ColourTarget* own = OwnColourTarget(object))
        return own;
    for (const host::Transform* child : object.GetTransform().Children()) {
        if (host::ColourTarget* found = FirstColourTarget(child->GetGameObject()))
            return found;
    }
    return nullptr;
}
