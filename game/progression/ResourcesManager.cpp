/*
 * Keeps named 64-bit balances in a map that mirrors the preferences. RegisterResource loads an id
 * into the map; Add, Purchase and OverrideValue all end in Change, which stores and announces the
 * new value. Lookups go through Find, which logs unknown ids, so an id has to enter the map before
 * it can be read or spent.
 */
#include "game/progression/ResourcesManager.h"

#include "game/progression/PreferencesExtension.h"
#include "game/progression/SaturatingMath.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace OBGameplay {

host::Preferences& ResourcesManager::Prefs() const {
    return GetGameObject().GetEngine().Prefs();
}

void ResourcesManager::RegisterResource(const std::string& resourceId) {
    if (IsRegistered(resourceId)) {
        host::Log::Error("ResourcesManager: the resource \"" + resourceId +
                             "\" is already registered; RegisterResource ignored",
                         this);
        return;
    }
    // For the id "gems" this reads the entry "Resource_gems"; text that is not an integer is
    // logged there and counts as 0.
    const int64_t value = PreferencesExtension::GetLong(Prefs(), PREFS_RESOURCE + resourceId, 0);
    m_resourcesValues.emplace(resourceId, value);
    ResourceValueChanged.Send(resourceId, value);
}

// Unlike Find, this asks without logging, so it suits ids that may be unknown.
bool ResourcesManager::IsRegistered(const std::string& resourceId) const {
    return m_resourcesValues.contains(resourceId);
}

const int64_t* ResourcesManager::Find(const std::string& resourceId, const char* operation) const {
    auto it = m_resourcesValues.find(resourceId);
    if (it != m_resourcesValues.end())
        return &it->second;
    host::Log::Error(std::string("ResourcesManager: ") + operation + " of \"" + resourceId +
                         "\", a resource that was never registered; ignored",
                     this);
    return nullptr;
}

int64_t ResourcesManager::GetResource(const std::string& resourceId) const {
    const int64_t* value = Find(resourceId, "GetResource");
    return value ? *value : 0;
}

void ResourcesManager::Add(const std::string& resourceId, int64_t value) {
    // The sum is computed before Change overwrites the value that current points to, and it stops
    // at the 64-bit limits.
    if (const int64_t* current = Find(resourceId, "Add"))
        Change(resourceId, SaturatingAdd(*current, value));
}

void ResourcesManager::OverrideValue(const std::string& resourceId, int64_t newValue) {
    // Skips Find, so an unknown id is created silently; a later RegisterResource for it is then
    // refused as a duplicate.
    Change(resourceId, newValue);
}

bool ResourcesManager::Purchase(const std::string& resourceId, int64_t cost) {
    const int64_t* current = Find(resourceId, "Purchase");
    // A balance equal to the cost is enough: 10 pays for 10 and leaves 0.
    if (!current || *current < cost)
        return false;
    Change(resourceId, SaturatingSub(*current, cost));
    return true;
}

bool ResourcesManager::CanAfford(const std::string& resourceId, int64_t cost) const {
    const int64_t* current = Find(resourceId, "CanAfford");
    return current && *current >= cost;
}

void ResourcesManager::Change(const std::string& resourceId, int64_t newValue) {
    PreferencesExtension::SetLong(Prefs(), PREFS_RESOURCE + resourceId, newValue);
    // The map is updated before the event, so a listener that calls GetResource reads the new
    // value.
    m_resourcesValues[resourceId] = newValue;
    ResourceValueChanged.Send(resourceId, newValue);
}

}  // namespace OBGameplay
