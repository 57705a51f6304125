#include "game/gameplay-toolkit/Pool.h"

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
        if (!copy)
            break;
        copy->GetGameObject().SetActive(false);
        m_elements.emplace_back(copy);
    }
}

host::Component* Pool::Front() {
    // A copy whose object went with its scene while idle cannot be handed out.
    while (!m_elements.empty() && !m_elements.front())
        m_elements.pop_front();
    return m_elements.empty() ? nullptr : m_elements.front().Get();
}

host::Component* Pool::HandOut(host::Transform* newParent, bool worldPositionStays) {
    if (!newParent)
        newParent = m_defaultParent.Get();
    host::Component* element = Front();
    if (element) {
        m_elements.pop_front();
    } else if (m_dynamicSize) {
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
    m_elements.emplace_back(element);
    element->GetGameObject().SetActive(false);
}

void Pool::Clear() {
    for (const host::Ref<host::Component>& element : m_elements) {
        if (host::Component* c = element.Get())
            c->GetGameObject().GetEngine().Destroy(&c->GetGameObject());
    }
    m_elements.clear();
}

void Pool::WrongType() const {
    HOST_CHECK(false, "Pool: the element asked for is not of the pooled component's type");
}

}  // namespace OBGameplay
