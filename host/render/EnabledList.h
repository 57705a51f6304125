#pragma once
// The enabled components of one kind (renderers, lights), in creation order,
// kept by the components themselves from their enable and disable calls, so
// that the world renderer walks what it draws instead of scanning every
// component each frame. Removal leaves a hole and a late addition waits at the
// end; the next read closes the holes and merges the late ones into place.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/core/PushBack.h"

namespace host {

// `T` has a `size_t m_enabledSlot` (its position here, or kNotListed) that
// this list may touch, and a `GetInstanceID()` that grows with creation.
template <class T>
class EnabledList {
public:
    static constexpr size_t kNotListed = SIZE_MAX;

    // Adds `item` unless it is listed already; creation order is kept. An older
    // component enabled again (a pooled object handed out) waits at the end and is
    // merged into place by the next read, so a burst of them costs one merge.
    void Add(T& item) {
        if (item.m_enabledSlot != kNotListed)
            return;
        // Unread for long (no window draws), the holes are closed here, so
        // that switching objects on and off keeps the storage bounded.
        if (m_holes > kTidyAfter && m_holes * 2 > m_items.size())
            Tidy();
        item.m_enabledSlot = m_items.size();
        PushBackGrowthApart(m_items, &item);  // the enable calls stay small
        if (item.GetInstanceID() > m_newestId) {
            m_newestId = item.GetInstanceID();
            if (m_sortedEnd + 1 == m_items.size())
                m_sortedEnd = m_items.size();
        }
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
        if (m_holes != 0 || m_sortedEnd != m_items.size())
            Tidy();
        return m_items;
    }

    // Entries stored, holes and late ones included (for tests of its bounds).
    size_t StoredCount() const { return m_items.size(); }

private:
    static constexpr size_t kTidyAfter = 64;

    // Closes the holes and merges the late ones into place.
    void Tidy() {
        // Close the holes, keeping track of where the sorted part ends.
        size_t kept = 0;
        size_t sortedEnd = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i == m_sortedEnd)
                sortedEnd = kept;
            if (m_items[i])
                m_items[kept++] = m_items[i];
        }
        if (m_sortedEnd >= m_items.size())
            sortedEnd = kept;
        m_items.resize(kept);
        m_holes = 0;
        if (sortedEnd < kept) {
            auto older = [](const T* a, const T* b) {
                return a->GetInstanceID() < b->GetInstanceID();
            };
            const auto middle = m_items.begin() + static_cast<std::ptrdiff_t>(sortedEnd);
            std::sort(middle, m_items.end(), older);
            std::inplace_merge(m_items.begin(), middle, m_items.end(), older);
        }
        m_sortedEnd = m_items.size();
        for (size_t i = 0; i < m_items.size(); ++i)
            m_items[i]->m_enabledSlot = i;
    }

    std::vector<T*> m_items;
    size_t m_sortedEnd = 0;  // m_items[0, m_sortedEnd) is in creation order
    size_t m_holes = 0;
    int64_t m_newestId = 0;
};

}  // namespace host
