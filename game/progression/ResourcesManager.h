#pragma once
// Named balances beside the coins (gems, keys, energy...), each kept in its own
// preference entry "Resource_" + id as decimal text. A resource exists from its
// RegisterResource call on; resources widgets show one each.

#include <cstdint>
#include <map>
#include <string>

#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/MonoSingleton.h"

namespace host {
class Preferences;
}

namespace OBGameplay {

class ResourcesManager : public OBCore::MonoSingleton<ResourcesManager> {
public:
    // Prefix of each resource's preference key.
    static constexpr const char* PREFS_RESOURCE = "Resource_";

    // Receives the id and the new value after every change and registration.
    static inline OBCore::EventList<std::string, int64_t> ResourceValueChanged;

    void Init() override {}

    // Loads the resource's stored value (0 when absent) and announces it. An id
    // registered before is a caller error: logged, nothing changes.
    void RegisterResource(const std::string& resourceId);
    bool IsRegistered(const std::string& resourceId) const;

    // The operations below name registered ids; any other id is a caller
    // error: logged, nothing changes, reads give 0 and purchases false.
    int64_t GetResource(const std::string& resourceId) const;
    // Adds `value` (negative amounts take away).
    void Add(const std::string& resourceId, int64_t value);
    // Sets the value; an id not registered yet is added by this call.
    void OverrideValue(const std::string& resourceId, int64_t newValue);
    // Takes `cost` when the value covers it; false, with nothing changed, otherwise.
    bool Purchase(const std::string& resourceId, int64_t cost);
    bool CanAfford(const std::string& resourceId, int64_t cost) const;

private:
    // The value of a registered id, or none (logged as a caller error of `operation`).
    const int64_t* Find(const std::string& resourceId, const char* operation) const;
    // Writes the entry, then the map, then announces.
    void Change(const std::string& resourceId, int64_t newValue);
    host::Preferences& Prefs() const;

    std::map<std::string, int64_t> m_resourcesValues;
};

}  // namespace OBGameplay
