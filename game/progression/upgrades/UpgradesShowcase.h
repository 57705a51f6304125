#pragma once
// The upgrades showcase's driving script: registers the showcased upgrades
// and the offline-earnings upgrade as a game would at start, configures the
// manager (which offers the earnings of the time away), pays coins in for
// buying, and says on a status line what each purchase did. It sits before
// the upgrade buttons in the boot's execution order.

#include <cstdint>
#include <string>
#include <vector>

#include "game/framework/boot/BaseBehaviour.h"
#include "game/progression/upgrades/UpgradeData.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"

namespace host {
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class UpgradesShowcase : public OBCore::BaseBehaviour {
public:
    // One upgrade to register: its name, description and first level.
    struct Entry {
        std::string name;
        host::AssetRef<UpgradeData> data;
        int32_t defaultLevel = 0;

        static void Reflect(host::TypeBuilder<Entry>& type);
    };

    static void Reflect(host::TypeBuilder<UpgradesShowcase>& type);

    void AddCoins(int32_t amount);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SetStatus(const std::string& text);

    std::vector<Entry> m_upgrades;
    Entry m_offlineEarnings;
    host::Ref<host::Text> m_status;

    host::Subscription m_upgradedSubscription;  // reset in OnDestroy
};

}  // namespace OBGameplay
