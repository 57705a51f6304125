#pragma once
// Component lookup on scene objects that falls back to the parents.

#include "host/core/GameObject.h"

namespace OBCore::Extensions {

// The T on `go` itself, otherwise the first T going up its parents (active
// or not); none when there is none or `go` is none.
template <class T>
T* GetComponentInSelfOrFirstParent(const host::GameObject* go) {
    for (const host::Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
        if (T* c = t->GetGameObject().GetComponent<T>())
            return c;
    }
    return nullptr;
}

}  // namespace OBCore::Extensions
