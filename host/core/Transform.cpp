#include "host/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "host/core/Check.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"

namespace host {

namespace {

// A value a product's zero terms leave bit for bit as it is: a normal
// number or plus zero (adding a plus zero turns minus zero into plus zero;
// infinities and NaNs make NaN terms; subnormals are left out so that a
// mode flushing them to zero would not tell the two paths apart).
inline bool KeptByZeroTerms(float f) {
    // Read from the bits (a normal number has an exponent neither all zeros
    // nor all ones): the same answer as the class tests, without their calls.
    // One added to the exponent leaves its upper seven bits clear only for
    // those two exponents.
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    return bits == 0 || ((bits + 0x00800000u) & 0x7F000000u) != 0;
}

// `q * v`, skipping the product where it cannot change `v`. Without a vector
// part every term the product adds to `v` is a zero, so for such a `v` the
// result is `v` itself, bit for bit: transforms under unrotated parents
// (the usual case) spare the arithmetic and come out exactly the same.
Vector3 Rotate(Quaternion q, Vector3 v) {
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && std::isfinite(q.w) && KeptByZeroTerms(v.x) &&
        KeptByZeroTerms(v.y) && KeptByZeroTerms(v.z)) {
        return v;
    }
    return q * v;
}

// `q.Normalized()`, sparing the divisions when `q` has unit length already
// (dividing by one changes no bit), as a rotation carried over from an
// unrotated parent has.
Quaternion Normalize(Quaternion q) {
    if (std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) == 1.0f)
        return q;
    return q.Normalized();
}

bool IsPlusOne(float f) {
    return std::bit_cast<uint32_t>(f) == std::bit_cast<uint32_t>(1.0f);
}
bool IsPlusZero(float f) {
    return std::bit_cast<uint32_t>(f) == 0;
}

inline bool KeptByZeroTerms(Vector3 v) {
    return KeptByZeroTerms(v.x) && KeptByZeroTerms(v.y) && KeptByZeroTerms(v.z);
}

}  // namespace

Vector3 Transform::Position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 world) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
    m_knownPlain = false;
}

Quaternion Transform::Rotation() const {
    return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(Quaternion world) {
    m_localRotation = Normalize(m_parent ? m_parent->Rotation().Inverse() * world : world);
    m_knownPlain = false;
}

Vector3 Transform::LossyScale() const {
    return m_parent ? Vector3::Scale(m_parent->LossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = Rotate(m_localRotation, Vector3::Scale(m_localScale, local)) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = m_parent ? m_parent->InverseTransformPoint(world) : world;
    p = Rotate(m_localRotation.Inverse(), p - m_localPosition);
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
    if (worldPositionStays && !KeepsLocalValues(parent)) {
        MoveKeepingWorldPose(parent);
        return;
    }
    Relink(parent);
    GetGameObject().m_engine.OnActiveChanged(GetGameObject());
}

inline bool Transform::IsPlain() const {
    if (m_knownPlain)
        return true;
    const Vector3 p = m_localPosition;
    const Quaternion q = m_localRotation;
    const Vector3 s = m_localScale;
    m_knownPlain = IsPlusZero(p.x) && IsPlusZero(p.y) && IsPlusZero(p.z) && IsPlusZero(q.x) &&
                   IsPlusZero(q.y) && IsPlusZero(q.z) && IsPlusOne(q.w) && IsPlusOne(s.x) &&
                   IsPlusOne(s.y) && IsPlusOne(s.z);
    return m_knownPlain;
}

inline bool Transform::PlainChain(const Transform* t) {
    // A point, rotation or scale carried through such a chain comes out bit
    // for bit as it went in when each of its parts is a normal number or a
    // plus zero.
    for (; t; t = t->m_parent) {
        if (!t->IsPlain())
            return false;
    }
    return true;
}

bool Transform::KeepsLocalValues(const Transform* parent) {
    // Between plain chains (a pool's idle and active holders, as a rule) the
    // products that keep the world pose give every local value back bit for
    // bit, except that the rotation is normalized again: spare them. Plain
    // local values pass both tests at once.
    if (!PlainChain(m_parent) || !PlainChain(parent))
        return false;
    if (IsPlain())
        return true;
    const Quaternion& r = m_localRotation;
    if (!KeptByZeroTerms(m_localPosition) || !KeptByZeroTerms(m_localScale) ||
        !KeptByZeroTerms(Vector3{r.x, r.y, r.z}) || !KeptByZeroTerms(r.w)) {
        return false;
    }
    if (!IsPlusZero(r.x) || !IsPlusZero(r.y) || !IsPlusZero(r.z) || !IsPlusOne(r.w))
        m_localRotation = Normalize(m_localRotation);  // the identity is its own
    return true;
}

void Transform::MoveKeepingWorldPose(Transform* parent) {
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    Relink(parent);
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
    auto safeDiv = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    m_localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                    safeDiv(worldScale.z, parentScale.z)};
    m_knownPlain = false;
    GetGameObject().m_engine.OnActiveChanged(GetGameObject());
}

[[gnu::always_inline]] inline void Transform::Relink(Transform* parent) {
    GameObject& self = GetGameObject();
    Engine& engine = self.m_engine;
    engine.DetachFromHierarchy(self);
    m_parent = parent;
    if (parent) {
        SiblingOrder::AppendChild(parent->m_children, parent->m_childBase, this);
        // A subtree shares its root's scene: a move within one scene leaves
        // every member's scene as it is.
        Scene* scene = parent->GetGameObject().GetScene();
        if (self.GetScene() != scene)
            engine.AssignScene(self, scene);
    } else {
        engine.AddRoot(self, self.GetScene());
    }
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

// ---------------------------------------------------------------- child list

void Transform::ChildList::PushBackIntoFull(Transform* item) {
    if (m_head > 0 && m_head >= size()) {
        // At least as much room at the front as there are members: close
        // it up instead of growing (each member moves at most once for
        // every member that left the front).
        std::move(m_slots.begin() + static_cast<std::ptrdiff_t>(m_head), m_slots.end(),
                  m_slots.begin());
        m_slots.resize(size());
        m_head = 0;
    } else if (m_slots.capacity() == 0) {
        // A parent rarely has one child only: one allocation for the first four.
        m_slots.reserve(4);
    }
    m_slots.push_back(item);
}

void Transform::ChildList::Erase(size_t at) {
    const auto first = m_slots.begin() + static_cast<std::ptrdiff_t>(m_head);
    if (at < size() - 1 - at) {
        // Fewer members before it: those move up one and the front gains room.
        std::move_backward(first, first + static_cast<std::ptrdiff_t>(at),
                           first + static_cast<std::ptrdiff_t>(at) + 1);
        m_slots[m_head] = nullptr;
        ++m_head;
    } else {
        m_slots.erase(first + static_cast<std::ptrdiff_t>(at));
    }
    if (empty()) {
        m_slots.clear();
        m_head = 0;
    }
}

void Transform::ChildList::Insert(size_t at, Transform* item) {
    if (at == 0 && m_head > 0) {
        m_slots[--m_head] = item;
        return;
    }
    if (at == size()) {
        PushBack(item);
        return;
    }
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(m_head + at), item);
}

// ---------------------------------------------------------------- sibling order

namespace {

template <class T>
void PushBackOf(std::vector<T*>& list, T* item) {
    // A scene rarely has one root only: one allocation for the first four.
    if (list.capacity() == 0)
        list.reserve(4);
    list.push_back(item);
}
void PushBackOf(Transform::ChildList& list, Transform* item) {
    list.PushBack(item);
}

template <class T>
void EraseOf(std::vector<T*>& list, size_t at) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
}
void EraseOf(Transform::ChildList& list, size_t at) {
    list.Erase(at);
}

template <class T>
void InsertOf(std::vector<T*>& list, size_t at, T* item) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
}
void InsertOf(Transform::ChildList& list, size_t at, Transform* item) {
    list.Insert(at, item);
}

}  // namespace

size_t& Transform::SiblingOrder::SlotOf(GameObject* g) {
    return g->GetTransform().m_siblingSlot;
}
size_t Transform::SiblingOrder::SlotOf(const GameObject* g) {
    return g->GetTransform().m_siblingSlot;
}

template <class List>
void Transform::SiblingOrder::Renumber(List& list, size_t base, size_t from) {
    for (size_t i = from; i < list.size(); ++i)
        SlotOf(list[i]) = base + i;
}

template <class List, class T>
void Transform::SiblingOrder::Append(List& list, size_t& base, T* item) {
    SlotOf(item) = base + list.size();
    PushBackOf(list, item);
}

template <class List, class T>
bool Transform::SiblingOrder::Remove(List& list, size_t& base, T* item) {
    size_t at = SlotOf(item) - base;
    if (at >= list.size() || list[at] != item) {
        // Not where its place says: not a member of this list.
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return false;
        at = static_cast<size_t>(it - list.begin());
        Renumber(list, base, 0);
    }
    EraseOf(list, at);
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

template <class List, class T>
void Transform::SiblingOrder::Move(List& list, size_t& base, T* item, int index) {
    if (!Remove(list, base, item))
        return;
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    InsertOf(list, at, item);
    Renumber(list, base, at);
}

template <class List, class T>
int Transform::SiblingOrder::IndexOf(const List& list, size_t base, const T* item) {
    const size_t at = SlotOf(item) - base;
    if (at < list.size() && list[at] == item)
        return static_cast<int>(at);
    auto it = std::find(list.begin(), list.end(), item);
    return static_cast<int>(it - list.begin());
}

using ChildList = Transform::ChildList;
using RootList = std::vector<GameObject*>;
template void Transform::SiblingOrder::Append(ChildList&, size_t&, Transform*);
template void Transform::SiblingOrder::Append(RootList&, size_t&, GameObject*);
template bool Transform::SiblingOrder::Remove(ChildList&, size_t&, Transform*);
template bool Transform::SiblingOrder::Remove(RootList&, size_t&, GameObject*);
template void Transform::SiblingOrder::Move(ChildList&, size_t&, Transform*, int);
template void Transform::SiblingOrder::Move(RootList&, size_t&, GameObject*, int);
template int Transform::SiblingOrder::IndexOf(const ChildList&, size_t, const Transform*);
template int Transform::SiblingOrder::IndexOf(const RootList&, size_t, const GameObject*);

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
