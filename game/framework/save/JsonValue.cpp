/*
 * Stores a table's members in a vector, in insertion order, with a map from each key to its
 * position beside it. Lookups go through the map, and every change must update both, or a key
 * would lead to the wrong member.
 */
#include "game/framework/save/JsonValue.h"

namespace OBCore {

const JsonValue* Hashtable::Find(std::string_view key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_members[it->second].second;
}

JsonValue* Hashtable::Find(std::string_view key) {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_members[it->second].second;
}

void Hashtable::Set(std::string key, JsonValue value) {
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_members[it->second].second = std::move(value);
        return;
    }
    m_index.emplace(key, m_members.size());
    m_members.emplace_back(std::move(key), std::move(value));
}

bool Hashtable::Erase(std::string_view key) {
    auto it = m_index.find(key);
    if (it == m_index.end())
        return false;
    // Copied out first, because erasing the map entry invalidates the iterator.
    const std::size_t position = it->second;
    m_index.erase(it);
    m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(position));
    // Later members moved down one place.
    for (std::size_t i = position; i < m_members.size(); ++i)
        m_index.find(m_members[i].first)->second = i;
    return true;
}

void Hashtable::Clear() {
    m_members.clear();
    m_index.clear();
}

bool Hashtable::operator==(const Hashtable& other) const {
    if (Size() != other.Size())
        return false;
    // With equal sizes and unique keys, finding each member here in the other table is enough; no
    // second pass is needed.
    for (const auto& [key, value] : m_members) {
        const JsonValue* theirs = other.Find(key);
        if (!theirs || !(*theirs == value))
            return false;
    }
    return true;
}

}  // namespace OBCore
