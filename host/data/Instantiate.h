#pragma once
// Copies of object trees. A copy has the original's names, tags, layers,
// active flags, transforms and components with every reflected field;
// references into the copied tree point to the copies, references outside
// it stay as they are. Its lifecycle starts only once the whole tree is built
// and remapped, so creation calls see their fields and references set.

#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Engine.h"
#include "host/data/Reflection.h"

namespace host {

// Copies `original` and its subtree; the copy is named "<name>(Clone)" (its
// children keep their names). Without a parent it becomes a root of the
// active scene. With `worldPositionStays` it keeps the original's world pose,
// otherwise its local values apply under `parent`. A component type that is
// not registered is logged and left out. Copying with no engine or a
// destroyed original fails a host check (nullptr).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// The same, placed at a world position and rotation.
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// Copies the component's object and returns the copy of that component.
Component* InstantiateComponent(const Component& original, Transform* parent = nullptr,
                                bool worldPositionStays = false);
template <class T>
requires std::derived_from<T, Component> &&
    (!std::same_as<T, Transform>)T* Instantiate(const T& original, Transform* parent = nullptr,
                                                bool worldPositionStays = false) {
    return dynamic_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}

// Builds copies of one or more trees with one shared remapping: every tree
// is built first, inactive; Finish copies the reflected fields with
// references remapped across all of them, then switches on the roots whose
// originals were active. Used by Instantiate, scene loading and template
// placement.
class TreeCloner final : public ObjectRemap {
public:
    explicit TreeCloner(Engine& engine);
    ~TreeCloner() override;
    TreeCloner(const TreeCloner&) = delete;
    TreeCloner& operator=(const TreeCloner&) = delete;

    // Copies `original`'s subtree, named `name`: under `parent` when given,
    // else as a root of `scene` when given, else outside every scene. The
    // copy stays inactive until Finish.
    GameObject* Add(const GameObject& original, Scene* scene, Transform* parent, std::string name);
    // Copies the fields with remapped references, then switches the roots on.
    void Finish();
    // Makes room for copies of about `objects` objects, so building them
    // does not grow the cloner's lists again and again.
    void Reserve(int objects);

    // The copy of `original` made by this cloner, or `original` itself.
    Object* Map(Object* original) const override;
    int ObjectCount() const { return m_objectCount; }

private:
    struct Pair {
        const Component* from;
        Component* to;
        const TypeInfo* type;
    };
    struct Root {
        Ref<GameObject> copy;
        bool active;
    };
    GameObject* CopyObject(const GameObject& src, std::string name, Transform* parent,
                           const GameObject& top);
    void CopyChildren(const GameObject& src, GameObject& dst, const GameObject& top);

    // The lists of the last cloner to finish, kept with their room for the
    // next: a level loads several scenes in one frame, and growing fresh
    // lists for each costs more than the copying.
    struct Lists;
    static Lists& Spare();

    Engine& m_engine;
    mutable std::vector<std::pair<const Object*, Object*>> m_map;
    mutable bool m_sorted = true;
    std::vector<Pair> m_components;
    std::vector<Root> m_roots;
    int m_objectCount = 0;
};

}  // namespace host
