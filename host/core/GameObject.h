#pragma once
// A scene object: a name, tag, layer, active flag, one Transform and an
// ordered list of components. Created and owned by the Engine.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Transform.h"

namespace host {

struct Scene;
class Engine;

class GameObject final : public Object {
public:
    // Creates an active root object in the active scene of the running engine.
    static GameObject* Create(std::string name = "GameObject");
    // Creates an object under `parent` (keeping local values zero).
    static GameObject* Create(std::string name, Transform* parent);
    ~GameObject() override;

    const std::string& GetName() const override { return m_name; }
    // The engine that owns the object.
    Engine& GetEngine() const { return m_engine; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    // Switching on runs the creation and enable calls of every component in
    // the subtree that becomes active; switching off runs the disable calls
    // and stops their routines.
    void SetActive(bool active);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    Scene* GetScene() const { return m_scene; }

    // Adds a component; its lifecycle starts at once if the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return const_cast<Transform*>(&m_transform);
        } else {
            for (const auto& c : m_components) {
                if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive())
                    return t;
            }
            return nullptr;
        }
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive())
                out.push_back(t);
        }
    }
    // Self first, then descendants depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : m_transform.Children()) {
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy)
            return;
        GetComponents(out);
        for (Transform* child : m_transform.Children()) {
            child->GetGameObject().GetComponentsInChildren(out, includeInactive);
        }
    }
    // Self first, then each ancestor up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &m_transform; t; t = t->Parent()) {
            const GameObject& g = t->GetGameObject();
            if (!includeInactive && !g.m_activeInHierarchy)
                continue;
            if (T* c = g.GetComponent<T>())
                return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class Engine;
    friend class Transform;
    GameObject(Engine& engine, std::string name);

    Engine& m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyQueued = false;
    bool m_beingDestroyed = false;
    size_t m_engineIndex = 0;  // position in the engine's object list
    Scene* m_scene = nullptr;  // none for template objects held by the resource cache
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace host
