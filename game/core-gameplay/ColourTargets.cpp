/*
 * Capture, restore and apply all begin by searching the object's tree for one target, then test
 * with a dynamic_cast whether that target is also a renderer. A renderer is handled through its
 * material, any other target through its animated colour. The search result is not kept, so a
 * restore reaches the captured component only while the search still finds that one first.
 */
#include "game/core-gameplay/ColourTargets.h"

#include "host/anim/ColourTarget.h"
#include "host/core/GameObject.h"
#include "host/render/Renderer.h"

namespace {

host::ColourTarget* OwnColourTarget(const host::GameObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsAlive())
            continue;
        if (auto* target = dynamic_cast<host::ColourTarget*>(component.get()))
            return target;
    }
    return nullptr;
}

}  // namespace

host::ColourTarget* FirstColourTarget(const host::GameObject& object) {
    if (host::ColourTarget* own = OwnColourTarget(object))
        return own;
    // Each child's subtree is finished before its next sibling: with children A and B, a target on
    // a grandchild under A wins over one on B itself.
    for (const host::Transform* child : object.GetTransform().Children()) {
        if (host::ColourTarget* found = FirstColourTarget(child->GetGameObject()))
            return found;
    }
    return nullptr;
}

PieceLook CaptureLook(const host::GameObject& piece) {
    PieceLook look;
    host::ColourTarget* target = FirstColourTarget(piece);
    if (!target)
        return look;
    if (auto* renderer = dynamic_cast<host::Renderer*>(target))
        look.material = renderer->GetMaterial();  // its own instance, as drawn now
    // Taken for renderers too, so RestoreLook has a colour to fall back on when the material is
    // null.
    look.colour = target->AnimatedColour();
    return look;
}

void RestoreLook(const host::GameObject& piece, const PieceLook& look) {
    host::ColourTarget* target = FirstColourTarget(piece);
    if (!target)
        return;
    auto* renderer = dynamic_cast<host::Renderer*>(target);
    if (renderer && look.material)
        renderer->SetMaterial(look.material);
    else
        target->SetAnimatedColour(look.colour);
}

void ApplyMaterial(const host::GameObject& piece, const host::MaterialPtr& material) {
    // A null material skips the search and leaves the piece as it is; past the check below,
    // `material` can be dereferenced for its colour.
    host::ColourTarget* target = material ? FirstColourTarget(piece) : nullptr;
    if (!target)
        return;
    if (auto* renderer = dynamic_cast<host::Renderer*>(target))
        renderer->SetSharedMaterial(material);
    else
        target->SetAnimatedColour(material->GetColor());
}
