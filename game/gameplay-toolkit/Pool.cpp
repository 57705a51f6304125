/*
 * Keeps idle copies in a ring buffer that works as a first-in, first-out queue: the constructor
 * and ReturnElement add at the back, HandOut takes from the front. An object may vanish while its
 * copy waits, so the front is tested before use. MakeCopy serves both the initial fill and an
 * empty pool of dynamic size.
 */
#include "game/gameplay-toolkit/Pool.h"

#include <utility>

#include "host/core/Check.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Instantiate.h"

namespace OBGameplay {

Pool::Pool(bool dynamicSize, host::Component* prefab, int initialSize,
           host::Transform* defaultParent)
    : m_prefab(prefab), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
    for (int i = 0; i < initialSize; ++i) {
        host::Component* copy = MakeCopy(false);
        // The same template would most likely fail again, so the pool starts with the copies made
        // so far.
        if (!copy)
            break;
        copy->GetGameObject().SetActive(false);
        PushBack(copy);
    }
}

void Pool::Grow() {
    // A ring twice the size, the queue from its start.
    std::vector<host::Ref<host::Component>> larger(m_ring.empty() ? 8 : m_ring.size() * 2);
    // With 8 slots, all full, and the head at 6, slots 6, 7, 0 to 5 land in 0 to 7. The mask
    // replaces a modulo because the size is a power of two.
    for (size_t i = 0; i < m_count; ++i)
        larger[i] = std::move(m_ring[(m_head + i) & (m_ring.size() - 1)]);
    m_ring = std::move(larger);
    m_head = 0;
}

host::Component* Pool::DropGoneFront() {
    // A copy whose object went with its scene while idle cannot be handed out.
    while (m_count > 0) {
        if (host::Component* front = m_ring[m_head].Get())
            return front;
        PopFront();
    }
    return nullptr;
}

host::Component* Pool::HandOut(host::Component* front, host::Transform* newParent,
                               bool worldPositionStays) {
    if (!newParent)
        newParent = m_defaultParent.Get();
    host::Component* element = front;
    if (element) {
        PopFront();
    } else if (m_dynamicSize) {
        // This copy is not queued: it enters the ring when the caller returns it, so the queue can
        // outgrow its initial size.
        element = MakeCopy(worldPositionStays);
    }
    if (!element)
        return nullptr;
    element->GetTransform().SetParent(newParent, worldPositionStays);
    element->GetGameObject().SetActive(true);
    return element;
}

host::Component* Pool::MakeCopy(bool worldPositionStays) {
    const host::Component* prefab = m_prefab.Get();
    if (!prefab) {
        host::Log::Error("Pool: its template is gone; no copy is made");
        return nullptr;
    }
    host::Component* copy =
        host::InstantiateComponent(*prefab, m_defaultParent.Get(), worldPositionStays);
    if (copy)
        copy->GetGameObject().SetName(prefab->GetGameObject().GetName());
    return copy;
}

void Pool::ReturnElement(host::Component* element) {
    if (!element || !element->IsAlive())
        return;
    element->GetTransform().SetParent(m_defaultParent.Get(), true);
    PushBack(element);
    element->GetGameObject().SetActive(false);
}

void Pool::Clear() {
    for (size_t i = 0; i < m_count; ++i) {
        host::Ref<host::Component>& element = m_ring[(m_head + i) & (m_ring.size() - 1)];
        if (host::Component* c = element.Get())
            c->GetGameObject().GetEngine().Destroy(&c->GetGameObject());
        // Slots are emptied one by one because the ring keeps its allocated size for later
        // returns.
        element.Reset();
    }
    m_head = 0;
    m_count = 0;
}

void Pool::WrongType() const {
    HOST_CHECK(false, "Pool: the element asked for is not of the pooled component's type");
}

}  // namespace OBGameplay
