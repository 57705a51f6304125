#include "host/core/Transform.h"

#include <algorithm>

#include "host/core/Check.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"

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
        parent->m_children.push_back(this);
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
    if (m_parent) {
        auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
        return static_cast<int>(it - m_parent->m_children.begin());
    }
    if (Scene* s = self.GetScene()) {
        auto it = std::find(s->roots.begin(), s->roots.end(), &self);
        return static_cast<int>(it - s->roots.begin());
    }
    return 0;
}

namespace {
template <class T>
void MoveWithin(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    GameObject& self = GetGameObject();
    if (m_parent) {
        MoveWithin(m_parent->m_children, this, index);
    } else if (Scene* s = self.GetScene()) {
        MoveWithin(s->roots, &self, index);
    }
}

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
