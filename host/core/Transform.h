#pragma once
// Position, rotation and scale of a game object, and its place in the
// hierarchy (parent and ordered children). World values are derived from the
// local ones on each read.

#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

class Transform final : public Component {
public:
    // A transform's children in sibling order, read like a list. Room is kept
    // at the front as well as at the back, so a member leaving either end
    // moves none of the others (objects handed around first in, first out
    // leave from the front). A reference stays valid as the list changes;
    // iterators and element pointers do not.
    class ChildList {
    public:
        using value_type = Transform*;
        using size_type = size_t;
        using const_iterator = Transform* const*;
        using iterator = const_iterator;

        const_iterator begin() const { return m_slots.data() + m_head; }
        const_iterator end() const { return m_slots.data() + m_slots.size(); }
        size_t size() const { return m_slots.size() - m_head; }
        bool empty() const { return m_slots.size() == m_head; }
        Transform* operator[](size_t i) const { return m_slots[m_head + i]; }
        Transform* front() const { return m_slots[m_head]; }
        Transform* back() const { return m_slots.back(); }

        void PushBack(Transform* item) {
            if (m_slots.size() != m_slots.capacity()) {
                m_slots.push_back(item);
            } else {
                PushBackIntoFull(item);
            }
        }
        // Takes out the member at `at`, moving whichever side of it is shorter.
        void Erase(size_t at);
        // Takes out the first member (the list is not empty); moves none.
        void PopFront() {
            m_slots[m_head++] = nullptr;
            if (m_head == m_slots.size()) {
                m_slots.clear();
                m_head = 0;
            }
        }
        void Insert(size_t at, Transform* item);

    private:
        // A push into full storage: closes up the room at the front, reserves
        // the first slots or grows. Kept apart so that the usual push stays small.
        void PushBackIntoFull(Transform* item);

        std::vector<Transform*> m_slots;  // the members are those from m_head on
        size_t m_head = 0;
    };

    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) {
        m_localPosition = p;
        m_knownPlain = false;
    }
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q) {
        m_localRotation = q.Normalized();
        m_knownPlain = false;
    }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) {
        m_localScale = s;
        m_knownPlain = false;
    }
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) {
        m_localRotation = Quaternion::Euler(degrees);
        m_knownPlain = false;
    }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale, ignoring any skew that rotation under non-uniform scale makes.
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    // Turns the forward axis toward `target`, with `up` as the up hint.
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());

    Transform* Parent() const { return m_parent; }
    Transform& Root();
    // Re-parents (nullptr makes a root of the object's scene). With
    // `worldPositionStays` the world position, rotation and scale are kept;
    // otherwise the local values are. A `parent` that is this transform or
    // one of its descendants fails a host check (nothing changes).
    void SetParent(Transform* parent, bool worldPositionStays = true);

    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const ChildList& Children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by a path of child names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Keeps the sibling positions of a child list (a transform's children
    // or a scene's roots) so that finding, removing and moving a member
    // costs no search: each member holds its place plus the list's base.
    // `List` is a ChildList of transforms or a vector of scene roots.
    struct SiblingOrder {
        template <class List, class T>
        static void Append(List& list, size_t& base, T* item);
        // Takes `item` out, keeping the order of the others; false when absent.
        template <class List, class T>
        static bool Remove(List& list, size_t& base, T* item);
        // Moves `item` to `index` (clamped), keeping the order of the others.
        template <class List, class T>
        static void Move(List& list, size_t& base, T* item, int index);
        template <class List, class T>
        static int IndexOf(const List& list, size_t base, const T* item);
        // Append and Remove for a transform's children, with the usual cases
        // inline: a member joins last, and leaves first (objects handed around
        // first in, first out) with no renumbering, as the base moves up past it.
        static void AppendChild(ChildList& list, size_t& base, Transform* item) {
            item->m_siblingSlot = base + list.size();
            list.PushBack(item);
        }
        static void RemoveChild(ChildList& list, size_t& base, Transform* item) {
            if (item->m_siblingSlot == base && list.size() > 1 && list.front() == item) {
                list.PopFront();
                ++base;
            } else {
                Remove(list, base, item);
            }
        }

    private:
        static size_t& SlotOf(Transform* t) { return t->m_siblingSlot; }
        static size_t SlotOf(const Transform* t) { return t->m_siblingSlot; }
        static size_t& SlotOf(GameObject* g);
        static size_t SlotOf(const GameObject* g);
        template <class List>
        static void Renumber(List& list, size_t base, size_t from);
    };

private:
    friend class GameObject;
    friend class Engine;
    // SetParent's parts. Whether a move under `parent` may keep the local
    // values as they are while keeping the world pose (normalizing the
    // rotation again if so).
    bool KeepsLocalValues(const Transform* parent);
    // No offset, no rotation and unit scale, as bits (plus zeros, plus ones).
    bool IsPlain() const;
    // Whether `t` and each of its ancestors is plain (true for none).
    static bool PlainChain(const Transform* t);
    void MoveKeepingWorldPose(Transform* parent);
    // Takes the object from its old place and puts it last under `parent`
    // (none: last among its scene's roots).
    void Relink(Transform* parent);
    // The parent and this object's place among its children side by side:
    // moving an object reads both, one after the other.
    Transform* m_parent = nullptr;
    // The local values were found plain and have not been written since:
    // cleared by every write of them, so that walks up a chain of holders
    // read this flag instead of their values.
    mutable bool m_knownPlain = false;
    // This object's place in its parent's children (or its scene's roots),
    // counted from that list's base, and the base of its own children.
    size_t m_siblingSlot = 0;
    size_t m_childBase = 0;
    ChildList m_children;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::One();
};

}  // namespace host
