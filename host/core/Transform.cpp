#include "host/core/Transform.h"

#include <algorithm>

#include "host/core/Check.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"

namespace host {

Vector3 Transform::Position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 world) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

Quaternion Transform::Rotation() const {
    return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(Quaternion world) {
    m_localRotation = (m_parent ? m_parent->Rotation().Inverse() * world : world).Normalized();
}

Vector3 Transform::LossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->LossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = m_localRotation * Vector3::Scale(m_localScale, local) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = m_parent ? m_parent->InverseTransformPoint(world) : world;
    p = m_localRotation.Inverse() * (p - m_localPosition);
    auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {safeDiv(p.x, m_localScale.x), safeDiv(p.y, m_localScale.y),
            safeDiv(p.z, m_localScale.z)};
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 dir = target - Position();
    if (dir.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent)
        return;
    HOST_CHECK(!parent || !parent->IsChildOf(*this),
               "a transform cannot become a child of itself or of its descendants");
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();

    GameObject& self = GetGameObject();
    Engine& engine = self.m_engine;
    engine.DetachFromHierarchy(self);
    m_parent = parent;
    if (parent) {
        SiblingOrder::Append(parent->m_children, parent->m_childBase, this);
        engine.AssignScene(self, parent->GetGameObject().GetScene());
    } else {
        engine.AddRoot(self, self.GetScene());
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
        m_localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                        safeDiv(worldScale.z, parentScale.z)};
    }
    engine.OnActiveChanged(self);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const GameObject& self = GetGameObject();
    if (m_parent)
        return SiblingOrder::IndexOf(m_parent->m_children, m_parent->m_childBase, this);
    if (Scene* s = self.GetScene())
        return SiblingOrder::IndexOf(s->roots, s->rootBase, &self);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = GetGameObject();
    if (m_parent) {
        SiblingOrder::Move(m_parent->m_children, m_parent->m_childBase, this, index);
    } else if (Scene* s = self.GetScene()) {
        SiblingOrder::Move(s->roots, s->rootBase, &self, index);
    }
}

// ---------------------------------------------------------------- sibling order

size_t& Transform::SiblingOrder::SlotOf(GameObject* g) {
    return g->GetTransform().m_siblingSlot;
}
size_t Transform::SiblingOrder::SlotOf(const GameObject* g) {
    return g->GetTransform().m_siblingSlot;
}

template <class T>
void Transform::SiblingOrder::Renumber(std::vector<T*>& list, size_t base, size_t from) {
    for (size_t i = from; i < list.size(); ++i)
        SlotOf(list[i]) = base + i;
}

template <class T>
void Transform::SiblingOrder::Append(std::vector<T*>& list, size_t& base, T* item) {
    SlotOf(item) = base + list.size();
    // A parent rarely has one child only: one allocation for the first four.
    if (list.capacity() == 0)
        list.reserve(4);
    list.push_back(item);
}

template <class T>
bool Transform::SiblingOrder::Remove(std::vector<T*>& list, size_t& base, T* item) {
    size_t at = SlotOf(item) - base;
    if (at >= list.size() || list[at] != item) {
        // Not where its place says: not a member of this list.
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return false;
        at = static_cast<size_t>(it - list.begin());
        Renumber(list, base, 0);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < list.size() - at) {
        // Fewer members before it: those keep their number, the base moves up,
        // which renumbers every later member at once.
        for (size_t i = 0; i < at; ++i)
            ++SlotOf(list[i]);
        ++base;
    } else {
        Renumber(list, base, at);
    }
    return true;
}

template <class T>
void Transform::SiblingOrder::Move(std::vector<T*>& list, size_t& base, T* item, int index) {
    if (!Remove(list, base, item))
        return;
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    Renumber(list, base, at);
}

template <class T>
int Transform::SiblingOrder::IndexOf(const std::vector<T*>& list, size_t base, const T* item) {
    const size_t at = SlotOf(item) - base;
    if (at < list.size() && list[at] == item)
        return static_cast<int>(at);
    auto it = std::find(list.begin(), list.end(), item);
    return static_cast<int>(it - list.begin());
}

template void Transform::SiblingOrder::Append(std::vector<Transform*>&, size_t&, Transform*);
template void Transform::SiblingOrder::Append(std::vector<GameObject*>&, size_t&, GameObject*);
template bool Transform::SiblingOrder::Remove(std::vector<Transform*>&, size_t&, Transform*);
template bool Transform::SiblingOrder::Remove(std::vector<GameObject*>&, size_t&, GameObject*);
template void Transform::SiblingOrder::Move(std::vector<Transform*>&, size_t&, Transform*, int);
template void Transform::SiblingOrder::Move(std::vector<GameObject*>&, size_t&, GameObject*, int);
template int Transform::SiblingOrder::IndexOf(const std::vector<Transform*>&, size_t,
                                              const Transform*);
template int Transform::SiblingOrder::IndexOf(const std::vector<GameObject*>&, size_t,
                                              const GameObject*);

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_children) {
            if (child->GetGameObject().GetName() == name) {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

}  // namespace host
