#pragma once
// Ready-made copies of a template, identified by one of its components, for
// objects that appear and disappear often: they are handed out and returned
// instead of created and destroyed. A plain class that toolkit users own;
// idle copies wait inactive under the default parent, and a copy handed out
// belongs to the caller until it is returned.

#include <cstddef>
#include <typeinfo>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/Transform.h"

namespace OBGameplay {

class Pool {
public:
    // Makes `initialSize` idle copies of `prefab`'s object (none for 0 or less),
    // named like the template, under `defaultParent` (none: scene roots). With
    // `dynamicSize` an empty pool makes a new copy instead of handing out none.
    Pool(bool dynamicSize, host::Component* prefab, int initialSize,
         host::Transform* defaultParent);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // The next element under the default parent, keeping its world position.
    template <class T>
    T* GetElement() {
        return GetElement<T>(m_defaultParent.Get(), true);
    }
    // The next idle element, active, under `newParent` (none: the default
    // parent); none when a fixed-size pool is empty. Asking for a type the
    // pooled component is not fails a host check and leaves the element queued.
    template <class T>
    T* GetElement(host::Transform* newParent, bool worldPositionStays) {
        host::Component* next = Front();
        if (next && !IsA<T>(next)) {
            WrongType();
            return nullptr;
        }
        return static_cast<T*>(HandOut(next, newParent, worldPositionStays));
    }
    // Takes an element back: under the default parent (keeping its world
    // position), inactive, at the back of the queue. The pool does not check
    // where it came from; none is ignored.
    void ReturnElement(host::Component* element);
    // Destroys every idle copy (its whole object) and empties the queue.
    void Clear();

    // Idle elements waiting in the queue.
    int IdleCount() const { return static_cast<int>(m_count); }
    bool DynamicSize() const { return m_dynamicSize; }

private:
    // Whether `element` (not none) is a `T`. Elements are mostly of one type, asked for
    // as one type: the last pair that passed is remembered, which spares the
    // full cast.
    template <class T>
    bool IsA(host::Component* element) {
        const std::type_info& actual = typeid(*element);
        if (m_passedAs && *m_passedAs == typeid(T) && *m_passedType == actual)
            return true;
        if (!dynamic_cast<T*>(element))
            return false;
        m_passedAs = &typeid(T);
        m_passedType = &actual;
        return true;
    }

    // The front of the queue after dropping copies destroyed while idle; none when empty.
    host::Component* Front() {
        if (m_count > 0) {
            if (host::Component* front = m_ring[m_head].Get())
                return front;
        }
        return DropGoneFront();
    }
    host::Component* DropGoneFront();
    void PushBack(host::Component* element) {
        if (m_count == m_ring.size())
            Grow();
        m_ring[(m_head + m_count) & (m_ring.size() - 1)].Reset(element);
        ++m_count;
    }
    // Full: makes room for more.
    void Grow();
    void PopFront() {
        m_ring[m_head].Reset();
        m_head = (m_head + 1) & (m_ring.size() - 1);
        --m_count;
    }
    // Hands out `front` (the queue's front, or none when it is empty).
    host::Component* HandOut(host::Component* front, host::Transform* newParent,
                             bool worldPositionStays);
    // A new copy of the template named like it, under the default parent.
    host::Component* MakeCopy(bool worldPositionStays);
    void WrongType() const;

    // The idle queue: `m_count` elements from `m_head` on, in a ring whose
    // size is a power of two (or zero). Taking one moves its reference out.
    std::vector<host::Ref<host::Component>> m_ring;
    size_t m_head = 0;
    size_t m_count = 0;
    const std::type_info* m_passedAs = nullptr;
    const std::type_info* m_passedType = nullptr;
    host::Ref<host::Component> m_prefab;
    bool m_dynamicSize = false;
    host::Ref<host::Transform> m_defaultParent;
};

}  // namespace OBGameplay
