/*
 * Sets up a small upgrade scene from data. On creation it registers its entries with
 * UpgradeManager, subscribes to purchases, and configures the manager last; from then on each
 * purchase announcement is turned into status text. Coins come in separately through AddCoins,
 * which pays SimpleBank.
 */
#include "game/progression/upgrades/UpgradesShowcase.h"

#include "game/progression/SimpleBank.h"
#include "game/progression/upgrades/UpgradeManager.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

void UpgradesShowcase::Entry::Reflect(host::TypeBuilder<Entry>& type) {
    type.Field("name", &Entry::name)
        .Field("data", &Entry::data)
        .Field("defaultLevel", &Entry::defaultLevel);
}

void UpgradesShowcase::Reflect(host::TypeBuilder<UpgradesShowcase>& type) {
    type.Field("m_upgrades", &UpgradesShowcase::m_upgrades)
        .Field("m_offlineEarnings", &UpgradesShowcase::m_offlineEarnings)
        .Field("m_status", &UpgradesShowcase::m_status)
        .Method("AddCoins", &UpgradesShowcase::AddCoins);
}

void UpgradesShowcase::OnCreate() {
    UpgradeManager* manager = UpgradeManager::Instance();
    if (!manager)
        return;
    for (const Entry& entry : m_upgrades) {
        // Register refuses and logs a name it already has, so a repeated name is skipped here and
        // the first registration stands.
        if (!manager->IsRegistered(entry.name))
            manager->Register(entry.name, entry.data, entry.defaultLevel);
    }
    // An empty name means that no offline-earnings upgrade is wanted.
    if (!m_offlineEarnings.name.empty() && !manager->IsRegistered(m_offlineEarnings.name)) {
        manager->RegisterOfflineEarnings(m_offlineEarnings.name, m_offlineEarnings.data,
                                         m_offlineEarnings.defaultLevel);
    }
    m_upgradedSubscription =
        UpgradeManager::UpgradeUpgraded.SubscribeScoped([this](const std::string& name) {
            const UpgradeManager* upgrades = UpgradeManager::Instance();
            if (!upgrades)
                return;
            // Levels count from 0 but are shown from 1: a first purchase from level 0 stores 1 and
            // reads "now level 2".
            SetStatus("Bought " + upgrades->GetName(name) + ", now level " +
                      std::to_string(upgrades->GetLevel(name) + 1));
        });
    SetStatus("Buy upgrades with coins");
    // Has to follow the registrations, since Configure checks offline earnings only for an upgrade
    // already registered.
    manager->Configure(false);
}

void UpgradesShowcase::OnDestroy() {
    // The callback captures this, so it must be disconnected before the object goes away.
    m_upgradedSubscription.Reset();
    BaseBehaviour::OnDestroy();
}

void UpgradesShowcase::AddCoins(int32_t amount) {
    // Without a bank no coins are added and the status line keeps its text.
    if (SimpleBank* bank = SimpleBank::Instance()) {
        bank->AddMoney(amount);
        SetStatus("Added " + std::to_string(amount) + " coins");
    }
}

void UpgradesShowcase::SetStatus(const std::string& text) {
    if (host::Text* status = m_status.Get())
        status->SetText(text);
}

}  // namespace OBGameplay
