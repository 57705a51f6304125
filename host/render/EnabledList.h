#pragma once
// The enabled components of one kind (renderers, lights), in creation order,
// kept by the components themselves from their enable and disable calls, so
// that the world renderer walks what it draws instead of scanning every
// component each frame. Removal leaves a hole that the next read closes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// `T` has a `size_t m_enabledSlot` (its position here, or kNotListed) that
// this list may touch, and a `GetInstanceID()` that grows with creation.
template <class T>
class EnabledList {
public:
    static constexpr size_t kNotListed = SIZE_MAX;

    // Adds `item` unless it is listed already; creation order is kept.
    void Add(T& item) {
        if (item.m_enabledSlot != kNotListed)
            return;
        if (item.GetInstanceID() > m_newestId) {
            m_newestId = item.GetInstanceID();
            item.m_enabledSlot = m_items.size();
            m_items.push_back(&item);
            return;
        }
        // An older component enabled again: rare, so a sorted insert is fine.
        Compact();
        auto at = std::upper_bound(m_items.begin(), m_items.end(), &item, [](T* a, T* b) {
            return a->GetInstanceID() < b->GetInstanceID();
        });
        at = m_items.insert(at, &item);
        Renumber(static_cast<size_t>(at - m_items.begin()));
    }

    // Removes `item` if it is listed; constant time.
    void Remove(T& item) {
        if (item.m_enabledSlot == kNotListed)
            return;
        m_items[item.m_enabledSlot] = nullptr;
        item.m_enabledSlot = kNotListed;
        ++m_holes;
    }

    // The listed components, oldest first, without holes.
    const std::vector<T*>& Items() {
        Compact();
        return m_items;
    }

private:
    void Compact() {
        if (m_holes == 0)
            return;
        std::erase(m_items, nullptr);
        m_holes = 0;
        Renumber(0);
    }
    void Renumber(size_t from) {
        for (size_t i = from; i < m_items.size(); ++i)
            m_items[i]->m_enabledSlot = i;
    }

    std::vector<T*> m_items;
    size_t m_holes = 0;
    int64_t m_newestId = 0;
};

}  // namespace host
