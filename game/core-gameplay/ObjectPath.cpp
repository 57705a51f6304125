/*
 * Builds a readable label for log messages by walking from an object up to its root.
 */
#include "game/core-gameplay/ObjectPath.h"

#include "host/core/GameObject.h"
#include "host/core/Scene.h"

std::string QuotedObjectPath(const host::GameObject& object) {
    std::string path = object.GetName();
    // Parents are put in front: Door under Gate gives "Gate/Door".
    for (const host::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().GetName() + "/" + path;
    std::string label = "\"" + path + "\"";
    if (const host::Scene* scene = object.GetScene(); scene && !scene->name.empty())
        label += " in scene \"" + scene->name + "\"";
    return label;
}
