#include "game/gameplay-toolkit/ToolkitSupport.h"

#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/Transform.h"

namespace OBGameplay {

std::string QuotedToolkitPath(const host::GameObject& object) {
    std::string path = object.GetName();
    for (const host::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().GetName() + "/" + path;
    std::string label = "\"" + path + "\"";
    if (const host::Scene* scene = object.GetScene(); scene && !scene->name.empty())
        label += " in scene \"" + scene->name + "\"";
    return label;
}

host::Vector3 AxisOf(const host::Transform& axes, int32_t direction) {
    switch (direction) {
        case 0:
            return axes.Up();
        case 1:
            return -axes.Up();
        case 2:
            return axes.Forward();
        case 3:
            return -axes.Forward();
        case 4:
            return -axes.Right();
        case 5:
            return axes.Right();
        default:
            return host::Vector3::Zero();
    }
}

}  // namespace OBGameplay
