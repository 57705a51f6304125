/*
 * Creates scene objects through the current engine and tells that engine of each active-flag
 * change and attached component, after updating the object's own state.
 */
#include "host/core/GameObject.h"

#include "host/core/Engine.h"

namespace host {

GameObject::GameObject(Engine& engine, std::string name)
    : m_engine(engine), m_name(std::move(name)) {
    m_transform.m_gameObject = this;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    return Engine::Current()->CreateGameObject(std::move(name));
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine* engine = Engine::Current();
    GameObject* go = engine->CreateGameObject(
        std::move(name), parent ? parent->GetGameObject().GetScene() : nullptr);
    if (parent)
        go->GetTransform().SetParent(parent, false);
    return go;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active)
        return;
    // Stored before the call so the engine sees the new value; setting the same value again
    // returned above without notifying it.
    m_activeSelf = active;
    m_engine.OnActiveChanged(*this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_gameObject = this;
    // Most objects carry a few components: one allocation for the first four.
    if (m_components.capacity() == 0)
        m_components.reserve(4);
    // The owner pointer and list entry are in place before the engine is told, so code run from
    // that call can already find the component.
    m_components.push_back(std::move(component));
    m_engine.OnComponentAttached(*raw);
    return raw;
}

}  // namespace host
