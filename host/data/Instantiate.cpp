/*
 * Copies a live object tree in two passes. TreeCloner::Add builds the objects, their transforms
 * and components with default fields, and records each original beside its copy, with the root
 * kept switched off. Finish then copies the fields, passing the cloner along so that references
 * inside the tree can be turned into references to the copies, and switches the roots on last. The
 * free functions at the end run Add, set the pose and call Finish, in that order.
 */
#include "host/data/Instantiate.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "host/core/Check.h"
#include "host/core/Log.h"

namespace host {

namespace {

// __cxa_demangle hands back a malloc'd buffer that the caller must free, or null on failure; the
// mangled name is used then, and freeing null does nothing.
std::string Demangled(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// "Top/Child/Leaf": the path of `object` from `top`, the root being copied.
std::string PathFrom(const GameObject& object, const GameObject& top) {
    std::string path = object.GetName();
    // The climb ends at `top` even when that has parents of its own, so the path names only what
    // lies inside the copied tree.
    for (const GameObject* g = &object; g != &top && g->GetTransform().Parent();) {
        g = &g->GetTransform().Parent()->GetGameObject();
        path = g->GetName() + "/" + path;
    }
    return path;
}

}  // namespace

struct TreeCloner::Lists {
    std::vector<std::pair<const Object*, Object*>> map;
    std::vector<Pair> components;
};

// One set shared by every cloner and taken without a lock, so cloners are to be made and destroyed
// on one thread.
TreeCloner::Lists& TreeCloner::Spare() {
    static Lists spare;
    return spare;
}

TreeCloner::TreeCloner(Engine& engine) : m_engine(engine) {
    // A cloner made while another builds (a creation call that copies)
    // finds the spare lists taken and starts empty.
    Lists& spare = Spare();
    m_map.swap(spare.map);
    m_components.swap(spare.components);
}

// A buffer goes back only when it is larger than the one held, so after nested cloners the largest
// survives. Each is cleared before the swap because the constructor takes the spare lists as
// empty.
TreeCloner::~TreeCloner() {
    Lists& spare = Spare();
    if (m_map.capacity() > spare.map.capacity()) {
        m_map.clear();
        m_map.swap(spare.map);
    }
    if (m_components.capacity() > spare.components.capacity()) {
        m_components.clear();
        m_components.swap(spare.components);
    }
}

GameObject* TreeCloner::Add(const GameObject& original, Scene* scene, Transform* parent,
                            std::string name) {
    GameObject* root = CopyObject(original, std::move(name), nullptr, original);
    root->SetActive(false);  // kept off until Finish, whatever the original says
    if (parent) {
        root->GetTransform().SetParent(parent, false);
    } else if (scene) {
        m_engine.MoveToScene(root, scene);
    }
    // The original's own active flag is saved here because the copy was just switched off; Finish
    // reads it back.
    m_roots.push_back({Ref<GameObject>(root), original.ActiveSelf()});
    CopyChildren(original, *root, original);
    return root;
}

GameObject* TreeCloner::CopyObject(const GameObject& src, std::string name, Transform* parent,
                                   const GameObject& top) {
    // Detached objects are never active in the hierarchy, so nothing below
    // runs a lifecycle call until the root is switched on.
    GameObject* go = m_engine.CreateDetachedObject(std::move(name));
    ++m_objectCount;
    go->SetTag(src.Tag());
    go->SetLayer(src.Layer());
    if (parent) {
        // Only children take the flag here; the root, which comes without a parent, is left to
        // Add.
        if (!src.ActiveSelf())
            go->SetActive(false);
        go->GetTransform().SetParent(parent, false);
    }
    Transform& t = go->GetTransform();
    const Transform& s = src.GetTransform();
    t.SetLocalPosition(s.LocalPosition());
    t.SetLocalRotation(s.LocalRotation());
    t.SetLocalScale(s.LocalScale());
    m_map.emplace_back(&src, go);
    // The transform gets an entry of its own, so a reference to it, and not only to its object,
    // finds the copy.
    m_map.emplace_back(&s, &t);
    m_sorted = false;

    const TypeRegistry& registry = TypeRegistry::Get();
    for (const auto& owned : src.Components()) {
        const Component& c = *owned;
        if (!c.IsAlive())
            continue;
        const TypeInfo* type = registry.TypeOf(c);
        if (!type || !type->CanCreate()) {
            Log::Error("Instantiate: object \"" + PathFrom(src, top) + "\": component type \"" +
                           (type ? type->Name() : Demangled(typeid(c))) +
                           "\" is not registered; not copied",
                       &src);
            // With no map entry, a reference to the skipped component keeps naming the original.
            continue;
        }
        // Fields wait for Finish, since one may refer to an object further on in the tree that has
        // no copy yet.
        Component* copy = type->AddTo(*go);
        if (!c.IsEnabled())
            copy->SetEnabled(false);
        m_components.push_back({&c, copy, type});
        m_map.emplace_back(&c, copy);
    }
    return go;
}

void TreeCloner::CopyChildren(const GameObject& src, GameObject& dst, const GameObject& top) {
    for (Transform* child : src.GetTransform().Children()) {
        const GameObject& c = child->GetGameObject();
        // A destroyed child is left out together with everything below it.
        if (!c.IsAlive())
            continue;
        GameObject* copy = CopyObject(c, c.GetName(), &dst.GetTransform(), top);
        CopyChildren(c, *copy, top);
    }
}

void TreeCloner::Reserve(int objects) {
    // A negative count becomes 0. For 10 objects this makes room for 40 more map entries and 20
    // more components; a low guess costs only a reallocation.
    const size_t n = static_cast<size_t>(std::max(objects, 0));
    // Each object maps itself and its transform, and most have a component or two.
    m_map.reserve(m_map.size() + 4 * n);
    m_components.reserve(m_components.size() + 2 * n);
}

// Null stays null, and an object outside the copied tree comes back unchanged, so the copy shares
// it with the original. The map is sorted on the first lookup after an addition and then searched
// by halves; doing all additions first means one sort.
Object* TreeCloner::Map(Object* original) const {
    if (!original)
        return nullptr;
    if (!m_sorted) {
        std::sort(m_map.begin(), m_map.end());
        m_sorted = true;
    }
    auto it = std::lower_bound(m_map.begin(), m_map.end(), original,
                               [](const auto& entry, const Object* o) { return entry.first < o; });
    return it != m_map.end() && it->first == original ? it->second : original;
}

void TreeCloner::Finish() {
    // The fields of all roots are filled before the first is switched on, so no lifecycle call
    // sees a half-copied tree.
    for (const Pair& p : m_components)
        p.type->CopyFields(*p.from, *p.to, this);
    m_components.clear();
    // Creation calls may destroy or switch off what they like: roots are weak.
    std::vector<Root> roots = std::move(m_roots);
    m_roots.clear();
    for (const Root& r : roots) {
        if (GameObject* go = r.copy.Get(); go && r.active)
            go->SetActive(true);
    }
}

namespace {

Scene* DefaultScene(Engine& engine) {
    Scene* scene = engine.ActiveScene();
    return scene ? scene : engine.CreateScene("Untitled");
}

// Builds the copy placed as asked; the caller finishes the cloner.
GameObject* AddCopy(TreeCloner& cloner, Engine& engine, const GameObject& original,
                    Transform* parent, bool worldPositionStays) {
    // Only the root is renamed, "Crate" to "Crate(Clone)"; its children keep their names.
    std::string name = original.GetName() + "(Clone)";
    if (!parent)
        return cloner.Add(original, DefaultScene(engine), nullptr, std::move(name));
    if (!worldPositionStays)
        return cloner.Add(original, nullptr, parent, std::move(name));
    // Built outside every scene with the original's world pose as its own, then
    // re-parented keeping that pose.
    GameObject* copy = cloner.Add(original, nullptr, nullptr, std::move(name));
    // Without a parent, local values are world values. An original at world x = 5 gives a copy at
    // 5; under an unrotated, unscaled parent at x = 2, SetParent then turns its local x into 3.
    Transform& t = copy->GetTransform();
    const Transform& s = original.GetTransform();
    t.SetLocalPosition(s.Position());
    t.SetLocalRotation(s.Rotation());
    t.SetLocalScale(s.LossyScale());
    t.SetParent(parent, true);
    return copy;
}

bool CanCopy(const GameObject& original, Engine*& engine) {
    engine = Engine::Current();
    HOST_CHECK_V(engine, "Instantiate: there is no running engine", false);
    HOST_CHECK_V(original.IsAlive(), "Instantiate: the original was destroyed", false);
    return true;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    Engine* engine = nullptr;
    if (!CanCopy(original, engine))
        return nullptr;
    TreeCloner cloner(*engine);
    // Held weakly, because calls run by Finish may destroy the copy; the result is then null.
    Ref<GameObject> copy(AddCopy(cloner, *engine, original, parent, worldPositionStays));
    cloner.Finish();
    return copy.Get();
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    Engine* engine = nullptr;
    if (!CanCopy(original, engine))
        return nullptr;
    TreeCloner cloner(*engine);
    GameObject* raw = AddCopy(cloner, *engine, original, parent, false);
    // Position and rotation are world values, so they are set once the parent is in place, and
    // before Finish so that lifecycle calls already find the final pose.
    raw->GetTransform().SetPosition(position);
    raw->GetTransform().SetRotation(rotation);
    Ref<GameObject> copy(raw);
    cloner.Finish();
    return copy.Get();
}

Component* InstantiateComponent(const Component& original, Transform* parent,
                                bool worldPositionStays) {
    Engine* engine = nullptr;
    if (!original.IsAlive() || !CanCopy(original.GetGameObject(), engine))
        return nullptr;
    TreeCloner cloner(*engine);
    // The component's whole object is copied, children included; only the return value is narrowed
    // to the component.
    AddCopy(cloner, *engine, original.GetGameObject(), parent, worldPositionStays);
    // Map returns its argument when there is no copy, as for an unregistered type, and the result
    // is then null although the object was copied. The const_cast only fits Map's signature; the
    // original is not written to.
    Object* mapped = cloner.Map(const_cast<Component*>(&original));
    Ref<Component> copy(mapped != &original ? static_cast<Component*>(mapped) : nullptr);
    cloner.Finish();
    return copy.Get();
}

}  // namespace host
